#include "ChartCurves.h"
#include "Layout.h"
#include "Waiting.h"
#include "XDisplay.h"
#include "XTools.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Layout::Twips;
using Window = XTools::Window;

Q_DECLARE_METATYPE(Layout::Twips)

namespace {

// A busy two-core machine, a sanitizer build: every wait is for a condition, and long.
constexpr int waitMs = 20000;

const QDate today(2024, 5, 15);
const QDate birthDate(1981, 10, 9);
const QString personName = QStringLiteral("山田花子");

const QString setupCaption = QStringLiteral("バイオリズム [初期設定]");
const QString chartCaption = QStringLiteral("バイオリズム for Hartlume Ver.2.0");
const QString jumpCaption = QStringLiteral("ジャンプ");

// The chart on opening: today 20 days after the span's left edge.
qint32 openingTotalDay()
{
    return qint32(birthDate.daysTo(today)) - 20;
}

QString describe(const QRect &r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// The real program under a real X server and window manager, driven with real input as a
// user drives it: found by its captions, clicked where its layout puts the controls, its
// chart read from the screen's pixels. The steps run in order, each on from the last; a
// failed step keeps a screenshot of that moment in the build folder and ends the run.
class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensTheSetupWindow();
    void refusesWithAMessage_data();
    void refusesWithAMessage();
    void registersATypedPerson();
    void showsTheChartOfAPickedPerson();
    void movesTheSpan_data();
    void movesTheSpan();
    void jumpCancelledWithEsc();
    void jumpRefusesADateThatIsNone();
    void jumpsToADateBeforeTheBirthDate();
    void changePersonReturnsToTheSetupWindow();
    void enterRightAfterTheChartOpensEndsTheProgram();

private:
    XTools &x() { return *m_tools; }
    bool fail(const QString &why);
    bool waitForWindow(const QString &caption, Window *window, QRect *client);
    bool waitForNoWindow(const QString &caption);
    bool waitUntilActive(Window window, const QString &caption);
    bool closeMessage(const QString &caption);
    bool pickTheStoredPerson();
    bool waitForChart(qint32 totalDay);
    bool openJumpDialog();
    void fill(const QRect &client, const Twips &field, const QString &text);
    QString stepName() const;
    QStringList processesLeftBehind() const;

    QTemporaryDir m_dir;
    QString m_configDir;
    QString m_shotDir;
    std::unique_ptr<XDisplay> m_display;
    std::unique_ptr<XTools> m_tools;
    QProcess m_program;
    QString m_stoppedAt;
    QString m_why;

    Window m_setup = 0;
    QRect m_setupClient;
    Window m_chart = 0;
    QRect m_chartClient;
    Window m_jump = 0;
    QRect m_jumpClient;
    qint32 m_totalDay = 0;
};

void TestDesktop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_shotDir = QStringLiteral(BIORHYTHM_E2E_SHOTS);
    QDir(m_shotDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_shotDir));
    QVERIFY2(QFile::exists(QStringLiteral(FAKETIME_LIBRARY)),
             FAKETIME_LIBRARY " is missing: scripts/setup.sh installs libfaketime");
    for (const char *tool : {"xprop", "xwininfo", "xdotool", "xclip", "import"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/setup.sh installs it")
                                .arg(QLatin1String(tool))));
    }

    m_display = std::make_unique<XDisplay>();
    QString error;
    QVERIFY2(m_display->start(m_dir.filePath(QStringLiteral("home")), &error), qPrintable(error));
    m_tools = std::make_unique<XTools>(m_display->environment());

    // The user's own settings folder, empty: the register is HTL2DB.conf in it.
    m_configDir = m_dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(m_configDir));
    QProcessEnvironment environment = m_display->environment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configDir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Today is fixed; the clock runs on from it, and the event loop's timers keep the
    // real monotonic clock.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAKETIME_LIBRARY));
    environment.insert(QStringLiteral("FAKETIME"),
                       QStringLiteral("@%1 12:00:00").arg(today.toString(Qt::ISODate)));
    environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    // A sanitizer build wants its runtime first; the preloaded clock comes before it.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=" BIORHYTHM_E2E_LSAN_SUPPRESSIONS));
    if (qEnvironmentVariableIsSet("UBSAN_OPTIONS"))
        environment.insert(QStringLiteral("UBSAN_OPTIONS"), qEnvironmentVariable("UBSAN_OPTIONS"));
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.start(QStringLiteral(BIORHYTHM_EXECUTABLE), {});
    QVERIFY2(m_program.waitForStarted(waitMs), qPrintable(m_program.errorString()));
}

