#include "DesktopDriver.h"

#include "ChartCurves.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

DesktopDriver::~DesktopDriver()
{
    killProgram();
}

void DesktopDriver::killProgram()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(waitMs);
    }
}

bool DesktopDriver::checkTools()
{
    for (const char *tool : {"xprop", "xwininfo", "xdotool", "xclip", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return fail(QStringLiteral("%1 is missing: scripts/setup.sh installs it")
                            .arg(QLatin1String(tool)));
    }
    return true;
}

bool DesktopDriver::startDisplay(const QString &homeDir)
{
    if (!checkTools())
        return false;
    // A folder of each test's own: one test's start does not sweep away another's shots.
    m_shotDir = QStringLiteral(BIORHYTHM_E2E_SHOTS "/") + QCoreApplication::applicationName();
    QDir(m_shotDir).removeRecursively();
    if (!QDir().mkpath(m_shotDir))
        return fail(QStringLiteral("cannot make the screenshot folder ") + m_shotDir);
    m_display = std::make_unique<XDisplay>();
    if (!m_display->start(homeDir, &m_why))
        return false;
    m_tools = std::make_unique<XTools>(m_display->environment());
    return true;
}

QProcessEnvironment DesktopDriver::environmentFor(const Launch &launch) const
{
    QProcessEnvironment environment = m_display->environment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), launch.configDir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // QLocale::system() reads these; the C library need not know the locale.
    environment.insert(QStringLiteral("LANG"), launch.locale);
    environment.insert(QStringLiteral("LC_ALL"), launch.locale);
    environment.insert(launch.environment);
    QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    if (launch.today.isValid()) {
        // Today is fixed; the clock runs on from it, and the event loop's timers keep the
        // real monotonic clock.
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAKETIME_LIBRARY));
        environment.insert(QStringLiteral("FAKETIME"),
                           QStringLiteral("@%1 12:00:00").arg(launch.today.toString(Qt::ISODate)));
        environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        // A sanitizer build wants its runtime first; the preloaded clock comes before it.
        if (!asan.isEmpty())
            asan += QLatin1Char(':');
        asan += QStringLiteral("verify_asan_link_order=0");
    }
    if (!asan.isEmpty())
        environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
    if (qEnvironmentVariableIsSet("UBSAN_OPTIONS"))
        environment.insert(QStringLiteral("UBSAN_OPTIONS"), qEnvironmentVariable("UBSAN_OPTIONS"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=" BIORHYTHM_E2E_LSAN_SUPPRESSIONS));
    return environment;
}

bool DesktopDriver::startProgram(const Launch &launch)
{
    if (launch.today.isValid() && !QFile::exists(QStringLiteral(FAKETIME_LIBRARY)))
        return fail(
            QStringLiteral(FAKETIME_LIBRARY " is missing: scripts/setup.sh installs libfaketime"));
    m_shownTotalDay.reset();
    m_program.setProcessEnvironment(environmentFor(launch));
    m_program.start(QStringLiteral(BIORHYTHM_EXECUTABLE), launch.arguments);
    if (!m_program.waitForStarted(waitMs))
        return fail(m_program.errorString());
    return true;
}

void DesktopDriver::stopProgram()
{
    killProgram();
    if (m_tools)
        Waiting::until(waitMs, [&] { return x().clientWindows().isEmpty(); });
}

bool DesktopDriver::fail(const QString &why)
{
    m_why = why;
    return false;
}

std::optional<QString> DesktopDriver::programEnded()
{
    if (m_program.state() != QProcess::NotRunning)
        return std::nullopt;
    return QStringLiteral("the program ended (exit code %1)").arg(m_program.exitCode());
}

bool DesktopDriver::waitForWindow(const QString &caption, Window *window, QRect *client)
{
    // A step that cannot hold any more fails at once: no window comes from a program that
    // has ended, and a window of another caption (a message box) came instead.
    const QList<Window> before = x().clientWindows();
    std::optional<Window> found;
    std::optional<QString> instead;
    const bool appeared = Waiting::until(waitMs, [&] {
        found = x().findWindow(caption);
        if (found)
            return true;
        instead = programEnded();
        for (const Window other : x().clientWindows()) {
            // Named as it maps, or not yet, or the one awaited just now.
            const QString name = before.contains(other) ? QString() : x().windowName(other);
            if (!instead && !name.isEmpty() && name != caption)
                instead = QStringLiteral("the window \"%1\" appeared").arg(name);
        }
        return instead.has_value();
    });
    if (!appeared || !found)
        return fail(QStringLiteral("no window captioned \"%1\" appeared").arg(caption) +
                    (instead ? QStringLiteral(": ") + *instead : QString()));
    *window = *found;
    const auto area = x().clientArea(*found);
    if (!area)
        return fail(
            QStringLiteral("the window \"%1\" went before its place was read").arg(caption));
    *client = *area;
    return true;
}

bool DesktopDriver::waitForNoWindow(const QString &caption)
{
    if (!Waiting::until(waitMs, [&] { return !x().findWindow(caption); }))
        return fail(QStringLiteral("the window \"%1\" is still there").arg(caption));
    return true;
}

bool DesktopDriver::waitUntilActive(Window window, const QString &caption)
{
    std::optional<QString> gone;
    const bool active = Waiting::until(waitMs, [&] {
        if (x().activeWindow() == window)
            return true;
        gone = programEnded();
        if (!gone && !x().clientWindows().contains(window))
            gone = QStringLiteral("the window went");
        return gone.has_value();
    });
    if (!active || gone)
        return fail(QStringLiteral("the window \"%1\" never got the focus").arg(caption) +
                    (gone ? QStringLiteral(": ") + *gone : QString()));
    return true;
}

bool DesktopDriver::closeMessage(const QString &caption)
{
    Window box = 0;
    QRect area;
    if (!waitForWindow(caption, &box, &area) || !waitUntilActive(box, caption))
        return false;
    x().key(QStringLiteral("Return"));
    return waitForNoWindow(caption);
}

bool DesktopDriver::pickTheOnlyPerson(Window setup, const QRect &setupClient)
{
    x().click(Layout::rightEnd(setupClient, Layout::Form1::combo1));
    std::optional<Window> popup;
    if (!Waiting::until(waitMs, [&] { return (popup = x().popupOf(setup)).has_value(); }))
        return fail(QStringLiteral("the name box's list did not open"));
    const auto list = x().clientArea(*popup);
    if (!list)
        return fail(QStringLiteral("the name box's list closed before it was read"));
    x().click(list->center());
    if (!Waiting::until(waitMs, [&] { return !x().popupOf(setup); }))
        return fail(QStringLiteral("the name box's list stayed open after the pick"));
    return true;
}

void DesktopDriver::fill(const QRect &client, const Layout::Twips &field, const QString &text)
{
    x().click(Layout::centre(client, field));
    x().key(QStringLiteral("ctrl+a"));
    x().key(QStringLiteral("BackSpace"));
    x().type(text);
}

void DesktopDriver::fillDate(const QRect &client, const std::array<Layout::Twips, 3> &fields,
                             const QStringList &yearMonthDay)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        fill(client, fields[i], yearMonthDay.value(qsizetype(i)));
}

