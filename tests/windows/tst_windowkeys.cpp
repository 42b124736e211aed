// Enter and Esc in each window, from each control that hands them on to the window. Run
// under no platform theme and again under the GNOME one (gtk3), whose button keys differ.
#include "SetUpControls.h"
#include "WindowsFixture.h"

#include "core/Module1.h"
#include "windows/Controls.h"
#include "windows/Form2.h"
#include "windows/MainForm.h"

#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

enum class Window
{
    SetUp,
    Chart,
    Jump
};

enum class Outcome
{
    Display, // set-up window: "表示" opened the chart
    Exit,    // chart window: "終了" closed it, and no window is left
    Jump,    // jump dialog: "ジャンプ" handed back the day count and closed
    Cancel,  // jump dialog: "中止" closed it, the day count untouched
    Nothing, // the window stays as it was
};

const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");

} // namespace

Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Qt::Key)

class TestWindowKeys : public QObject, protected SetUpControls
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    static constexpr qint32 untouched = 4242;

    QWidget *open(Window window)
    {
        switch (window) {
        case Window::SetUp:
            form = f->openSetUpWindow();
            combo()->setEditText(QStringLiteral("山田太郎"));
            setFields("1981", "10", "9");
            return form;
        case Window::Chart:
            return f->openChartWindow(QStringLiteral("山田太郎"), QDate(1981, 10, 9));
        case Window::Jump: {
            Module1::BirthDate = *CalendarDate::fromYmd(1981, 10, 9);
            Module1::JumpDay = untouched;
            auto *dialog = new Form2(f->context, nullptr);
            control<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("1981"));
            control<QLineEdit>(dialog, "Text2")->setText(QStringLiteral("10"));
            control<QLineEdit>(dialog, "Text3")->setText(QStringLiteral("9"));
            activate(dialog);
            return dialog;
        }
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // A theme that did not load leaves Qt on its own: this run would test nothing new.
        if (theme.isEmpty())
            return;
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(maps.readAll().contains("/libq" + theme.toLatin1() + ".so"),
                 qPrintable(QStringLiteral("the platform theme %1 is not loaded").arg(theme)));
    }
    void init() { f = std::make_unique<WindowsFixture>(); }
    void cleanup() { f.reset(); }

    // Enter in a field inside a frame, in a bare dialog with a default button: a plain
    // QGroupBox keeps it under the GNOME theme, the windows' frame hands it on.
    void enterInAFieldOfAFrameReachesTheDefaultButton_data()
    {
        QTest::addColumn<bool>("windowsFrame");
        QTest::newRow("QGroupBox") << false;
        QTest::newRow("the windows' frame") << true;
    }
    void enterInAFieldOfAFrameReachesTheDefaultButton()
    {
        QFETCH(bool, windowsFrame);
        QDialog dialog;
        QGroupBox *frame = windowsFrame ? Controls::frame(&dialog, "Frame", QString(), {})
                                        : new QGroupBox(&dialog);
        auto *field = new QLineEdit(frame);
        auto *button = new QPushButton(&dialog);
        button->setDefault(true);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QVERIFY(activate(&dialog));
        field->setFocus();
        pressKey(Qt::Key_Return);
        if (theme == QLatin1String("gtk3"))
            QEXPECT_FAIL("QGroupBox", "the GNOME theme's button keys include Return", Continue);
        QCOMPARE(clicked.size(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Outcome>("outcome");

        const auto add = [](const char *tag, Window window, const char *focus, Qt::Key key,
                            Outcome outcome) {
            QTest::newRow(tag) << window << QByteArray(focus) << key << outcome;
        };
        add("set-up, name box, Return", Window::SetUp, "Combo1", Qt::Key_Return, Outcome::Display);
        add("set-up, year, Return", Window::SetUp, "Text1", Qt::Key_Return, Outcome::Display);
        add("set-up, month, Enter", Window::SetUp, "Text2", Qt::Key_Enter, Outcome::Display);
        add("set-up, day, Return", Window::SetUp, "Text3", Qt::Key_Return, Outcome::Display);
        add("set-up, day, Esc", Window::SetUp, "Text3", Qt::Key_Escape, Outcome::Nothing);
        add("set-up, name box, Esc", Window::SetUp, "Combo1", Qt::Key_Escape, Outcome::Nothing);
        add("chart, Return", Window::Chart, "Picture1", Qt::Key_Return, Outcome::Exit);
        add("chart, Enter", Window::Chart, "Picture1", Qt::Key_Enter, Outcome::Exit);
        add("chart, Esc", Window::Chart, "Picture1", Qt::Key_Escape, Outcome::Nothing);
        add("jump, day, Return", Window::Jump, "Text3", Qt::Key_Return, Outcome::Jump);
        add("jump, year, Enter", Window::Jump, "Text1", Qt::Key_Enter, Outcome::Jump);
        add("jump, day, Esc", Window::Jump, "Text3", Qt::Key_Escape, Outcome::Cancel);
        add("jump, month, Esc", Window::Jump, "Text2", Qt::Key_Escape, Outcome::Cancel);
    }
    void keys()
    {
        QFETCH(Window, window);
        QFETCH(QByteArray, focus);
        QFETCH(Qt::Key, key);
        QFETCH(Outcome, outcome);

        const QPointer<QWidget> shown = open(window);
        QVERIFY(shown && shown->isActiveWindow());
        control<QWidget>(shown, focus.constData())->setFocus(Qt::TabFocusReason);
        // The jump dialog is open here without its chart window: as the only window, its close
        // would end the program.
        bool ended = false;
        if (window == Window::Jump)
            pressKey(key);
        else
            ended = endsTheProgram([key] { pressKey(key); });
        deleteClosedWindows();

        QVERIFY(f->messages.shown.isEmpty());
        switch (outcome) {
        case Outcome::Display:
            QCOMPARE(f->chartWindows().size(), 1);
            QCOMPARE(Module1::BirthDate, *CalendarDate::fromYmd(1981, 10, 9));
            QVERIFY(!shown);
            QVERIFY(!ended);
            break;
        case Outcome::Exit:
            QVERIFY(!shown);
            QVERIFY(ended);
            break;
        case Outcome::Jump:
            QCOMPARE(Module1::JumpDay, -20);
            QVERIFY(!shown);
            break;
        case Outcome::Cancel:
            QCOMPARE(Module1::JumpDay, untouched);
            QVERIFY(!shown);
            break;
        case Outcome::Nothing:
            QCOMPARE(f->chartWindows().size(), window == Window::Chart ? 1 : 0);
            QVERIFY(shown && shown->isVisible());
            QVERIFY(!ended);
            break;
        }
        delete shown; // a jump dialog that stayed has no window to close it
    }
};

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
