// The real program's person register under Xvfb and openbox, driven as a user drives it:
// settings paths that are no register file (a FIFO, a device, a file far too large), and a
// birth date stored under one locale and read under others in later starts.
#include "Layout.h"
#include "Waiting.h"
#include "XDisplay.h"
#include "XTools.h"
#include "register/SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Window = XTools::Window;

namespace {

// A busy two-core machine, a sanitizer build: every wait is for a condition, and long.
constexpr int waitMs = 20000;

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
    XTools &x() { return *m_tools; }
    bool startProgram(const QStringList &arguments, const QString &locale,
                      const QString &configDir);
    void stopProgram();
    bool fail(const QString &why);
    bool waitForWindow(const QString &caption, Window *window, QRect *client);
    bool closeMessage(const QString &caption);
    bool pickTheOnlyPerson();
    void fill(const Layout::Twips &field, const QString &text);
    void registerAnn();
    std::optional<QString> fieldText(const Layout::Twips &field);

    QTemporaryDir m_dir;
    QString m_shotDir;
    std::unique_ptr<XDisplay> m_display;
    std::unique_ptr<XTools> m_tools;
    QProcess m_program;
    Window m_setup = 0;
    QRect m_client;
    QString m_why;
    QString m_localeFile; // the register the locale steps share
};

void TestDesktopRegister::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_shotDir = QStringLiteral(BIORHYTHM_E2E_SHOTS);
    QVERIFY(QDir().mkpath(m_shotDir));
    for (const char *tool : {"xprop", "xwininfo", "xdotool", "xclip", "import"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/setup.sh installs it")
                                .arg(QLatin1String(tool))));
    }
    m_display = std::make_unique<XDisplay>();
    QString error;
    QVERIFY2(m_display->start(m_dir.filePath(QStringLiteral("home")), &error), qPrintable(error));
    m_tools = std::make_unique<XTools>(m_display->environment());
    m_localeFile = m_dir.filePath(QStringLiteral("locales/HTL2DB.conf"));
}

void TestDesktopRegister::cleanup()
{
    if (QTest::currentTestFailed()) {
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            name += QLatin1Char('-') + QString::fromUtf8(QTest::currentDataTag());
        for (QChar &c : name) {
            if (!c.isLetterOrNumber() && c != u'-')
                c = u'_';
        }
        const QString shot = QDir(m_shotDir).filePath(name + QStringLiteral(".png"));
        if (x().saveScreenshot(shot))
            qInfo("The screen at the failure: %s", qPrintable(shot));
        qInfo("The program said:\n%s%s", m_program.readAllStandardOutput().constData(),
              m_program.readAllStandardError().constData());
    }
    stopProgram();
}

bool TestDesktopRegister::startProgram(const QStringList &arguments, const QString &locale,
                                       const QString &configDir)
{
    QProcessEnvironment environment = m_display->environment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // QLocale::system() reads these; the C library need not know the locale.
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=" BIORHYTHM_E2E_LSAN_SUPPRESSIONS));
    for (const char *sanitizer : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(sanitizer))
            environment.insert(QString::fromLatin1(sanitizer), qEnvironmentVariable(sanitizer));
    }
    m_program.setProcessEnvironment(environment);
    m_program.start(QStringLiteral(BIORHYTHM_EXECUTABLE), arguments);
    if (!m_program.waitForStarted(waitMs))
        return fail(m_program.errorString());
    return waitForWindow(setupCaption, &m_setup, &m_client);
}

void TestDesktopRegister::stopProgram()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(waitMs);
    }
    // The next start must not find this one's window.
    Waiting::until(waitMs, [&] { return !x().findWindow(setupCaption); });
}

bool TestDesktopRegister::fail(const QString &why)
{
    m_why = why;
    return false;
}

bool TestDesktopRegister::waitForWindow(const QString &caption, Window *window, QRect *client)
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
    // Keys go to the window that has the focus: wait for the window manager to give it.
    if (!Waiting::until(waitMs, [&] { return x().activeWindow() == *found; }))
        return fail(QStringLiteral("the window \"%1\" never got the focus").arg(caption));
    return true;
}

bool TestDesktopRegister::closeMessage(const QString &caption)
{
    Window box = 0;
    QRect area;
    if (!waitForWindow(caption, &box, &area))
        return false;
    x().key(QStringLiteral("Return"));
    if (!Waiting::until(waitMs, [&] { return !x().findWindow(caption); }))
        return fail(QStringLiteral("the message \"%1\" stayed open").arg(caption));
    return true;
}