void DesktopDriver::fillDate(const QRect &client, const std::array<Layout::Twips, 3> &fields,
                             const QDate &date)
{
    fillDate(
        client, fields,
        {QString::number(date.year()), QString::number(date.month()), QString::number(date.day())});
}

bool DesktopDriver::putOnClipboard(const QByteArray &bytes)
{
    const QStringList clipboard{QStringLiteral("-selection"), QStringLiteral("clipboard")};
    QProcess offering;
    offering.setProcessEnvironment(x().environment());
    offering.start(QStringLiteral("xclip"), clipboard);
    offering.write(bytes);
    offering.closeWriteChannel();
    offering.waitForFinished(waitMs);
    const bool offered = Waiting::until(waitMs, [&] {
        return x().run(QStringLiteral("xclip"), QStringList{QStringLiteral("-o")} + clipboard) ==
               bytes;
    });
    return offered || fail(QStringLiteral("xclip did not take the clipboard"));
}

QByteArray DesktopDriver::programOutput()
{
    return m_program.readAllStandardOutput() + m_program.readAllStandardError();
}

QString DesktopDriver::stepName()
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromUtf8(QTest::currentDataTag());
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != u'-')
            c = u'_';
    }
    return name;
}

QString DesktopDriver::recordFailure()
{
    const QString step = stepName();
    const QString shot = QDir(m_shotDir).filePath(step + QStringLiteral(".png"));
    if (m_tools && x().saveScreenshot(shot))
        qInfo("The screen at the failure: %s", qPrintable(shot));
    qInfo("The program said:\n%s", programOutput().constData());
    return step;
}

std::optional<QString> DesktopDriver::otherSpanShown(const QImage &picture, qint32 totalDay) const
{
    // A whole chart of another span stays as it is: the step cannot hold. The span shown
    // before the step is still on the screen until the chart is drawn anew, and a chart half
    // drawn is no span's.
    constexpr int reach = 400; // days either way, as far as a key or a jump goes wrong
    for (qint32 day = totalDay - reach; day <= totalDay + reach; ++day) {
        if (day != totalDay && day != m_shownTotalDay &&
            ChartCurves(day).mismatches(picture).isEmpty())
            return QStringLiteral("it shows the span %1 days after the birth date").arg(day);
    }
    return std::nullopt;
}

bool DesktopDriver::waitForChart(const QRect &chartClient, qint32 totalDay)
{
    const ChartCurves expected(totalDay);
    const QRect picture(chartClient.topLeft() +
                            QPoint(0, Layout::MainForm::picture1.top / Layout::twipsPerPixel),
                        QSize(ChartCurves::width, ChartCurves::height));
    QStringList problems;
    std::optional<QString> cannotHold;
    const bool drawn = Waiting::until(waitMs, [&] {
        QString error;
        const QImage screen = x().grabScreen(&error);
        problems = screen.isNull() ? QStringList{error} : expected.mismatches(screen.copy(picture));
        if (problems.isEmpty())
            return true;
        cannotHold = programEnded();
        if (!cannotHold && !screen.isNull())
            cannotHold = otherSpanShown(screen.copy(picture), totalDay);
        return cannotHold.has_value();
    });
    if (cannotHold)
        problems.prepend(*cannotHold);
    if (drawn && !cannotHold)
        m_shownTotalDay = totalDay;
    return (drawn && !cannotHold) ||
           fail(QStringLiteral("the chart does not show the span %1 days after the birth "
                               "date:\n  ")
                    .arg(totalDay) +
                problems.mid(0, 8).join(QStringLiteral("\n  ")));
}
