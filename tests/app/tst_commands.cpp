#include "app/Commands.h"
#include "app/Version.h"
#include "chart/ChartPicture.h"
#include "chart/Cycles.h"
#include "chart/UiFont.h"
#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <numbers>

Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// One run of the command against a fixed today, with its output caught.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes;
};

Run run(const QStringList &arguments, QDate today = QDate(2026, 12, 20))
{
    const FixedClock clock(today);
    const Calendar calendar(clock, QLocale::c());
    Run result;
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const CommandLine commandLine(QStringList{QStringLiteral("biorhythm")} + arguments);
    result.exitCode = Commands::run(commandLine, calendar, out, err);
    result.outBytes = out.data();
    result.out = QString::fromUtf8(out.data());
    result.err = QString::fromUtf8(err.data());
    return result;
}

// The events of a calendar file, each a map of its unfolded lines' names (with their
// parameters) to their values.
QList<QMap<QByteArray, QString>> icsEvents(const QByteArray &text)
{
    QList<QMap<QByteArray, QString>> events;
    for (const QByteArray &line : QByteArray(text).replace("\r\n ", "").split('\n')) {
        const QByteArray content = line.chopped(line.endsWith('\r') ? 1 : 0);
        if (content == "BEGIN:VEVENT")
            events.append(QMap<QByteArray, QString>());
        else if (!events.isEmpty() && content.contains(':') && content != "END:VEVENT")
            events.last().insert(content.left(content.indexOf(':')),
                                 QString::fromUtf8(content.mid(content.indexOf(':') + 1)));
    }
    return events;
}

