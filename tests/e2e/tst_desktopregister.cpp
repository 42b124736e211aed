// The real program's person register under Xvfb and openbox, driven as a user drives it:
// settings paths that are no register file (a FIFO, a device, a file far too large), and a
// birth date stored under one locale and read under others in later starts.
#include "DesktopDriver.h"
#include "Layout.h"
#include "Waiting.h"
#include "register/PathKinds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Window = DesktopDriver::Window;

namespace {

constexpr int waitMs = DesktopDriver::waitMs;

const QString setupCaption = QStringLiteral("バイオリズム [初期設定]");

} // namespace

class TestDesktopRegister : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void aPathThatIsNoRegisterFileIsLeftAlone_data();
    void aPathThatIsNoRegisterFileIsLeftAlone();
    void aBirthDateIsStoredInOneFormUnderEnUs();
    void theBirthDateFillsTheSameFieldsUnderOtherLocales_data();
    void theBirthDateFillsTheSameFieldsUnderOtherLocales();

private:
    XTools &x() { return m_desktop.x(); }
    bool startProgram(const QStringList &arguments, const QString &locale,
                      const QString &configDir);
    void registerAnn();
    std::optional<QString> fieldText(const Layout::Twips &field);

    QTemporaryDir m_dir;
    DesktopDriver m_desktop;
    Window m_setup = 0;
    QRect m_client;
    QString m_localeFile; // the register the locale steps share
};

void TestDesktopRegister::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_desktop.startDisplay(m_dir.filePath(QStringLiteral("home"))),
             qPrintable(m_desktop.why()));
    m_localeFile = m_dir.filePath(QStringLiteral("locales/HTL2DB.conf"));
}

void TestDesktopRegister::cleanup()
{
    if (QTest::currentTestFailed())
        m_desktop.recordFailure();
    m_desktop.stopProgram();
}

// Started afresh, the program shows the set-up window with the focus.
bool TestDesktopRegister::startProgram(const QStringList &arguments, const QString &locale,
                                       const QString &configDir)
{
    DesktopDriver::Launch launch;
    launch.arguments = arguments;
    launch.locale = locale;
    launch.configDir = configDir;
    return m_desktop.startProgram(launch) &&
           m_desktop.waitForWindow(setupCaption, &m_setup, &m_client) &&
           m_desktop.waitUntilActive(m_setup, setupCaption);
}

void TestDesktopRegister::registerAnn()
{
    using namespace Layout::Form1;
    m_desktop.fill(m_client, combo1, QStringLiteral("Ann"));
    m_desktop.fillDate(m_client, dateFields, {"1980", "2", "3"});
    x().click(Layout::centre(m_client, command2));
}

std::optional<QString> TestDesktopRegister::fieldText(const Layout::Twips &field)
{
    // Copied through the clipboard as a user copies it. A mark put there first tells the
    // copy from what was there before; an empty field copies nothing and leaves the mark.
    const QByteArray mark = "<nothing copied>";
    const QStringList out{QStringLiteral("-o"), QStringLiteral("-selection"),
                          QStringLiteral("clipboard")};
    if (!m_desktop.putOnClipboard(mark))
        return std::nullopt;
    x().click(Layout::centre(m_client, field));
    x().key(QStringLiteral("ctrl+a"));
    x().key(QStringLiteral("ctrl+c"));
    std::optional<QByteArray> held;
    Waiting::until(waitMs, [&] {
        held = x().run(QStringLiteral("xclip"), out);
        return held && *held != mark;
    });
    return held ? std::optional<QString>(QString::fromUtf8(*held)) : std::nullopt;
}

// The program starts all the same, says in one line why the register is not used, and
// every register command shows the register's error box; nothing at the path changes.
void TestDesktopRegister::aPathThatIsNoRegisterFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");   // PathKinds::make
    QTest::addColumn<bool>("link");      // the settings path is a link to it
    QTest::addColumn<bool>("userStore"); // else --settings
    QTest::newRow("fifo, --settings") << "fifo" << false << false;
    QTest::newRow("link to a fifo, the user's store") << "fifo" << true << true;
    QTest::newRow("null device, the user's store") << "char 1,3" << false << true;
    QTest::newRow("link to the zero device, --settings") << "char 1,5" << true << false;
    QTest::newRow("file of 65 MiB, --settings") << "file of 68157440 bytes" << false << false;
}

