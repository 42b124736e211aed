// What the chart window tells of a day: the tooltip of the day under the pointer, the
// keyboard's day cursor with its readout, and what a screen reader is told of the chart.
#include "WindowsFixture.h"

#include "chart/DayReadout.h"
#include "core/Module1.h"
#include "windows/MainForm.h"
#include "windows/PictureBox.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>

namespace {

using Keys = QList<QKeyCombination>;

const QDate born(1981, 10, 9);
// A function: WindowsFixture::today may not be there yet when this file's constants are made.
qint32 lived()
{
    return qint32(born.daysTo(WindowsFixture::today));
}

} // namespace

class TestChartReadout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    QPointer<MainForm> chart;

    PictureBox *picture() const { return control<PictureBox>(chart, "Picture1"); }
    QLabel *readoutLabel() const { return control<QLabel>(picture(), "DayReadout"); }
    QString dayText(int line) const
    {
        return DayReadout::of(f->calendar, Module1::BirthDate, chart->totalDay() + line)->text();
    }
    QString description() const
    {
        return QAccessible::queryAccessibleInterface(picture())->text(QAccessible::Description);
    }
    QString captions() const
    {
        QStringList lines;
        for (const char *name : {"Label1", "Label2", "Label4"})
            lines << control<QLabel>(chart, name)->text();
        return lines.join(u'\n');
    }
    void hover(int x)
    {
        const QPoint at(x, 60);
        QHelpEvent help(QEvent::ToolTip, at, picture()->mapToGlobal(at));
        QApplication::sendEvent(picture(), &help);
    }
    // The picture box as it shows on screen, cursor included.
    QImage shown() const
    {
        QImage image = picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1.0);
        return image;
    }
    void openFor(const QDate &birthDate)
    {
        chart = f->openChartWindow(QStringLiteral("山田太郎"), birthDate);
        QVERIFY(chart);
        QCOMPARE(QApplication::focusWidget(), picture());
    }

