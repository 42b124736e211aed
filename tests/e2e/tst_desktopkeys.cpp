// The real program's keyboard roads under the platform themes its users' desktops load:
// none, gtk3 (which Qt picks on GNOME and Xfce), xdgdesktopportal, KDE Plasma 6's and
// qt6ct's. Each road runs through the three windows from a fresh start, with the keys alone.
// And Qt's own texts in a date field's menu, as a screen reader reads them.
#include "AtSpiBus.h"
#include "DesktopDriver.h"
#include "Waiting.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

using Window = DesktopDriver::Window;

namespace {

constexpr int waitMs = DesktopDriver::waitMs;

const QDate today(2024, 5, 15);
const QDate birthDate(1981, 10, 9); // ChartCurves draws this person's curves

const QString setupCaption = QStringLiteral("バイオリズム [初期設定]");
const QString chartCaption = QStringLiteral("バイオリズム for Hartlume Ver.2.0");
const QString jumpCaption = QStringLiteral("ジャンプ");

// The platform theme plugins a run may load.
const QStringList themePlugins = {
    QStringLiteral("libqgtk3.so"), QStringLiteral("libqxdgdesktopportal.so"),
    QStringLiteral("KDEPlasmaPlatformTheme6.so"), QStringLiteral("libqt6ct.so")};

bool isInstalled(const QString &themePlugin)
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platformthemes/") + themePlugin);
}

qint32 totalDayAround(const QDate &day)
{
    return qint32(birthDate.daysTo(day)) - 20;
}

} // namespace

class TestDesktopKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keyboardRoad_data();
    void keyboardRoad();
    void aDateFieldsMenuIsJapanese();

private:
    XTools &x() { return m_desktop.x(); }
    bool startProgram(const QProcessEnvironment &environment, Window *setup);
    QStringList loadedThemePlugins();
    bool openFieldMenu(Window setup, QStringList *items);

    QTemporaryDir m_dir;
    DesktopDriver m_desktop;
    AtSpiBus m_atSpi;
};

void TestDesktopKeys::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_desktop.startDisplay(m_dir.filePath(QStringLiteral("home"))),
             qPrintable(m_desktop.why()));
    QString why;
    QVERIFY2(m_atSpi.start(x().environment(), &why), qPrintable(why));
}

void TestDesktopKeys::cleanup()
{
    if (QTest::currentTestFailed())
        m_desktop.recordFailure();
    m_desktop.stopProgram();
}

QStringList TestDesktopKeys::loadedThemePlugins()
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(m_desktop.program().processId()));
    QStringList loaded;
    if (!maps.open(QIODevice::ReadOnly))
        return loaded;
    const QByteArray mapped = maps.readAll();
    for (const QString &plugin : themePlugins) {
        if (mapped.contains("/" + plugin.toLatin1() + "\n"))
            loaded << plugin;
    }
    return loaded;
}

bool TestDesktopKeys::startProgram(const QProcessEnvironment &environment, Window *setup)
{
    DesktopDriver::Launch launch;
    // A register of each run's own, empty.
    launch.configDir = m_dir.filePath(QStringLiteral("config-") + QTest::currentTestFunction() +
                                      QLatin1Char('-') + QTest::currentDataTag());
    launch.today = today;
    launch.environment = environment;
    QRect client;
    return QDir().mkpath(launch.configDir) && m_desktop.startProgram(launch) &&
           m_desktop.waitForWindow(setupCaption, setup, &client) &&
           m_desktop.waitUntilActive(*setup, setupCaption);
}

bool TestDesktopKeys::openFieldMenu(Window setup, QStringList *items)
{
    m_atSpi.forgetFocus();
    x().key(QStringLiteral("Menu"));
    if (!Waiting::until(waitMs, [&] { return x().popupOf(setup).has_value(); }))
        return m_desktop.fail(QStringLiteral("the menu key opened no menu in the field"));
    x().key(QStringLiteral("Down"));
    const auto names = m_atSpi.focusedMenuItems(waitMs);
    if (!names)
        return m_desktop.fail(QStringLiteral("no item of the menu took the focus"));
    *items = *names;
    x().key(QStringLiteral("Escape")); // closes the menu alone
    if (!Waiting::until(waitMs, [&] { return !x().popupOf(setup); }))
        return m_desktop.fail(QStringLiteral("Esc left the menu open"));
    return true;
}

void TestDesktopKeys::keyboardRoad_data()
{
    QTest::addColumn<QString>("desktop"); // XDG_CURRENT_DESKTOP
    QTest::addColumn<QString>("theme");   // QT_QPA_PLATFORMTHEME
    QTest::addColumn<QStringList>("plugins");
    QTest::addColumn<QString>("missing"); // why the theme may not be installed

    QTest::newRow("no theme") << QString() << QString() << QStringList() << QString();
    QTest::newRow("GNOME: gtk3") << "GNOME" << QString() << QStringList{"libqgtk3.so"}
                                 << QString();
    // The portal's theme hands on to the one of the desktop beneath it, gtk3 here.
    QTest::newRow("Xfce: xdgdesktopportal")
        << "XFCE"
        << "xdgdesktopportal" << QStringList{"libqgtk3.so", "libqxdgdesktopportal.so"}
        << QString();
    // Plasma's theme, with its own font and the Breeze style.
    QTest::newRow("KDE Plasma 6")
        << "KDE" << QString() << QStringList{"KDEPlasmaPlatformTheme6.so"}
        << "Plasma 6's theme for Qt 6 (plasma-integration) comes with Debian 13 on; Debian "
           "12's is Plasma 5's, for Qt 5";
    // qt6ct at its own defaults: a 12-point font.
    QTest::newRow("qt6ct") << QString() << "qt6ct" << QStringList{"libqt6ct.so"}
                           << "qt6ct is not installed";
}