void TestDesktop::init()
{
    if (!m_stoppedAt.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the run stopped at the failed step ") + m_stoppedAt));
}

QString TestDesktop::stepName() const
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromUtf8(QTest::currentDataTag());
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return name;
}

void TestDesktop::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    m_stoppedAt = stepName();
    const QString shot = QDir(m_shotDir).filePath(m_stoppedAt + QStringLiteral(".png"));
    if (m_tools && x().saveScreenshot(shot))
        qInfo("The screen at the failure: %s", qPrintable(shot));
    qInfo("The program said:\n%s", m_program.readAll().constData());
}

void TestDesktop::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(waitMs);
    }
}

bool TestDesktop::fail(const QString &why)
{
    m_why = why;
    return false;
}

bool TestDesktop::waitForWindow(const QString &caption, Window *window, QRect *client)
{
    std::optional<Window> found;
    if (!Waiting::until(waitMs, [&] { return (found = x().findWindow(caption)).has_value(); }))
        return fail(QStringLiteral("no window captioned \"%1\" appeared").arg(caption));
    *window = *found;
    const auto area = x().clientArea(*found);
    if (!area)
        return fail(
            QStringLiteral("the window \"%1\" went before its place was read").arg(caption));
    *client = *area;
    return true;
}

bool TestDesktop::waitForNoWindow(const QString &caption)
{
    if (!Waiting::until(waitMs, [&] { return !x().findWindow(caption); }))
        return fail(QStringLiteral("the window \"%1\" is still there").arg(caption));
    return true;
}

bool TestDesktop::waitUntilActive(Window window, const QString &caption)
{
    // Keys go to the window that has the focus: wait for the window manager to give it.
    if (!Waiting::until(waitMs, [&] { return x().activeWindow() == window; }))
        return fail(QStringLiteral("the window \"%1\" never got the focus").arg(caption));
    return true;
}

bool TestDesktop::closeMessage(const QString &caption)
{
    Window box = 0;
    QRect area;
    if (!waitForWindow(caption, &box, &area) || !waitUntilActive(box, caption))
        return false;
    x().key(QStringLiteral("Return")); // its one button, OK
    return waitForNoWindow(caption);
}

void TestDesktop::fill(const QRect &client, const Twips &field, const QString &text)
{
    x().click(Layout::centre(client, field));
    x().key(QStringLiteral("ctrl+a"));
    x().key(QStringLiteral("BackSpace"));
    x().type(text);
}

bool TestDesktop::pickTheStoredPerson()
{
    x().click(Layout::rightEnd(m_setupClient, Layout::Form1::combo1));
    std::optional<Window> popup;
    if (!Waiting::until(waitMs, [&] { return (popup = x().popupOf(m_setup)).has_value(); }))
        return fail(QStringLiteral("the name box's list did not open"));
    const auto list = x().clientArea(*popup);
    if (!list)
        return fail(QStringLiteral("the name box's list closed before it was read"));
    x().click(list->center()); // the list's one entry
    if (!Waiting::until(waitMs, [&] { return !x().popupOf(m_setup); }))
        return fail(QStringLiteral("the name box's list stayed open after the pick"));
    return true;
}

bool TestDesktop::waitForChart(qint32 totalDay)
{
    const ChartCurves expected(totalDay);
    const QRect picture(m_chartClient.topLeft() +
                            QPoint(0, Layout::MainForm::picture1.top / Layout::twipsPerPixel),
                        QSize(ChartCurves::width, ChartCurves::height));
    QStringList problems;
    const bool drawn = Waiting::until(waitMs, [&] {
        QString error;
        const QImage screen = x().grabScreen(&error);
        problems = screen.isNull() ? QStringList{error} : expected.mismatches(screen.copy(picture));
        return problems.isEmpty();
    });
    if (drawn)
        return true;
    return fail(QStringLiteral("the chart does not show the span %1 days after the birth date:\n  ")
                    .arg(totalDay) +
                problems.mid(0, 8).join(QStringLiteral("\n  ")));
}

bool TestDesktop::openJumpDialog()
{
    x().click(Layout::centre(m_chartClient, Layout::MainForm::jump));
    return waitForWindow(jumpCaption, &m_jump, &m_jumpClient) &&
           waitUntilActive(m_jump, jumpCaption);
}

void TestDesktop::opensTheSetupWindow()
{
    QVERIFY2(waitForWindow(setupCaption, &m_setup, &m_setupClient), qPrintable(m_why));
    QVERIFY2(m_setupClient.size() == Layout::Form1::client,
             qPrintable(QStringLiteral("the set-up window's client area is %1, not 322 x 166")
                            .arg(describe(m_setupClient))));
    QVERIFY2(waitUntilActive(m_setup, setupCaption), qPrintable(m_why));
}