QStringList lines(const QString &text)
{
    QStringList split = text.split(QLatin1Char('\n'));
    if (!split.isEmpty() && split.constLast().isEmpty())
        split.removeLast();
    return split;
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        UiFont::installSubstitutions();
    }

    void action_data()
    {
        using Action = CommandLine::Action;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::newRow("no arguments: the windows") << QStringList() << Action::Windows;
        QTest::newRow("settings file: the windows")
            << QStringList{"--settings", "x.ini"} << Action::Windows;
        QTest::newRow("render") << QStringList{"--render", "x.png"} << Action::Render;
        QTest::newRow("render=") << QStringList{"--render=x.png"} << Action::Render;
        QTest::newRow("a render option alone")
            << QStringList{"--born", "1981-10-09"} << Action::Render;
        QTest::newRow("help") << QStringList{"--help"} << Action::Help;
        QTest::newRow("-h") << QStringList{"-h"} << Action::Help;
        QTest::newRow("help after a bad argument")
            << QStringList{"--bogus", "--help"} << Action::Help;
        QTest::newRow("version after settings")
            << QStringList{"--settings", "x.ini", "--version"} << Action::Version;
        QTest::newRow("-v") << QStringList{"-v"} << Action::Version;
        QTest::newRow("Qt's -reverse is no -v") << QStringList{"-reverse"} << Action::Windows;
        QTest::newRow("help-all") << QStringList{"--help-all"} << Action::HelpWithQtOptions;
    }
    void action()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QCOMPARE(CommandLine(QStringList{QStringLiteral("biorhythm")} + arguments).action(),
                 action);
        // argv as the system hands it over reads the same.
        QList<QByteArray> bytes{"biorhythm"};
        for (const QString &argument : arguments)
            bytes << argument.toLocal8Bit();
        QList<char *> argv;
        for (QByteArray &b : bytes)
            argv << b.data();
        QCOMPARE(CommandLine(CommandLine::arguments(int(argv.size()), argv.data())).action(),
                 action);
    }

    void windowsOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("settingsFile");
        QTest::addColumn<QString>("errorMentions");
        QTest::newRow("none") << QStringList() << QString() << QString();
        QTest::newRow("settings") << QStringList{"--settings", "x.ini"} << "x.ini" << QString();
        QTest::newRow("settings=") << QStringList{"--settings=y.ini"} << "y.ini" << QString();
        QTest::newRow("no file") << QStringList{"--settings"} << QString() << "--settings";
        QTest::newRow("empty file") << QStringList{"--settings="} << QString() << "--settings";
        QTest::newRow("unknown") << QStringList{"--colour"} << QString() << "--colour";
        QTest::newRow("unknown short") << QStringList{"-q"} << QString() << "-q";
        QTest::newRow("stray") << QStringList{"extra"} << QString() << "extra";
        QTest::newRow("-settings") << QStringList{"-settings", "z.ini"} << "z.ini" << QString();
        QTest::newRow("given twice: the last")
            << QStringList{"--settings", "a.ini", "--settings", "b.ini"} << "b.ini" << QString();
        QTest::newRow("-- alone") << QStringList{"--"} << QString() << QString();
        QTest::newRow("an option after --")
            << QStringList{"--", "--settings", "x.ini"} << QString() << "--settings";
        // Qt's own options are QApplication's to take out of argv: what it leaves is refused.
        QTest::newRow("-style without its value") << QStringList{"-style"} << QString() << "-style";
        QTest::newRow("a value for -reverse")
            << QStringList{"-reverse=yes"} << QString() << "-reverse=yes";
    }
    void windowsOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, settingsFile);
        QFETCH(QString, errorMentions);
        const CommandLine commandLine(QStringList{QStringLiteral("biorhythm")} + arguments);
        QCOMPARE(commandLine.action(), CommandLine::Action::Windows);
        QCOMPARE(commandLine.settingsFile().value_or(QString()), settingsFile);
        QCOMPARE(commandLine.error().isEmpty(), errorMentions.isEmpty());
        QVERIFY2(commandLine.error().contains(errorMentions), qPrintable(commandLine.error()));
    }

    // The windows read the arguments that QApplication left, by their places in the line.
    void forWindows_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the program's name, place 0
        QTest::addColumn<QList<qsizetype>>("inexact");
        QTest::addColumn<QList<qsizetype>>("kept");
        QTest::addColumn<QString>("settingsFile");
        QTest::addColumn<QString>("errorMentions");
        const QStringList styled{"-style", "fusion", "--settings", "x.ini"};
        QTest::newRow("-style fusion taken")
            << styled << QList<qsizetype>() << QList<qsizetype>{0, 3, 4} << "x.ini" << QString();
        QTest::newRow("everything but the name taken")
            << styled << QList<qsizetype>() << QList<qsizetype>{0} << QString() << QString();
        QTest::newRow("a value left") << styled << QList<qsizetype>()
                                      << QList<qsizetype>{0, 2, 3, 4} << QString() << "fusion";
        QTest::newRow("--settings taken as -stylesheet's value, --values left")
            << QStringList{"-stylesheet", "--settings", "--values"} << QList<qsizetype>()
            << QList<qsizetype>{0, 3} << QString() << "--values";
        // Whether a file name's bytes are UTF-8 goes with its argument, wherever it moves.
        QTest::newRow("a file name not in UTF-8, moved")
            << styled << QList<qsizetype>{4} << QList<qsizetype>{0, 3, 4} << QString() << "UTF-8";
        QTest::newRow("a value not in UTF-8, taken")
            << styled << QList<qsizetype>{2} << QList<qsizetype>{0, 3, 4} << "x.ini" << QString();
    }
    void forWindows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QList<qsizetype>, inexact);
        QFETCH(QList<qsizetype>, kept);
        QFETCH(QString, settingsFile);
        QFETCH(QString, errorMentions);
        const CommandLine whole(QStringList{QStringLiteral("biorhythm")} + arguments, inexact);
        const CommandLine commandLine = whole.forWindows(kept);
        QCOMPARE(commandLine.action(), CommandLine::Action::Windows);
        QCOMPARE(commandLine.settingsFile().value_or(QString()), settingsFile);
        QCOMPARE(commandLine.error().isEmpty(), errorMentions.isEmpty());
        QVERIFY2(commandLine.error().contains(errorMentions), qPrintable(commandLine.error()));
    }

    void helpAndVersion()
    {
        const Run help = run({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.err.isEmpty());
        for (const char *mentioned :
             {"--render FILE", "--name NAME", "--born YYYY-MM-DD", "--date YYYY-MM-DD", "--scale N",
              "--settings FILE", "--version", "--ics FILE", "--captions"})
            QVERIFY2(help.out.contains(QLatin1String(mentioned)), mentioned);
        // Help wins over anything else on the line, even a bad argument.
        QCOMPARE(run({"--render", "x.png", "--bogus", "-h"}).exitCode, 0);

        // Qt's own options only with --help-all.
        QVERIFY(!help.out.contains(QStringLiteral("--style")));
        const Run helpAll = run({"--help-all"});
        QCOMPARE(helpAll.exitCode, 0);
        for (const char *mentioned : {"--render <FILE>", "--style <style>", "--reverse"})
            QVERIFY2(helpAll.out.contains(QLatin1String(mentioned)), mentioned);

        const Run version = run({"--version"});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out,
                 QStringLiteral("biorhythm %1\n").arg(QLatin1String(BIORHYTHM_VERSION)));
    }

    void rendersPng_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::newRow("scale 1") << QStringList() << QSize(617, 161);
        QTest::newRow("scale 2") << QStringList{"--scale", "2"} << QSize(1234, 322);
        QTest::newRow("scale=3") << QStringList{"--scale=3"} << QSize(1851, 483);
    }
    void rendersPng()
    {
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        const QString file =
            m_dir.filePath(QStringLiteral("chart-%1.png").arg(QTest::currentDataTag()));
        const Run result = run(QStringList{"--render", file, "--name", "山田", "--born",
                                           "1981-10-09", "--date", "1998-12-29"} +
                               options);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.isEmpty());
        // The year-end example: day line 20 is the chosen date, day line 1 19 days before.
        QCOMPARE(lines(result.out),
                 (QStringList{
                     QStringLiteral("1998年12月10日～1月17日の 山田 さんのバイオリズムです。"),
                     QStringLiteral("1981年10月9日生まれ。現在 16508日生きています。"),
                     QStringLiteral("今日は2026年12月20日です。"),
                 }));
        QImage image(file);
        QCOMPARE(image.size(), size);
        // Black background, white axis through the middle row of the picture.
        QCOMPARE(image.pixel(2, 2) & 0xFFFFFF, 0u);
        const int axisRow = int(80.1 * size.height() / 161);
        int white = 0;
        for (int x = 0; x < image.width(); ++x)
            white += (image.pixel(x, axisRow) & 0xFFFFFF) == 0xFFFFFF;
        QVERIFY(white > image.width() * 9 / 10);
    }

    // --captions: the page the chart window saves, with the caption lines and the legend
    // above the chart, on white.
    void rendersTheCaptionedPicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::newRow("png") << "page.png" << QStringList() << QSize(617, 217);
        QTest::newRow("png, scale 2")
            << "page2.png" << QStringList{"--scale", "2"} << QSize(1234, 434);
        QTest::newRow("svg") << "page.svg" << QStringList() << QSize(617, 217);
    }
    void rendersTheCaptionedPicture()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        const QString path = m_dir.filePath(file);
        const Run result = run(QStringList{"--render", path, "--captions", "--name", "山田",
                                           "--born", "1981-10-09", "--date", "1998-12-29"} +
                               options);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(lines(result.out).size(), 3); // the caption lines, as without --captions
        QImage image;
        if (file.endsWith(u".svg")) {
            QSvgRenderer svg(path);
            QCOMPARE(svg.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(size)));
            image = QImage(size, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            svg.render(&painter);
        } else {
            image = QImage(path);
        }
        QCOMPARE(image.size(), size);
        const int scale = size.width() / 617;
        QCOMPARE(image.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);            // the paper
        QCOMPARE(image.pixel(2 * scale, 100 * scale) & 0xFFFFFF, 0u); // the chart
        QCOMPARE(image.pixel(10 * scale, 43 * scale) & 0xFFFFFF, 0u); // a legend box
        // The white axis across the chart (an SVG renderer smooths it over two rows).
        int light = 0;
        for (int row = int((56 + 80.1) * scale) - 1; row <= int((56 + 80.1) * scale) + 1; ++row) {
            int inRow = 0;
            for (int x = 0; x < image.width(); ++x)
                inRow += qGray(image.pixel(x, row)) >= 128;
            light = qMax(light, inRow);
        }
        QVERIFY2(light > image.width() * 9 / 10, qPrintable(QString::number(light)));
    }

    // Three caption lines, whatever the name holds: its controls are shown as the error
    // messages show them.
    void captionsAreThreeLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line feed") << "a\nb"
                                   << "a\\nb";
        QTest::newRow("carriage return") << "a\rb"
                                         << "a\\u000db";
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\\u2028b";
        QTest::newRow("next line") << QStringLiteral("a\u0085b") << "a\\u0085b";
        QTest::newRow("tab") << "a\tb"
                             << "a\\tb";
    }
    void captionsAreThreeLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const Run result = run({"--render", m_dir.filePath(QStringLiteral("captions.png")),
                                "--name", name, "--born", "1981-10-09", "--date", "1998-12-29"});
        QCOMPARE(result.exitCode, 0);
        const QStringList captions = lines(result.out);
        QCOMPARE(captions.size(), 3);
        QCOMPARE(
            captions.at(0),
            QStringLiteral("1998年12月10日～1月17日の %1 さんのバイオリズムです。").arg(shown));
        QVERIFY(!result.out.contains(u'\r') && !result.out.contains(QChar(0x2028)));
    }

    void rendersSvg()
    {
        const QString file = m_dir.filePath(QStringLiteral("chart.SVG"));
        const Run result = run({"--render", file, "--name=", "--born=2026-12-20", "--scale", "2"});
        QCOMPARE(result.exitCode, 0);
        const QStringList captions = lines(result.out);
        QCOMPARE(captions.size(), 3);
        // Centred on today, which is the birth date; the name is empty.
        QCOMPARE(captions.at(0),
                 QStringLiteral("2026年12月1日～1月8日の  さんのバイオリズムです。"));
        QCOMPARE(captions.at(1), QStringLiteral("2026年12月20日生まれ。現在 0日生きています。"));

        QSvgRenderer svg(file);
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBoxF(), QRectF(0, 0, 617, 161));
        QFile text(file);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QByteArray content = text.readAll();
        QVERIFY(content.contains("width=\"326.496mm\"")); // 1234 pixels at 96 dpi
        QVERIFY(content.contains(">31</text>"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("mentions");
        const QString png = QStringLiteral("refused.png");
        const QStringList base{"--render", png, "--name", "x"};
        QTest::newRow("unknown option")
            << (base + QStringList{"--born", "1981-10-09", "--colour", "red"}) << "--colour";
        QTest::newRow("stray argument")
            << (base + QStringList{"--born", "1981-10-09", "extra"}) << "extra";
        QTest::newRow("missing value") << (base + QStringList{"--born"}) << "--born";
        QTest::newRow("no birth date") << base << "--born";
        QTest::newRow("no name") << QStringList{"--render", png, "--born", "1981-10-09"}
                                 << "--name";
        QTest::newRow("no file") << QStringList{"--name", "x", "--born", "1981-10-09"}
                                 << "--render";
        QTest::newRow("twice") << (base + QStringList{"--born", "1981-10-09", "--name", "y"})
                               << "--name";
        QTest::newRow("slashes") << (base + QStringList{"--born", "1981/10/09"}) << "1981/10/09";
        QTest::newRow("line break after the date")
            << (base + QStringList{"--born", "1981-10-09\n"}) << "--born";
        QTest::newRow("text after the date")
            << (base + QStringList{"--born", "1981-10-09", "--date", "1998-12-29T12:00"})
            << "1998-12-29T12:00";
        QTest::newRow("settings with render")
            << (base + QStringList{"--born", "1981-10-09", "--settings", "x.ini"}) << "--settings";
        QTest::newRow("no such month")
            << (base + QStringList{"--born", "1981-13-01"}) << "1981-13-01";
        QTest::newRow("30 February")
            << (base + QStringList{"--born", "2000-02-30"}) << "2000-02-30";
        QTest::newRow("before the calendar")
            << (base + QStringList{"--born", "0099-12-31"}) << "0099-12-31";
        QTest::newRow("not a date")
            << (base + QStringList{"--born", "1981-10-09", "--date", "tomorrow"}) << "tomorrow";
        QTest::newRow("born tomorrow")
            << (base + QStringList{"--born", "2026-12-21"}) << "2026-12-21";
        QTest::newRow("scale 0") << (base + QStringList{"--born", "1981-10-09", "--scale", "0"})
                                 << "--scale";
        QTest::newRow("scale 9") << (base + QStringList{"--born", "1981-10-09", "--scale", "9"})
                                 << "--scale";
        QTest::newRow("scale 1.5")
            << (base + QStringList{"--born", "1981-10-09", "--scale", "1.5"}) << "--scale";
        QTest::newRow("jpeg") << QStringList{"--render", "x.jpg",  "--name",
                                             "x",        "--born", "1981-10-09"}
                              << "x.jpg";
        QTest::newRow("no extension")
            << QStringList{"--render", "chart", "--name", "x", "--born", "1981-10-09"} << ".png";
        QTest::newRow("span past 9999")
            << (base + QStringList{"--born", "1981-10-09", "--date", "9999-12-31"}) << "9999-12-31";
        QTest::newRow("span before 100")
            << (base + QStringList{"--born", "0100-01-01", "--date", "0100-01-15"}) << "0100-01-15";
        QTest::newRow("a picture format --render does not write")
            << (base + QStringList{"--born", "1981-10-09", "--format", "jpg"}) << "jpg";
        QTest::newRow("a format the extension contradicts")
            << (base + QStringList{"--born", "1981-10-09", "--format", "svg"}) << "svg";
        QTest::newRow("a value for --captions")
            << (base + QStringList{"--born", "1981-10-09", "--captions=yes"}) << "--captions";
        QTest::newRow("days with render")
            << (base + QStringList{"--born", "1981-10-09", "--days", "3"}) << "--days";
        QTest::newRow("a Qt option with render")
            << (base + QStringList{"--born", "1981-10-09", "-style", "fusion"}) << "'-style'";
        QTest::newRow("an option after --")
            << (base + QStringList{"--born", "1981-10-09", "--", "--scale", "2"}) << "'--scale'";

        const QStringList values{"--values", "--name", "x", "--born", "1981-10-09"};
        QTest::newRow("values with render")
            << (values + QStringList{"--render", png}) << "--render";
        QTest::newRow("values with scale") << (values + QStringList{"--scale", "2"}) << "--scale";
        // A command runs offscreen whatever the line says: Qt never sees it.
        QTest::newRow("a Qt platform with values")
            << (values + QStringList{"-platform", "xcb"}) << "'-platform'";
        QTest::newRow("values with captions")
            << (values + QStringList{"--captions"}) << "--captions";
        QTest::newRow("a value for --values")
            << QStringList{"--values=3", "--name", "x", "--born", "1981-10-09"} << "--values";
        QTest::newRow("values without a name")
            << QStringList{"--values", "--born", "1981-10-09"} << "--name";
        QTest::newRow("no days") << (values + QStringList{"--days", "0"}) << "--days";
        QTest::newRow("days past the calendar's length")
            << (values + QStringList{"--days", "3615901"}) << "--days";
        QTest::newRow("days past 9999")
            << (values + QStringList{"--date", "9999-01-01", "--days", "400"}) << "400 days";
        QTest::newRow("values born tomorrow")
            << QStringList{"--values", "--name", "x", "--born", "2026-12-21"} << "2026-12-21";
        QTest::newRow("a table format --values does not write")
            << (values + QStringList{"--format", "png"}) << "png";

        const QString ics = QStringLiteral("refused.ics");
        const QStringList icsBase{"--ics", ics, "--name", "x", "--born", "1981-10-09"};
        QTest::newRow("ics with values") << (icsBase + QStringList{"--values"}) << "--values";
        QTest::newRow("ics with render") << (icsBase + QStringList{"--render", png}) << "--render";
        QTest::newRow("ics with a format")
            << (icsBase + QStringList{"--format", "csv"}) << "--format";
        QTest::newRow("ics with scale") << (icsBase + QStringList{"--scale", "2"}) << "--scale";
        QTest::newRow("ics with captions") << (icsBase + QStringList{"--captions"}) << "--captions";
        QTest::newRow("ics without a file")
            << QStringList{"--name", "x", "--born", "1981-10-09", "--ics"} << "--ics";
        QTest::newRow("ics without a name")
            << QStringList{"--ics", ics, "--born", "1981-10-09"} << "--name";
        QTest::newRow("ics without a birth date")
            << QStringList{"--ics", ics, "--name", "x"} << "--born";
        QTest::newRow("ics born tomorrow")
            << QStringList{"--ics", ics, "--name", "x", "--born", "2026-12-21"} << "2026-12-21";
        QTest::newRow("ics no days") << (icsBase + QStringList{"--days", "0"}) << "--days";
        QTest::newRow("ics days past 9999")
            << (icsBase + QStringList{"--date", "9999-12-01", "--days", "32"}) << "32 days";
        for (const char *time : {"24:00", "9:00", "09:60", "09:00:00", "0900", "", "09:0x"})
            QTest::newRow(qPrintable(QStringLiteral("remind '%1'").arg(QLatin1String(time))))
                << (icsBase + QStringList{"--remind", QLatin1String(time)}) << "--remind";
        QTest::newRow("remind with render")
            << (base + QStringList{"--born", "1981-10-09", "--remind", "09:00"}) << "--remind";
        QTest::newRow("remind with values")
            << (values + QStringList{"--remind", "09:00"}) << "--remind";
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, mentions);
        // Files go to the temporary directory, named as the row gives them.
        for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
            if (arguments.at(i) == u"--render" || arguments.at(i) == u"--ics")
                arguments[i + 1] = m_dir.filePath(arguments.at(i + 1));
        }
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(lines(result.err).size(), 1);
        QVERIFY2(result.err.startsWith(QStringLiteral("biorhythm: ")), qPrintable(result.err));
        QVERIFY2(result.err.contains(mentions), qPrintable(result.err));
        const QStringList written = QDir(m_dir.path()).entryList(QDir::Files);
        QVERIFY2(written.filter(QStringLiteral("refused")).isEmpty() &&
                     !written.contains(QStringLiteral("x.jpg")) &&
                     !written.contains(QStringLiteral("chart")),
                 qPrintable(written.join(u' ')));
    }

    // Each row is the day its date names, with the values the curves have there.
    void valuesFollowTheFormula_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("firstDate");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("rows");
        QTest::newRow("the span around today") << QStringList() << "2026-11-30" << 16488 << 40;
        QTest::newRow("the span around a date")
            << QStringList{"--date", "1998-12-29"} << "1998-12-09" << 6270 << 40;
        QTest::newRow("a few days")
            << QStringList{"--date", "1998-12-29", "--days", "3"} << "1998-12-09" << 6270 << 3;
        QTest::newRow("a year, across the birth date")
            << QStringList{"--date", "1981-10-09", "--days", "366"} << "1981-09-19" << -20 << 366;
    }
    void valuesFollowTheFormula()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, firstDate);
        QFETCH(int, firstDay);
        QFETCH(int, rows);
        const Run result =
            run(QStringList{"--values", "--name", "x", "--born", "1981-10-09"} + options);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.isEmpty());
        const QStringList table = lines(result.out);
        QCOMPARE(table.size(), rows + 1);
        QCOMPARE(table.at(0), QStringLiteral("date,daysSinceBirth,physical,emotional,intellectual,"
                                             "physicalCritical,emotionalCritical,"
                                             "intellectualCritical"));
        const QDate first = QDate::fromString(firstDate, Qt::ISODate);
        constexpr int periods[] = {23, 28, 33};
        for (int i = 0; i < rows; ++i) {
            const QStringList cells = table.at(i + 1).split(u',');
            QCOMPARE(cells.size(), 8);
            QCOMPARE(cells.at(0), first.addDays(i).toString(Qt::ISODate));
            const int day = firstDay + i;
            QCOMPARE(cells.at(1).toInt(), day);
            for (int c = 0; c < 3; ++c) {
                const double expected = std::sin(2.0 * std::numbers::pi * day / periods[c]);
                QVERIFY2(std::abs(cells.at(2 + c).toDouble() - expected) < 0.00006,
                         qPrintable(table.at(i + 1)));
                QCOMPARE(cells.at(2 + c).section(u'.', 1).size(), 4);
                // Zero is met or crossed before the next day.
                const double next = std::sin(2.0 * std::numbers::pi * (day + 1) / periods[c]);
                const bool zero = std::abs(expected) < 1e-6;
                const bool crosses =
                    zero || (std::abs(next) >= 1e-6 && (expected < 0) != (next < 0));
                QCOMPARE(cells.at(5 + c),
                         crosses ? QStringLiteral("true") : QStringLiteral("false"));
            }
        }
    }

    void valuesAsJson()
    {
        const Run result = run({"--values", "--name", "x", "--born", "2026-12-20", "--date",
                                "2026-12-20", "--days", "21", "--format", "JSON"});
        QCOMPARE(result.exitCode, 0);
        QJsonParseError error;
        const QJsonArray rows = QJsonDocument::fromJson(result.outBytes, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(rows.size(), 21);
        // Row 20 is the birth date: every cycle at zero, critical.
        const QJsonObject birth = rows.at(20).toObject();
        QCOMPARE(birth.value("date").toString(), QStringLiteral("2026-12-20"));
        QCOMPARE(birth.value("daysSinceBirth").toInt(), 0);
        for (const char *cycle : {"physical", "emotional", "intellectual"}) {
            QCOMPARE(birth.value(cycle).toDouble(), 0.0);
            QVERIFY(birth.value(QLatin1String(cycle) + QStringLiteral("Critical")).toBool());
        }
        QCOMPARE(rows.at(0).toObject().value("daysSinceBirth").toInt(), -20);
    }

    // Before the birth date the emotional cycle meets zero from below: on day -14 its value
    // is -3e-15, which rounds to a negative zero. It is written without a sign.
    void aValueThatRoundsToZeroHasNoSign_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("written"); // the line of day -14
        QTest::newRow("csv") << "csv"
                             << "2026-12-06,-14,0.6311,0.0000,-0.4582,false,true,false";
        QTest::newRow("json") << "json"
                              << "  {\"date\":\"2026-12-06\",\"daysSinceBirth\":-14,"
                                 "\"emotional\":0,\"emotionalCritical\":true,"
                                 "\"intellectual\":-0.4582,\"intellectualCritical\":false,"
                                 "\"physical\":0.6311,\"physicalCritical\":false},";
    }
    void aValueThatRoundsToZeroHasNoSign()
    {
        QFETCH(QString, format);
        QFETCH(QString, written);
        QVERIFY(Cycles::onDay(Cycles::Emotional, -14)->value < 0.0f); // a sign would show
        const Run result = run({"--values", "--name", "x", "--born", "2026-12-20", "--days", "21",
                                "--format", format});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(lines(result.out).at(7), written); // after the header or the bracket
    }

    // The events are the critical days that --values shows over the same days: the same
    // days, the same cycles, nothing more.
    void icsHasTheCriticalDaysOfValues_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("firstDate");
        QTest::addColumn<int>("days");
        QTest::newRow("the year from today") << QStringList() << "2026-12-20" << 365;
        QTest::newRow("from a date, across the birth date")
            << QStringList{"--date", "1981-09-01", "--days", "100"} << "1981-09-01" << 100;
        QTest::newRow("one critical day")
            << QStringList{"--date", "1998-12-29", "--days", "1"} << "1998-12-29" << 1;
        QTest::newRow("one day without")
            << QStringList{"--date", "1998-12-30", "--days=1"} << "1998-12-30" << 1;
    }
    void icsHasTheCriticalDaysOfValues()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, firstDate);
        QFETCH(int, days);
        const QStringList person{"--name", "山田", "--born", "1981-10-09"};
        const Run ics = run(QStringList{"--ics", "-"} + person + options);
        QCOMPARE(ics.exitCode, 0);
        QVERIFY(ics.err.isEmpty());
        // --values begins 20 days before its date.
        const QDate first = QDate::fromString(firstDate, Qt::ISODate);
        const Run values = run(QStringList{"--values", "--format", "json", "--date",
                                           first.addDays(20).toString(Qt::ISODate), "--days",
                                           QString::number(days)} +
                               person);
        QCOMPARE(values.exitCode, 0);
        const QJsonArray rows = QJsonDocument::fromJson(values.outBytes).array();
        QCOMPARE(rows.size(), days);
        QCOMPARE(rows.at(0).toObject().value("date").toString(), firstDate);

        const struct
        {
            const char *key;
            QString name;
        } cycles[] = {{"physical", "身体"}, {"emotional", "感情"}, {"intellectual", "知性"}};
        QStringList expected; // a start date and a summary for each critical day
        for (const QJsonValue &row : rows) {
            QStringList names;
            for (const auto &cycle : cycles) {
                if (row.toObject().value(QLatin1String(cycle.key) + "Critical").toBool())
                    names << cycle.name;
            }
            if (!names.isEmpty())
                expected << QDate::fromString(row.toObject().value("date").toString(), Qt::ISODate)
                                    .toString(QStringLiteral("yyyyMMdd")) +
                                u' ' + QStringLiteral("山田 さん 要注意日: ") + names.join(u'・');
        }
        const QList<QMap<QByteArray, QString>> events = icsEvents(ics.outBytes);
        QStringList found;
        QSet<QString> uids;
        for (const auto &event : events) {
            found << event.value("DTSTART;VALUE=DATE") + u' ' + event.value("SUMMARY");
            const QDate start =
                QDate::fromString(event.value("DTSTART;VALUE=DATE"), QStringLiteral("yyyyMMdd"));
            QCOMPARE(event.value("DTEND;VALUE=DATE"),
                     start.addDays(1).toString(QStringLiteral("yyyyMMdd")));
            QCOMPARE(event.value("DTSTAMP"), QStringLiteral("20261220T000000Z"));
            uids << event.value("UID");
        }
        QCOMPARE(found, expected);
        QCOMPARE(uids.size(), events.size()); // unique in the file

        // Made again on another day, the same events keep their UIDs.
        const Run later =
            run(QStringList{"--ics", "-", "--date", firstDate, "--days", QString::number(days)} +
                    person,
                QDate(2031, 1, 1));
        QCOMPARE(later.exitCode, 0);
        const QList<QMap<QByteArray, QString>> again = icsEvents(later.outBytes);
        QCOMPARE(again.size(), events.size());
        for (qsizetype i = 0; i < events.size(); ++i) {
            QCOMPARE(again.at(i).value("UID"), events.at(i).value("UID"));
            QCOMPARE(again.at(i).value("DTSTAMP"), QStringLiteral("20310101T000000Z"));
        }
    }

    // What the windows' help and version information are given.
    void programInfo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("registerFile");