void TestDesktopKeys::keyboardRoad()
{
    QFETCH(QString, desktop);
    QFETCH(QString, theme);
    QFETCH(QStringList, plugins);
    QFETCH(QString, missing);
    for (const QString &plugin : std::as_const(plugins)) {
        if (!missing.isEmpty() && !isInstalled(plugin))
            QSKIP(qPrintable(missing));
    }

    // A session bus, as on a desktop: the portal's theme asks it for the desktop's settings.
    QProcessEnvironment environment = m_atSpi.programEnvironment(false);
    if (!desktop.isEmpty())
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    if (desktop == QLatin1String("KDE"))
        environment.insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("6"));
    if (!theme.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), theme);
    Window setup = 0;
    QVERIFY2(startProgram(environment, &setup), qPrintable(m_desktop.why()));
    QCOMPARE(loadedThemePlugins(), plugins);

    // The set-up window: the focus starts in the name box.
    QVERIFY2(m_desktop.putOnClipboard(QStringLiteral("山田花子").toUtf8()),
             qPrintable(m_desktop.why()));
    x().key(QStringLiteral("ctrl+v"));
    x().key(QStringLiteral("Tab"));
    x().type(QString::number(birthDate.year()));
    x().key(QStringLiteral("Tab"));
    x().type(QString::number(birthDate.month()));
    x().key(QStringLiteral("Tab"));
    x().type(QString::number(birthDate.day()));

    // Esc does nothing here, and Enter in the day field is "表示". (Had Esc closed the
    // window, the program would have ended and no chart would open.)
    x().key(QStringLiteral("Escape"));
    x().key(QStringLiteral("Return"));
    Window chart = 0;
    QRect chartClient;
    QVERIFY2(m_desktop.waitForWindow(chartCaption, &chart, &chartClient),
             qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitForNoWindow(setupCaption), qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitForChart(chartClient, totalDayAround(today)),
             qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitUntilActive(chart, chartCaption), qPrintable(m_desktop.why()));

    // The chart window, the focus on the chart: Esc does nothing; "ジャンプ" is the last in
    // the focus order, and Enter on a button presses it.
    x().key(QStringLiteral("Escape"));
    x().key(QStringLiteral("shift+Tab"));
    x().key(QStringLiteral("Return"));
    Window jump = 0;
    QRect jumpClient;
    QVERIFY2(m_desktop.waitForWindow(jumpCaption, &jump, &jumpClient), qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitUntilActive(jump, jumpCaption), qPrintable(m_desktop.why()));

    // The jump dialog: day first, Enter is "ジャンプ".
    const QDate target = birthDate.addDays(-38);
    x().type(QString::number(target.day()));
    x().key(QStringLiteral("Tab"));
    x().type(QString::number(target.month()));
    x().key(QStringLiteral("Tab"));
    x().type(QString::number(target.year()));
    x().key(QStringLiteral("Return"));
    QVERIFY2(m_desktop.waitForNoWindow(jumpCaption), qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitForChart(chartClient, totalDayAround(target)),
             qPrintable(m_desktop.why()));

    // Again from "ジャンプ", which kept the focus: Esc is "中止", and the span stays.
    QVERIFY2(m_desktop.waitUntilActive(chart, chartCaption), qPrintable(m_desktop.why()));
    x().key(QStringLiteral("Return"));
    QVERIFY2(m_desktop.waitForWindow(jumpCaption, &jump, &jumpClient), qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitUntilActive(jump, jumpCaption), qPrintable(m_desktop.why()));
    x().type(QStringLiteral("1"));
    x().key(QStringLiteral("Escape"));
    QVERIFY2(m_desktop.waitForNoWindow(jumpCaption), qPrintable(m_desktop.why()));
    QVERIFY2(m_desktop.waitForChart(chartClient, totalDayAround(target)),
             qPrintable(m_desktop.why()));

    // Tab goes round to the chart, where Enter is "終了": the program ends.
    QVERIFY2(m_desktop.waitUntilActive(chart, chartCaption), qPrintable(m_desktop.why()));
    x().key(QStringLiteral("Tab"));
    x().key(QStringLiteral("Return"));
    QProcess &program = m_desktop.program();
    QVERIFY2(program.waitForFinished(waitMs), "the program did not end after Enter on the chart");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             qPrintable(QStringLiteral("the program ended with exit code %1:\n%2")
                            .arg(program.exitCode())
                            .arg(QString::fromLocal8Bit(m_desktop.programOutput()))));
}

void TestDesktopKeys::aDateFieldsMenuIsJapanese()
{
    // The program is killed at the end, not ended: Qt's AT-SPI bridge keeps a copy of each
    // key event until the registry has answered for it, and a copy still waiting when the
    // program ends is a leak to the sanitizers.
    Window setup = 0;
    QVERIFY2(startProgram(m_atSpi.programEnvironment(true), &setup), qPrintable(m_desktop.why()));
    x().key(QStringLiteral("Tab"));
    x().type(QStringLiteral("1981"));
    QStringList items;
    QVERIFY2(openFieldMenu(setup, &items), qPrintable(m_desktop.why()));
    const auto lists = [&items](const char *text) {
        return items.filter(QString::fromUtf8(text)).size() == 1;
    };
    QVERIFY2(lists("元に戻す") && lists("貼り付け"),
             qPrintable(QStringLiteral("the menu holds: ") + items.join(QStringLiteral(" | "))));
    QVERIFY2(x().findWindow(setupCaption) == setup, "Esc in the menu closed the window");
}

QTEST_GUILESS_MAIN(TestDesktopKeys)
#include "tst_desktopkeys.moc"
