#include "DesktopDriver.h"
#include "Layout.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using Layout::Twips;
using Window = DesktopDriver::Window;

Q_DECLARE_METATYPE(Layout::Twips)

namespace {

constexpr int waitMs = DesktopDriver::waitMs;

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
    XTools &x() { return m_desktop.x(); }
    bool openJumpDialog();
    QStringList processesLeftBehind() const;

    QTemporaryDir m_dir;
    QString m_configDir;
    DesktopDriver m_desktop;
    QString m_stoppedAt;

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
    QVERIFY2(m_desktop.startDisplay(m_dir.filePath(QStringLiteral("home"))),
             qPrintable(m_desktop.why()));
    // The user's own settings folder, empty: the register is HTL2DB.conf in it.
    m_configDir = m_dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(m_configDir));
    DesktopDriver::Launch launch;
    launch.configDir = m_configDir;
    launch.today = today;
    QVERIFY2(m_desktop.startProgram(launch), qPrintable(m_desktop.why()));
}

void TestDesktop::init()
{
    if (!m_stoppedAt.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the run stopped at the failed step ") + m_stoppedAt));
}

void TestDesktop::cleanup()
{
    if (QTest::currentTestFailed())
        m_stoppedAt = m_desktop.recordFailure();
}

bool TestDesktop::openJumpDialog()
{
    x().click(Layout::centre(m_chartClient, Layout::MainForm::jump));
    return m_desktop.waitForWindow(jumpCaption, &m_jump, &m_jumpClient) &&
           m_desktop.waitUntilActive(m_jump, jumpCaption);
}

void TestDesktop::opensTheSetupWindow()
{
    QVERIFY2(m_desktop.waitForWindow(setupCaption, &m_setup, &m_setupClient),
             qPrintable(m_desktop.why()));
    QVERIFY2(m_setupClient.size() == Layout::Form1::client,
             qPrintable(QStringLiteral("the set-up window's client area is %1, not 322 x 166")
                            .arg(describe(m_setupClient))));
    QVERIFY2(m_desktop.waitUntilActive(m_setup, setupCaption), qPrintable(m_desktop.why()));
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
    m_desktop.fillDate(m_setupClient, dateFields, fields);
    x().click(Layout::centre(m_setupClient, display ? command1 : command2));
    QVERIFY2(
        m_desktop.closeMessage(title),
        qPrintable(QStringLiteral("expected the message \"%1\": ").arg(title) + m_desktop.why()));
    QVERIFY2(x().findWindow(setupCaption) == m_setup,
             "the set-up window should stay open behind a refusal");
    QVERIFY2(m_desktop.waitUntilActive(m_setup, setupCaption), qPrintable(m_desktop.why()));
}

void TestDesktop::registersATypedPerson()
{
    using namespace Layout::Form1;
    // Text other than ASCII reaches a Qt window through the clipboard, as a user pastes it.
    QVERIFY2(m_desktop.putOnClipboard(personName.toUtf8()), qPrintable(m_desktop.why()));
    x().click(Layout::centre(m_setupClient, combo1));
    x().key(QStringLiteral("ctrl+v"));
    m_desktop.fillDate(m_setupClient, dateFields, birthDate);
    x().click(Layout::centre(m_setupClient, command2));
    const bool reported = m_desktop.closeMessage(QStringLiteral("新規登録完了"));
    QVERIFY2(reported, qPrintable(QStringLiteral("expected the message \"新規登録完了\": ") +
                                  m_desktop.why()));

    const QString file = QDir(m_configDir).filePath(QStringLiteral("HTL2DB.conf"));
    QVERIFY2(QFile::exists(file), qPrintable(file + QStringLiteral(" was not written")));
    const QSettings stored(file, QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("Name/0")).toString(), personName);
    // Stored as "yyyy/MM/dd" under every locale, the C locale of this run included.
    QCOMPARE(stored.value(QStringLiteral("Born/0")).toString(),
             birthDate.toString(QStringLiteral("yyyy/MM/dd")));
    QVERIFY2(m_desktop.waitUntilActive(m_setup, setupCaption), qPrintable(m_desktop.why()));
}