#ifdef Q_OS_WIN
        // QSettings' INI file in the roaming application data folder.
        const QString userOwn =
            QSettings(QSettings::IniFormat, QSettings::UserScope, "HTL2DB").fileName();
#else
        const QString userOwn = qEnvironmentVariable("XDG_CONFIG_HOME") + "/HTL2DB.conf";
#endif
        // Written as the system writes paths: C:\Users\... on Windows.
        const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
        QTest::newRow("the user's own") << QStringList() << native(userOwn);
        QTest::newRow("a settings file, made absolute")
            << QStringList{"--settings", "people.conf"}
            << native(QDir::current().filePath("people.conf"));
        const QString stick = m_dir.filePath("stick/people.conf");
        QTest::newRow("an absolute one") << QStringList{"--settings=" + stick} << native(stick);
    }
    void programInfo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, registerFile);
        QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")); // the tests' own
        const ProgramInfo info = Commands::programInfo(
            CommandLine(QStringList{QStringLiteral("biorhythm")} + arguments));
        QCOMPARE(info.version, QStringLiteral(BIORHYTHM_VERSION));
        QCOMPARE(info.registerFile, registerFile);
#ifdef Q_OS_WIN
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z]:\\\\[^/]+$"))
                     .match(info.registerFile)
                     .hasMatch(),
                 qPrintable(info.registerFile));
#endif
        QFile licence(QStringLiteral(BIORHYTHM_LICENSE_FILE));
        QVERIFY(licence.open(QIODevice::ReadOnly));
        QCOMPARE(info.licence, QString::fromUtf8(licence.readAll()));
    }

    void unwritableFileFailsWithoutCaptions()
    {
        const QString file = m_dir.filePath(QStringLiteral("no-such-dir/chart.png"));
        const Run result = run({"--render", file, "--name", "x", "--born", "1981-10-09"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(lines(result.err).size(), 1);
        QVERIFY(result.err.contains(file));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
