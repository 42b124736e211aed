// The windows under the font a platform theme hands the application: ctest runs this under
// no theme, under qt6ct at its default 12-point font and under KDE's theme with a 12-point
// font of its own (DESKTOP_FONT_POINTS names the size the theme is to hand). The fixed
// windows keep the font their layout is drawn for, and every text fits its control; the
// chart's menu and the help follow the desktop's font, and the menu shows every entry whole.
#include "ThreeWindows.h"
#include "WindowsFixture.h"

#include "chart/UiFont.h"
#include "windows/HelpWindow.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTranslator>

namespace {

QString shownText(const QWidget *control)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(control))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(control))
        text = button->text();
    else if (auto *frame = qobject_cast<const QGroupBox *>(control))
        text = frame->title();
    return text.remove(u'&');
}

// Where the control's text does not fit, with the font it has; empty where it fits.
QString whereItDoesNotFit(const QWidget *control)
{
    const QString text = shownText(control);
    const QFontMetricsF metrics(control->font());
    const qreal width = metrics.horizontalAdvance(text);
    qreal room = control->width();
    qreal height = metrics.tightBoundingRect(text).height();
    qreal roomAbove = control->height();
    if (auto *button = qobject_cast<const QAbstractButton *>(control)) {
        // Inside the button's bevel.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents,
                                                             &option, button);
        room = inside.width();
        roomAbove = inside.height();
    } else if (auto *frame = qobject_cast<const QGroupBox *>(control)) {
        // The caption above the controls in the frame.
        roomAbove = frame->height();
        for (const QWidget *child : frame->findChildren<QWidget *>())
            roomAbove = qMin<qreal>(roomAbove, child->y());
    }
    QString why;
    if (width > room)
        why += QStringLiteral("%1 pixels wide in %2; ").arg(width, 0, 'f', 2).arg(room);
    // A label's ink is centred in it (FormLabel): half a pixel of edge may go on each side.
    if (height > roomAbove + (qobject_cast<const QLabel *>(control) ? 1 : 0))
        why += QStringLiteral("%1 pixels high in %2; ").arg(height, 0, 'f', 2).arg(roomAbove);
    return why;
}

// The picture of the entry's first `width` pixels.
QImage entryText(QMenu *menu, QAction *action, int width)
{
    QRect entry = menu->actionGeometry(action);
    entry.setWidth(width);
    return menu->grab(entry).toImage();
}

} // namespace

class TestThemeFonts : public QObject, protected ThreeWindows
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    int desktopPoints = 0;
    QTranslator qtTexts;

    QMenu *openChartMenu()
    {
        QWidget *picture = mainForm->findChild<QWidget *>(QStringLiteral("Picture1"));
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10),
                                  picture->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(picture, &request);
        auto *menu = mainForm->findChild<QMenu *>(QStringLiteral("ChartMenu"));
        return menu && QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
    }

private slots:
    void initTestCase()
    {
        UiFont::installSubstitutions();
        desktopPoints = qEnvironmentVariableIntValue("DESKTOP_FONT_POINTS");
        // Qt's Japanese texts, as the program has them: the menu's keys read "Ctrl+→".
        if (qtTexts.load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTexts);
        else if (desktopPoints > 0)
            QFAIL("Qt's Japanese texts are not installed (qt6-translations-l10n)");
        // The theme has handed its font (qt6ct hands it once the event loop runs).
        if (desktopPoints > 0)
            QTRY_COMPARE(QApplication::font().pointSize(), desktopPoints);
        f = std::make_unique<WindowsFixture>();
        f->addPerson(QStringLiteral("山田 花子"), QDate(1990, 4, 18));
        mainForm = f->openChartWindow(QStringLiteral("山田 花子"), QDate(1990, 4, 18));
        QVERIFY(mainForm);
        form2 = new Form2(f->context, mainForm);
        form2->show();
        form1 = Form1::showNew(f->context);
    }
    void cleanupTestCase()
    {
        delete form2;
        f.reset();
    }

    void fixedWindowsKeepTheirFont_data() { addWindowRows(); }
    void fixedWindowsKeepTheirFont()
    {
        QFETCH(QString, window);
        const QFontInfo layout(UiFont::defaultFont());
        for (const QWidget *control : this->window(window)->findChildren<QWidget *>()) {
            // Not the popups, nor the day's readout, which looks like a tooltip and has the
            // tooltips' font, nor the caption in a font of its own.
            if (control->window() != this->window(window) || !control->isVisibleTo(control->window()) ||
                (control->objectName() == QLatin1String("Label1") && window == "MainForm"))
                continue;
            const QFontInfo font(control->font());
            QVERIFY2(font.family() == layout.family() && font.pixelSize() == layout.pixelSize() &&
                         font.weight() == layout.weight(),
                     qPrintable(QStringLiteral("%1: %2 %3 px").arg(control->objectName(),
                                                                  font.family())
                                    .arg(font.pixelSize())));
        }
    }

    void everyTextFitsItsControl_data() { addWindowRows(); }
    void everyTextFitsItsControl()
    {
        QFETCH(QString, window);
        int texts = 0;
        for (const QWidget *control : this->window(window)->findChildren<QWidget *>()) {
            if (shownText(control).isEmpty())
                continue;
            ++texts;
            const QString why = whereItDoesNotFit(control);
            QVERIFY2(why.isEmpty(), qPrintable(control->objectName() + QStringLiteral(": ") +
                                               shownText(control) + QStringLiteral(", ") + why));
        }
        QVERIFY(texts >= 7);
    }

    void chartMenuFollowsTheDesktop()
    {
        QMenu *menu = openChartMenu();
        QVERIFY(menu);
        const QFont desktop = QApplication::font(menu);
        QCOMPARE(QFontInfo(menu->font()).pointSize(), QFontInfo(desktop).pointSize());
        QCOMPARE(QFontInfo(menu->font()).family(), QFontInfo(desktop).family());
        if (desktopPoints > 0)
            QVERIFY(QFontInfo(menu->font()).pointSize() >= desktopPoints);

        // Each entry reads as it does in a menu with room to spare: none is elided. Its
        // first three fifths hold its text and no key.
        const int textWidth = menu->width() * 3 / 5;
        QMenu roomy;
        roomy.addActions(menu->actions());
        roomy.setMinimumWidth(menu->width() + 200);
        roomy.popup(menu->geometry().topRight() + QPoint(10, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&roomy));
        int entries = 0;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            ++entries;
            QVERIFY2(entryText(menu, action, textWidth) == entryText(&roomy, action, textWidth),
                     qPrintable(action->text()));
        }
        QCOMPARE(entries, 8);
        roomy.close();
        menu->close();
    }

    void helpFollowsTheDesktop()
    {
        HelpWindow *help = HelpWindow::showHelp(mainForm, f->context.program);
        QVERIFY(help);
        QCOMPARE(QFontInfo(help->font()).pointSize(), QFontInfo(QApplication::font()).pointSize());
        QCOMPARE(QFontInfo(help->font()).family(), QFontInfo(QApplication::font()).family());
        help->close();
    }
};

QTEST_MAIN(TestThemeFonts)
#include "tst_themefonts.moc"