void TestDesktopRegister::aPathThatIsNoRegisterFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(bool, link);
    QFETCH(bool, userStore);
    if (const QString why = PathKinds::whyNot(kind); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString row = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
    const QString config = row + QStringLiteral("/config");
    QVERIFY(QDir().mkpath(config));
    const QString path = userStore ? config + QStringLiteral("/HTL2DB.conf")
                                   : row + QStringLiteral("/register.conf");
    const QString node = link ? row + QStringLiteral("/node") : path;
    QVERIFY(PathKinds::make(node, kind));
    if (link)
        QVERIFY(QFile::link(node, path));
    const QString before = PathKinds::fingerprint(path);

    const QStringList arguments =
        userStore ? QStringList() : QStringList{QStringLiteral("--settings"), path};
    QVERIFY2(startProgram(arguments, QStringLiteral("C.UTF-8"), config),
             qPrintable(m_desktop.why()));
    QByteArray said;
    Waiting::until(waitMs, [&] {
        said += m_desktop.program().readAllStandardError();
        return said.contains('\n');
    });

    registerAnn();
    QVERIFY2(m_desktop.closeMessage(QStringLiteral("登録エラー")), qPrintable(m_desktop.why()));
    QCOMPARE(PathKinds::fingerprint(path), before);
    said += m_desktop.program().readAllStandardError();
    QVERIFY2(
        said.startsWith("biorhythm: the person register is not used: " + QFile::encodeName(path)) &&
            said.count('\n') == 1 && said.endsWith('\n'),
        said.constData());
}

void TestDesktopRegister::aBirthDateIsStoredInOneFormUnderEnUs()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_localeFile).absolutePath()));
    QVERIFY2(startProgram({QStringLiteral("--settings"), m_localeFile},
                          QStringLiteral("en_US.UTF-8"), m_dir.filePath(QStringLiteral("config"))),
             qPrintable(m_desktop.why()));
    registerAnn();
    QVERIFY2(m_desktop.closeMessage(QStringLiteral("新規登録完了")), qPrintable(m_desktop.why()));
    QFile stored(m_localeFile);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray text = stored.readAll();
    // en_US's short format would have written 2/3/1980, which en_GB reads as 2 March.
    QVERIFY2(text.contains("[Born]\n0=1980/02/03\n"), text.constData());
}

// Started again under another locale, the program fills the fields with the same date.
void TestDesktopRegister::theBirthDateFillsTheSameFieldsUnderOtherLocales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_GB") << "en_GB.UTF-8";
    QTest::newRow("ja_JP") << "ja_JP.UTF-8";
    QTest::newRow("en_US again") << "en_US.UTF-8";
}

void TestDesktopRegister::theBirthDateFillsTheSameFieldsUnderOtherLocales()
{
    QFETCH(QString, locale);
    if (!QFile::exists(m_localeFile))
        QSKIP("the step that stores the birth date did not run");
    QVERIFY2(startProgram({QStringLiteral("--settings"), m_localeFile}, locale,
                          m_dir.filePath(QStringLiteral("config"))),
             qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.pickTheOnlyPerson(m_setup, m_client), qPrintable(m_desktop.why()));
    using namespace Layout::Form1;
    // Leaving the name box fills the fields; each is read through the clipboard.
    QStringList fields;
    for (const Layout::Twips &field : dateFields)
        fields << fieldText(field).value_or(QStringLiteral("<no clipboard>"));
    QCOMPARE(fields, QStringList({"1980", "2", "3"}));
}

QTEST_GUILESS_MAIN(TestDesktopRegister)
#include "tst_desktopregister.moc"