void TestDesktop::refusesWithAMessage_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("title");

    const QDate tomorrow = today.addDays(1);
    QTest::newRow("empty fields, display") << QStringList{"", "", ""} << true << "入力ミス";
    QTest::newRow("empty name, register")
        << QStringList{"1981", "10", "9"} << false << "登録エラー";
    QTest::newRow("born tomorrow, display")
        << QStringList{QString::number(tomorrow.year()), QString::number(tomorrow.month()),
                       QString::number(tomorrow.day())}
        << true << "表示エラー";
}

void TestDesktop::refusesWithAMessage()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, display);
    QFETCH(QString, title);

    using namespace Layout::Form1;
    fill(m_setupClient, text1, fields.at(0));
    fill(m_setupClient, text2, fields.at(1));
    fill(m_setupClient, text3, fields.at(2));
    x().click(Layout::centre(m_setupClient, display ? command1 : command2));
    QVERIFY2(closeMessage(title),
             qPrintable(QStringLiteral("expected the message \"%1\": ").arg(title) + m_why));
    QVERIFY2(x().findWindow(setupCaption) == m_setup,
             "the set-up window should stay open behind a refusal");
    QVERIFY2(waitUntilActive(m_setup, setupCaption), qPrintable(m_why));
}

void TestDesktop::registersATypedPerson()
{
    using namespace Layout::Form1;
    // Text other than ASCII reaches a Qt window through the clipboard, as a user pastes it.
    QProcess clipboard;
    clipboard.setProcessEnvironment(x().environment());
    clipboard.start(
        QStringLiteral("xclip"),
        {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    clipboard.write(personName.toUtf8());
    clipboard.closeWriteChannel();
    const bool offered = Waiting::until(waitMs, [&] {
        const auto held =
            x().run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard")});
        return held && QString::fromUtf8(*held) == personName;
    });
    QVERIFY2(offered, "xclip did not take the clipboard");
    x().click(Layout::centre(m_setupClient, combo1));
    x().key(QStringLiteral("ctrl+v"));
    fill(m_setupClient, text1, QString::number(birthDate.year()));
    fill(m_setupClient, text2, QString::number(birthDate.month()));
    fill(m_setupClient, text3, QString::number(birthDate.day()));
    x().click(Layout::centre(m_setupClient, command2));
    const bool reported = closeMessage(QStringLiteral("新規登録完了"));
    clipboard.kill();
    clipboard.waitForFinished();
    QVERIFY2(reported,
             qPrintable(QStringLiteral("expected the message \"新規登録完了\": ") + m_why));

    const QString file = QDir(m_configDir).filePath(QStringLiteral("HTL2DB.conf"));
    QVERIFY2(QFile::exists(file), qPrintable(file + QStringLiteral(" was not written")));
    const QSettings stored(file, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Name/0")).toString(), personName);
    // Stored as "yyyy/MM/dd" under every locale, the C locale of this run included.
    QCOMPARE(stored.value(QStringLiteral("Born/0")).toString(),
             birthDate.toString(QStringLiteral("yyyy/MM/dd")));
    QVERIFY2(waitUntilActive(m_setup, setupCaption), qPrintable(m_why));
}

void TestDesktop::showsTheChartOfAPickedPerson()
{
    using namespace Layout::Form1;
    // Other dates in the fields: the chart can only be right if picking the person put
    // the stored birth date there.
    fill(m_setupClient, text1, QStringLiteral("2000"));
    fill(m_setupClient, text2, QStringLiteral("2"));
    fill(m_setupClient, text3, QStringLiteral("29"));
    QVERIFY2(pickTheStoredPerson(), qPrintable(m_why));
    x().click(Layout::centre(m_setupClient, command1));

    QVERIFY2(waitForWindow(chartCaption, &m_chart, &m_chartClient), qPrintable(m_why));
    const QRect expected(Layout::MainForm::clientOnScreen, Layout::MainForm::client);
    QVERIFY2(m_chartClient == expected,
             qPrintable(QStringLiteral("the chart window's client area is %1, not %2")
                            .arg(describe(m_chartClient), describe(expected))));
    QVERIFY2(waitForNoWindow(setupCaption), qPrintable(m_why));
    m_totalDay = openingTotalDay();
    QVERIFY2(waitForChart(m_totalDay), qPrintable(m_why));
}

void TestDesktop::movesTheSpan_data()
{
    QTest::addColumn<Twips>("button");
    QTest::addColumn<int>("days");

    // Each step lands on a span unlike the one before it.
    using namespace Layout::MainForm;
    QTest::newRow("back 5, <") << back5 << -5;
    QTest::newRow("forward 38, >>") << forward38 << 38;
    QTest::newRow("forward 5, >") << forward5 << 5;
    QTest::newRow("back 38, <<") << back38 << -38;
}

void TestDesktop::movesTheSpan()
{
    QFETCH(Twips, button);
    QFETCH(int, days);

    x().click(Layout::centre(m_chartClient, button));
    m_totalDay += days;
    QVERIFY2(waitForChart(m_totalDay), qPrintable(m_why));
}

void TestDesktop::jumpCancelledWithEsc()
{
    QVERIFY2(openJumpDialog(), qPrintable(m_why));
    x().key(QStringLiteral("Escape"));
    QVERIFY2(waitForNoWindow(jumpCaption), qPrintable(m_why));
    QVERIFY2(waitForChart(m_totalDay), qPrintable(m_why));
}

void TestDesktop::jumpRefusesADateThatIsNone()
{
    QVERIFY2(openJumpDialog(), qPrintable(m_why));
    using namespace Layout::Form2;
    fill(m_jumpClient, text1, QStringLiteral("1981"));
    fill(m_jumpClient, text2, QStringLiteral("9"));
    fill(m_jumpClient, text3, QStringLiteral("ab"));
    x().click(Layout::centre(m_jumpClient, command1));
    QVERIFY2(closeMessage(QStringLiteral("入力ミス")),
             qPrintable(QStringLiteral("expected the message \"入力ミス\" for a day of letters: ") +
                        m_why));
    QVERIFY2(x().findWindow(jumpCaption) == m_jump, "the jump dialog should stay open");
    QVERIFY2(waitUntilActive(m_jump, jumpCaption), qPrintable(m_why));
}

void TestDesktop::jumpsToADateBeforeTheBirthDate()
{
    const QDate target = birthDate.addDays(-38);
    using namespace Layout::Form2;
    fill(m_jumpClient, text1, QString::number(target.year()));
    fill(m_jumpClient, text2, QString::number(target.month()));
    fill(m_jumpClient, text3, QString::number(target.day()));
    x().click(Layout::centre(m_jumpClient, command1));
    QVERIFY2(waitForNoWindow(jumpCaption), qPrintable(m_why));
    m_totalDay = qint32(birthDate.daysTo(target)) - 20;
    QVERIFY2(waitForChart(m_totalDay), qPrintable(m_why));
}

void TestDesktop::changePersonReturnsToTheSetupWindow()
{
    x().click(Layout::centre(m_chartClient, Layout::MainForm::command3));
    QVERIFY2(waitForWindow(setupCaption, &m_setup, &m_setupClient), qPrintable(m_why));
    QVERIFY2(waitForNoWindow(chartCaption), qPrintable(m_why));
    QVERIFY2(waitUntilActive(m_setup, setupCaption), qPrintable(m_why));
}

void TestDesktop::enterRightAfterTheChartOpensEndsTheProgram()
{
    QVERIFY2(pickTheStoredPerson(), qPrintable(m_why));
    x().click(Layout::centre(m_setupClient, Layout::Form1::command1));
    QVERIFY2(waitForWindow(chartCaption, &m_chart, &m_chartClient), qPrintable(m_why));
    QVERIFY2(waitUntilActive(m_chart, chartCaption), qPrintable(m_why));
    x().key(QStringLiteral("Return")); // "終了" is the default button

    QVERIFY2(m_program.waitForFinished(waitMs), "the program did not end after Enter");
    const QByteArray said = m_program.readAll();
    QVERIFY2(m_program.exitStatus() == QProcess::NormalExit && m_program.exitCode() == 0,
             qPrintable(QStringLiteral("the program ended with exit code %1:\n%2")
                            .arg(m_program.exitCode())
                            .arg(QString::fromLocal8Bit(said))));
    const QStringList left = processesLeftBehind();
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("processes left behind: ") +
                                        left.join(QStringLiteral(", "))));
    QVERIFY2(x().clientWindows().isEmpty(), "a window is still open");
}

QStringList TestDesktop::processesLeftBehind() const
{
    // Whatever the program started carries its settings folder in its environment.
    const QByteArray mark = "XDG_CONFIG_HOME=" + m_configDir.toLocal8Bit();
    QStringList found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (pid.toInt() <= 0 || !environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(mark))
            found << pid;
    }
    return found;
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