void TestDesktop::showsTheChartOfAPickedPerson()
{
    using namespace Layout::Form1;
    // Other dates in the fields: the chart can only be right if picking the person put
    // the stored birth date there.
    m_desktop.fillDate(m_setupClient, dateFields, {"2000", "2", "29"});
    QVERIFY2(m_desktop.pickTheOnlyPerson(m_setup, m_setupClient), qPrintable(m_desktop.why()));
    x().click(Layout::centre(m_setupClient, command1));

    QVERIFY2(m_desktop.waitForWindow(chartCaption, &m_chart, &m_chartClient),
             qPrintable(m_desktop.why()));
    const QRect expected(Layout::MainForm::clientOnScreen, Layout::MainForm::client);
    QVERIFY2(m_chartClient == expected,
             qPrintable(QStringLiteral("the chart window's client area is %1, not %2")
                            .arg(describe(m_chartClient), describe(expected))));
    QVERIFY2(m_desktop.waitForNoWindow(setupCaption), qPrintable(m_desktop.why()));
    m_totalDay = openingTotalDay();
    QVERIFY2(m_desktop.waitForChart(m_chartClient, m_totalDay), qPrintable(m_desktop.why()));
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
    QVERIFY2(m_desktop.waitForChart(m_chartClient, m_totalDay), qPrintable(m_desktop.why()));
}

void TestDesktop::jumpCancelledWithEsc()
{
    QVERIFY2(openJumpDialog(), qPrintable(m_desktop.why()));
    x().key(QStringLiteral("Escape"));
    QVERIFY2(m_desktop.waitForNoWindow(jumpCaption), qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitForChart(m_chartClient, m_totalDay), qPrintable(m_desktop.why()));
}

void TestDesktop::jumpRefusesADateThatIsNone()
{
    QVERIFY2(openJumpDialog(), qPrintable(m_desktop.why()));
    using namespace Layout::Form2;
    m_desktop.fillDate(m_jumpClient, dateFields, {"1981", "9", "ab"});
    x().click(Layout::centre(m_jumpClient, command1));
    QVERIFY2(m_desktop.closeMessage(QStringLiteral("入力ミス")),
             qPrintable(QStringLiteral("expected the message \"入力ミス\" for a day of letters: ") +
                        m_desktop.why()));
    QVERIFY2(x().findWindow(jumpCaption) == m_jump, "the jump dialog should stay open");
    QVERIFY2(m_desktop.waitUntilActive(m_jump, jumpCaption), qPrintable(m_desktop.why()));
}

void TestDesktop::jumpsToADateBeforeTheBirthDate()
{
    const QDate target = birthDate.addDays(-38);
    using namespace Layout::Form2;
    m_desktop.fillDate(m_jumpClient, dateFields, target);
    x().click(Layout::centre(m_jumpClient, command1));
    QVERIFY2(m_desktop.waitForNoWindow(jumpCaption), qPrintable(m_desktop.why()));
    m_totalDay = qint32(birthDate.daysTo(target)) - 20;
    QVERIFY2(m_desktop.waitForChart(m_chartClient, m_totalDay), qPrintable(m_desktop.why()));
}

void TestDesktop::changePersonReturnsToTheSetupWindow()
{
    x().click(Layout::centre(m_chartClient, Layout::MainForm::command3));
    QVERIFY2(m_desktop.waitForWindow(setupCaption, &m_setup, &m_setupClient),
             qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitForNoWindow(chartCaption), qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitUntilActive(m_setup, setupCaption), qPrintable(m_desktop.why()));
}

void TestDesktop::enterRightAfterTheChartOpensEndsTheProgram()
{
    QVERIFY2(m_desktop.pickTheOnlyPerson(m_setup, m_setupClient), qPrintable(m_desktop.why()));
    x().click(Layout::centre(m_setupClient, Layout::Form1::command1));
    QVERIFY2(m_desktop.waitForWindow(chartCaption, &m_chart, &m_chartClient),
             qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitUntilActive(m_chart, chartCaption), qPrintable(m_desktop.why()));
    x().key(QStringLiteral("Return")); // "終了" is the default button

    QProcess &program = m_desktop.program();
    QVERIFY2(program.waitForFinished(waitMs), "the program did not end after Enter");
    const QByteArray said = m_desktop.programOutput();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             qPrintable(QStringLiteral("the program ended with exit code %1:\n%2")
                            .arg(program.exitCode())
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