private slots:
    void init()
    {
        f = std::make_unique<WindowsFixture>();
        openFor(born);
    }
    void cleanup()
    {
        QToolTip::hideText();
        f.reset();
    }

    void tooltipTellsTheDayUnderThePointer_data()
    {
        QTest::addColumn<int>("x"); // pixels from the picture's left edge
        QTest::addColumn<int>("line");
        QTest::newRow("left edge: the first line") << 0 << 1;
        QTest::newRow("right of line 1") << 22 << 1;
        QTest::newRow("left of line 2") << 24 << 2;
        QTest::newRow("today's line") << 308 << 20;
        QTest::newRow("just before halfway to 21") << 316 << 20;
        QTest::newRow("just after halfway to 21") << 317 << 21;
        QTest::newRow("right edge: the last line") << 616 << 39;
    }
    void tooltipTellsTheDayUnderThePointer()
    {
        QFETCH(int, x);
        QFETCH(int, line);
        hover(x);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), dayText(line));
    }

    void tooltipOfToday()
    {
        hover(308);
        QTRY_VERIFY(QToolTip::isVisible());
        const QStringList lines = QToolTip::text().split(u'\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0), QStringLiteral("2024年5月15日（水）"));
        QCOMPARE(lines.at(1), QStringLiteral("生まれてから15559日"));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("身体 ")));
        QVERIFY(lines.at(3).startsWith(QStringLiteral("感情 ")));
        QVERIFY(lines.at(4).startsWith(QStringLiteral("知性 ")));
        // Today is a critical day of two cycles.
        QCOMPARE(lines.at(5), QStringLiteral("二重要注意日: 身体・知性"));
    }

    void tooltipFollowsThePointerAndTheSpan()
    {
        hover(308);
        QTRY_VERIFY(QToolTip::isVisible());
        QTest::mouseMove(picture(), QPoint(15 * 25 + 5, 60)); // line 25
        QTRY_COMPARE(QToolTip::text(), dayText(25));
        QToolTip::hideText();
        click(control<QPushButton>(chart, "Command1_2")); // ">": five days on
        hover(308);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text().section(u'\n', 0, 0), QStringLiteral("2024年5月20日（月）"));
    }

    void keysMoveTheDayCursor_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<int>("line");
        const QKeyCombination left = Qt::Key_Left, right = Qt::Key_Right;
        QTest::newRow("Right shows it on today") << Keys{right} << 20;
        QTest::newRow("Left shows it on today") << Keys{left} << 20;
        QTest::newRow("then a day on") << Keys{right, right} << 21;
        QTest::newRow("then two days back") << Keys{right, left, left} << 18;
        QTest::newRow("Home") << Keys{Qt::Key_Home} << 1;
        QTest::newRow("End") << Keys{Qt::Key_End} << 39;
        QTest::newRow("stops at the first line") << Keys{Qt::Key_Home, left} << 1;
        QTest::newRow("stops at the last line") << Keys{Qt::Key_End, right} << 39;
        QTest::newRow("keypad arrows")
            << Keys{Qt::Key_Right | Qt::KeypadModifier, Qt::Key_Right | Qt::KeypadModifier} << 21;
    }
    void keysMoveTheDayCursor()
    {
        QFETCH(Keys, keys);
        QFETCH(int, line);
        const QImage before = picture()->image().copy();
        for (const QKeyCombination key : keys)
            QTest::keyClick(picture(), key.key(), key.keyboardModifiers());
        QCOMPARE(picture()->cursorLine(), std::optional<int>(line));
        QVERIFY(readoutLabel()->isVisible());
        QCOMPARE(readoutLabel()->text(), dayText(line));
        // Beside the line, inside the picture.
        const int x = qRound(line * 15.425);
        const QRect beside = readoutLabel()->geometry();
        QVERIFY(picture()->rect().contains(beside));
        QVERIFY(beside.left() > x || beside.right() < x);
        QCOMPARE(description(), captions() + u'\n' + dayText(line));

        // The line is painted over the image, not into it: the image stays the chart.
        QCOMPARE(picture()->image(), before);
        int dayLine = x - 1;
        while (dayLine <= x + 1 && (before.pixel(dayLine, 1) & 0xFFFFFF) != 0x0000FFu)
            ++dayLine;
        QVERIFY(dayLine <= x + 1);
        QCOMPARE(shown().pixel(dayLine, 1), qRgb(255, 255, 255)); // a dash over the day line
    }

    void otherKeysLeaveTheCursor_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Shift+Right") << (Qt::ShiftModifier | Qt::Key_Right);
        QTest::newRow("Alt+Left") << (Qt::AltModifier | Qt::Key_Left);
        QTest::newRow("Shift+Home") << (Qt::ShiftModifier | Qt::Key_Home);
        QTest::newRow("Up") << QKeyCombination(Qt::Key_Up);
        QTest::newRow("Space") << QKeyCombination(Qt::Key_Space);
    }
    void otherKeysLeaveTheCursor()
    {
        QFETCH(QKeyCombination, key);
        QTest::keyClick(picture(), key.key(), key.keyboardModifiers());
        QCoreApplication::sendPostedEvents(); // what a key may have queued
        QVERIFY(!picture()->cursorLine());
        QVERIFY(!readoutLabel()->isVisible());
        QVERIFY(chart->isVisible());
    }

    // Today, 15 May 2024, is the 15559th day; the span shows days 15540 to 15578. The
    // critical days about it are 15536, 15540, 15543, 15548, 15554, today, 15568, 15571,
    // 15576 and 15582.
    // The readout under the pointer (a tooltip) and beside the cursor (a label) look the
    // same, and follow the palette where a theme leaves tooltips in Qt's light yellow.
    void theReadoutFollowsThePalette_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("windowText");
        QTest::addColumn<QColor>("tipBase");
        QTest::addColumn<QColor>("tipText");
        QTest::addColumn<QColor>("expectedBase");
        const QColor yellow(0xff, 0xff, 0xdc);
        const QColor darkGrey(0x35, 0x35, 0x35);
        const QColor tipGrey(0x20, 0x20, 0x20);
        QTest::newRow("light, with light tooltips")
            << QColor(Qt::white) << QColor(Qt::black) << yellow << QColor(Qt::black) << yellow;
        QTest::newRow("dark, with light tooltips") << darkGrey << QColor(Qt::white) << yellow
                                                   << QColor(Qt::black) << darkGrey;
        QTest::newRow("dark, with dark tooltips") << darkGrey << QColor(Qt::white) << tipGrey
                                                  << QColor(Qt::white) << tipGrey;
        QTest::newRow("light, with dark tooltips")
            << QColor(Qt::white) << QColor(Qt::black) << tipGrey << QColor(Qt::white)
            << QColor(Qt::white);
    }
    void theReadoutFollowsThePalette()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, windowText);
        QFETCH(QColor, tipBase);
        QFETCH(QColor, tipText);
        QFETCH(QColor, expectedBase);
        const QPalette before = QApplication::palette();
        const QPalette tooltipBefore = QToolTip::palette();
        const auto restore = qScopeGuard([&] {
            QToolTip::setPalette(tooltipBefore);
            QApplication::setPalette(before);
        });
        QPalette tooltip = tooltipBefore;
        tooltip.setColor(QPalette::ToolTipBase, tipBase);
        tooltip.setColor(QPalette::ToolTipText, tipText);
        QToolTip::setPalette(tooltip);
        QPalette palette = before;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, windowText);
        QApplication::setPalette(palette); // as the platform theme gives it at the start
        chart->close();
        openFor(born);
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), expectedBase);
        QTest::keyClick(picture(), Qt::Key_Right);
        QVERIFY(readoutLabel()->isVisible());
        QCOMPARE(readoutLabel()->backgroundRole(), QPalette::ToolTipBase);
        QCOMPARE(readoutLabel()->foregroundRole(), QPalette::ToolTipText);
        QCOMPARE(readoutLabel()->palette().color(QPalette::ToolTipBase), expectedBase);
        QCOMPARE(readoutLabel()->palette().color(QPalette::ToolTipText),
                 QToolTip::palette().color(QPalette::ToolTipText));
        // Drawn so: the label's inside shows the tooltip's colour.
        const QImage drawn = readoutLabel()->grab().toImage();
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, 1), expectedBase);
    }

    void keysMoveToTheCriticalDays_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<int>("day");   // from today
        QTest::addColumn<int>("moved"); // the span's left edge, from where it opened
        const QKeyCombination next = Qt::ControlModifier | Qt::Key_Right;
        const QKeyCombination previous = Qt::ControlModifier | Qt::Key_Left;
        QTest::newRow("the next after today") << Keys{next} << 9 << 0;
        QTest::newRow("the previous before today") << Keys{previous} << -5 << 0;
        QTest::newRow("and the one after") << Keys{next, next} << 12 << 0;
        QTest::newRow("there and back") << Keys{next, previous} << 0 << 0;
        QTest::newRow("after the cursor's day") << Keys{Qt::Key_Home, next} << -16 << 0;
        QTest::newRow("before the cursor's day") << Keys{Qt::Key_End, previous} << 17 << 0;
        QTest::newRow("the arrows go on from there") << Keys{next, Qt::Key_Right} << 10 << 0;
        QTest::newRow("on the span's first line")
            << Keys{previous, previous, previous, previous} << -19 << 0;
        // Past the span's ends: the 40 days around that day, as a jump to it would show.
        QTest::newRow("past the span's end") << Keys{next, next, next, next} << 23 << 23;
        QTest::newRow("past the span's start")
            << Keys{previous, previous, previous, previous, previous} << -23 << -23;
        QTest::newRow("keypad arrows")
            << Keys{(Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_Right} << 9 << 0;
    }
    void keysMoveToTheCriticalDays()
    {
        QFETCH(Keys, keys);
        QFETCH(int, day);
        QFETCH(int, moved);
        const qint32 opened = chart->totalDay();
        for (const QKeyCombination key : keys) {
            QTest::keyClick(picture(), key.key(), key.keyboardModifiers());
            QCoreApplication::sendPostedEvents(); // the action runs once its key has returned
        }
        QCOMPARE(chart->totalDay(), opened + moved);
        QCOMPARE(picture()->span()->totalDay(), opened + moved);
        const int line = lived() + day - chart->totalDay();
        QCOMPARE(picture()->cursorLine(), std::optional<int>(line));
        QVERIFY(readoutLabel()->isVisible());
        QCOMPARE(readoutLabel()->text(), dayText(line));
        QCOMPARE(description(), captions() + u'\n' + dayText(line));
        if (day != 10) // the day after a critical one, moved to with an arrow
            QVERIFY(
                readoutLabel()->text().section(u'\n', -1).contains(QStringLiteral("要注意日: ")));
        QCOMPARE(QApplication::focusWidget(), picture());
    }

    // On another control the keys are that control's: the chart does not take them.
    void theKeysBelongToTheChart()
    {
        QPushButton *button = control<QPushButton>(chart, "Command1_2");
        button->setFocus(Qt::TabFocusReason);
        const qint32 opened = chart->totalDay();
        QTest::keyClick(button, Qt::Key_Right, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(chart->totalDay(), opened);
        QVERIFY(!picture()->cursorLine());
        // The buttons' own arrow keys move the focus among them, as before.
        QVERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
    }

    void withoutTodayTheCursorStartsInTheMiddle()
    {
        click(control<QPushButton>(chart, "Command1_3")); // ">>": today leaves the span
        picture()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(picture(), Qt::Key_Left);
        QCOMPARE(picture()->cursorLine(), std::optional<int>(20));
        QCOMPARE(readoutLabel()->text().section(u'\n', 0, 0),
                 QStringLiteral("2024年6月22日（土）"));
    }

    void theCursorVanishesWhenTheFocusLeaves()
    {
        QTest::keyClick(picture(), Qt::Key_End);
        QVERIFY(picture()->cursorLine());
        QTest::keyClick(picture(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1_0"));
        QVERIFY(!picture()->cursorLine());
        QVERIFY(!readoutLabel()->isVisible());
        QCOMPARE(shown(), picture()->image());
        QCOMPARE(description(), captions() + u'\n' + dayText(20)); // today's again
        // Back with the focus: no cursor until a key asks for it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), picture());
        QVERIFY(!picture()->cursorLine());
    }

    void theCursorMovesWithTheSpan()
    {
        QTest::keyClick(picture(), Qt::Key_Home);
        chart->BioPaint(chart->totalDay()); // drawn again, as after a cancelled jump
        QCOMPARE(picture()->cursorLine(), std::optional<int>(1));
        QCOMPARE(readoutLabel()->text(), dayText(1));
    }

    void enterStillEndsTheProgram()
    {
        QTest::keyClick(picture(), Qt::Key_Right);
        QTest::keyClick(picture(), Qt::Key_Return);
        deleteClosedWindows();
        QVERIFY(!chart);
        QVERIFY(f->chartWindows().isEmpty());
        QVERIFY(f->setUpWindows().isEmpty());
    }

    void theChartIsNamedAndDescribed()
    {
        QAccessibleInterface *chartInterface = QAccessible::queryAccessibleInterface(picture());
        QVERIFY(chartInterface);
        QCOMPARE(chartInterface->role(), QAccessible::Chart);
        QCOMPARE(chartInterface->text(QAccessible::Name), QStringLiteral("バイオリズムのグラフ"));
        QCOMPARE(description(), captions() + u'\n' + dayText(20));
        QVERIFY(description().startsWith(
            QStringLiteral("2024年4月26日～6月3日の 山田太郎 さんのバイオリズムです。\n")));
        // Each drawing tells its own span.
        click(control<QPushButton>(chart, "Command1_0")); // "<<"
        QVERIFY(description().startsWith(
            QStringLiteral("2024年3月19日～4月26日の 山田太郎 さんのバイオリズムです。\n")));
        QVERIFY(description().endsWith(u'\n' + dayText(58))); // still today's values
    }

    void nothingToTellWhereNoChartIsDrawn()
    {
        // Today at the calendar's end: the opening span cannot be drawn.
        f.reset();
        f = std::make_unique<WindowsFixture>();
        f->clock.set(QDate(9999, 12, 31));
        openFor(born);
        hover(308);
        // A tooltip is shown, and its text set, within the help event itself.
        QCOMPARE(QToolTip::text(), QString());
        QVERIFY(!QToolTip::isVisible());
        QTest::keyClick(picture(), Qt::Key_Right);
        QVERIFY(!picture()->cursorLine());
        QCOMPARE(description(), QString());
        QCOMPARE(QAccessible::queryAccessibleInterface(picture())->text(QAccessible::Name),
                 QStringLiteral("バイオリズムのグラフ"));
    }
};

QTEST_MAIN(TestChartReadout)
#include "tst_chartreadout.moc"