bool TestDesktopRegister::pickTheOnlyPerson()
{
    x().click(Layout::rightEnd(m_client, Layout::Form1::combo1));
    std::optional<Window> popup;
    if (!Waiting::until(waitMs, [&] { return (popup = x().popupOf(m_setup)).has_value(); }))
        return fail(QStringLiteral("the name box's list did not open"));
    const auto list = x().clientArea(*popup);
    if (!list)
        return fail(QStringLiteral("the name box's list closed before it was read"));
    x().click(list->center());
    if (!Waiting::until(waitMs, [&] { return !x().popupOf(m_setup); }))
        return fail(QStringLiteral("the name box's list stayed open after the pick"));
    return true;
}

void TestDesktopRegister::fill(const Layout::Twips &field, const QString &text)
{
    x().click(Layout::centre(m_client, field));
    x().key(QStringLiteral("ctrl+a"));
    x().key(QStringLiteral("BackSpace"));
    x().type(text);
}

void TestDesktopRegister::registerAnn()
{
    using namespace Layout::Form1;
    fill(combo1, QStringLiteral("Ann"));
    fill(text1, QStringLiteral("1980"));
    fill(text2, QStringLiteral("2"));
    fill(text3, QStringLiteral("3"));
    x().click(Layout::centre(m_client, command2));
}

std::optional<QString> TestDesktopRegister::fieldText(const Layout::Twips &field)
{
    // Copied through the clipboard as a user copies it. A mark put there first tells the
    // copy from what was there before; an empty field copies nothing and leaves the mark.
    const QByteArray mark = "<nothing copied>";
    const QStringList out{QStringLiteral("-o"), QStringLiteral("-selection"),
                          QStringLiteral("clipboard")};
    QProcess marking;
    marking.setProcessEnvironment(x().environment());
    marking.start(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    marking.write(mark);
    marking.closeWriteChannel();
    marking.waitForFinished(waitMs); // xclip goes on serving the mark in the background
    if (!Waiting::until(waitMs, [&] { return x().run(QStringLiteral("xclip"), out) == mark; }))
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
    QTest::addColumn<QString>("kind");   // SpecialFiles::make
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
    if (SpecialFiles::needsRoot(kind) && ::geteuid() != 0)
        QSKIP("device nodes can only be made by root");
    const QString row = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
    const QString config = row + QStringLiteral("/config");
    QVERIFY(QDir().mkpath(config));
    const QString path = userStore ? config + QStringLiteral("/HTL2DB.conf")
                                   : row + QStringLiteral("/register.conf");
    const QString node = link ? row + QStringLiteral("/node") : path;
    QVERIFY(SpecialFiles::make(node, kind));
    if (link)
        QVERIFY(QFile::link(node, path));
    const QString before = SpecialFiles::fingerprint(path);

    const QStringList arguments =
        userStore ? QStringList() : QStringList{QStringLiteral("--settings"), path};
    QVERIFY2(startProgram(arguments, QStringLiteral("C.UTF-8"), config), qPrintable(m_why));
    QByteArray said;
    Waiting::until(waitMs, [&] {
        said += m_program.readAllStandardError();
        return said.contains('\n');
    });

    registerAnn();
    QVERIFY2(closeMessage(QStringLiteral("登録エラー")), qPrintable(m_why));
    QCOMPARE(SpecialFiles::fingerprint(path), before);
    said += m_program.readAllStandardError();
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
             qPrintable(m_why));
    registerAnn();
    QVERIFY2(closeMessage(QStringLiteral("新規登録完了")), qPrintable(m_why));
    QFile stored(m_localeFile);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray text = stored.readAll();
    // en_US's short format would have written 2/3/1980, which en_GB reads as 2 March.
    QVERIFY2(text.contains("[Born]\n0=\"1980/02/03\"\n"), text.constData());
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
             qPrintable(m_why));
    QVERIFY2(pickTheOnlyPerson(), qPrintable(m_why));
    using namespace Layout::Form1;
    // Leaving the name box fills the fields; each is read through the clipboard.
    QStringList fields;
    for (const Layout::Twips &field : {text1, text2, text3})
        fields << fieldText(field).value_or(QStringLiteral("<no clipboard>"));
    QCOMPARE(fields, QStringList({"1980", "2", "3"}));
}

QTEST_GUILESS_MAIN(TestDesktopRegister)
#include "tst_desktopregister.moc"
