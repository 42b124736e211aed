// The help and the version information: F1 in each window and the chart menu's entries open
// them, beside the window they were asked from; they name every key of the chart window,
// the version, the licence and the register file of the program's context.
#include "WindowsFixture.h"

#include "windows/Form1.h"
#include "windows/Form2.h"
#include "windows/HelpWindow.h"
#include "windows/MainForm.h"
#include "windows/PictureBox.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

const ProgramInfo program{QStringLiteral("2.0.0"), QStringLiteral("MIT License\n\nCopyright"),
                          QStringLiteral("/home/user/.config/HTL2DB.conf")};

HelpWindow *openHelp(const QWidget *window, const char *name)
{
    return window->findChild<HelpWindow *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

QString shownText(const HelpWindow *help)
{
    return help->findChild<QTextBrowser *>(QStringLiteral("HelpText"))->toPlainText();
}

QList<QMenu *> openMenus()
{
    QList<QMenu *> menus;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            menus << menu;
    }
    return menus;
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    QPointer<MainForm> chart;

    void chooseFromTheMenu(const char *entry)
    {
        emit control<PictureBox>(chart, "Picture1")->menuRequested(QPoint(100, 50));
        QMenu *menu = openMenus().value(0);
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String(entry))
                action->trigger();
        }
        menu->close();
        QCoreApplication::sendPostedEvents(chart, QEvent::MetaCall);
    }

private slots:
    void init()
    {
        f = std::make_unique<WindowsFixture>();
        f->context.program = program;
        chart = f->openChartWindow(QStringLiteral("山田太郎"), QDate(1981, 10, 9));
        QVERIFY(chart);
    }
    void cleanup() { f.reset(); }

    void f1OpensTheHelp_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("the set-up window") << "Form1";
        QTest::newRow("the chart window") << "MainForm";
        QTest::newRow("the jump dialog") << "Form2";
    }
    void f1OpensTheHelp()
    {
        QFETCH(QString, window);
        bool checked = false;
        const auto check = [&checked](QWidget *asked) {
            QVERIFY(activate(asked));
            QTest::keyClick(asked->windowHandle(), Qt::Key_F1);
            QCoreApplication::sendPostedEvents(asked, QEvent::MetaCall);
            HelpWindow *help = openHelp(asked, "HelpWindow");
            QVERIFY(help);
            QVERIFY(help->isVisible());
            QCOMPARE(help->windowTitle(), QStringLiteral("バイオリズムのヘルプ"));
            QVERIFY(shownText(help).contains(program.registerFile));
            // Asked again, the same window.
            QTest::keyClick(asked->windowHandle(), Qt::Key_F1);
            QCoreApplication::sendPostedEvents(asked, QEvent::MetaCall);
            QCOMPARE(asked->findChildren<HelpWindow *>().size(), 1);
            // Usable beside a modal dialog: its button takes a click, as the system gives it.
            QVERIFY(QTest::qWaitForWindowExposed(help));
            auto *close = control<QPushButton>(help, "CloseButton");
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                              close->mapTo(help, close->rect().center()));
            QTRY_VERIFY(!openHelp(asked, "HelpWindow"));
            checked = true;
        };
        if (window == u"Form2") {
            // Inside the jump dialog's own event loop, as the chart window opens it modal.
            QTimer::singleShot(0, chart, [&] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (qobject_cast<Form2 *>(dialog))
                    check(dialog);
                if (dialog)
                    dialog->close();
            });
            click(control<QPushButton>(chart, "Command1_4"));
        } else {
            check(window == u"Form1" ? static_cast<QWidget *>(f->openSetUpWindow()) : chart.data());
        }
        QVERIFY(checked);
    }

    void theMenuOpensTheHelpAndTheVersionInformation_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("ヘルプ") << QByteArray("Help") << QByteArray("HelpWindow")
                                << "バイオリズムのヘルプ"
                                << QStringList{"Ctrl+S", "グラフのメニュー", program.registerFile};
        QTest::newRow("バージョン情報")
            << QByteArray("About") << QByteArray("AboutWindow") << "バージョン情報"
            << QStringList{"バージョン 2.0.0", "MIT License", "Copyright", program.registerFile};
    }
    void theMenuOpensTheHelpAndTheVersionInformation()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, window);
        QFETCH(QString, title);
        QFETCH(QStringList, says);
        chooseFromTheMenu(entry.constData());
        HelpWindow *shown = openHelp(chart, window.constData());
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->windowTitle(), title);
        for (const QString &said : says)
            QVERIFY2(shownText(shown).contains(said), qPrintable(said));
        // Esc closes it, and the chart window stays.
        QTest::keyClick(shown, Qt::Key_Escape);
        QTRY_VERIFY(!openHelp(chart, window.constData()));
        QVERIFY(chart->isVisible());
    }

    // Every key the chart window has is in the help, written as the help writes keys.
    void theHelpNamesEveryKeyOfTheChartWindow()
    {
        const QString help = HelpText::help(program);
        QList<QAction *> actions = chart->actions();
        actions += control<PictureBox>(chart, "Picture1")->actions();
        int keys = 0;
        for (const QAction *action : std::as_const(actions)) {
            if (action->shortcut().isEmpty())
                continue;
            const QString key = action->shortcut()
                                    .toString()
                                    .replace(QStringLiteral("Right"), QStringLiteral("→"))
                                    .replace(QStringLiteral("Left"), QStringLiteral("←"));
            QVERIFY2(help.contains(key), qPrintable(key));
            ++keys;
        }
        QCOMPARE(keys, 6); // Ctrl+S, Ctrl+P, Ctrl+C, Ctrl+→, Ctrl+← and F1
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
