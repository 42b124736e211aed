// The register's operations at 1,000 and 32,767 people as the set-up window runs them: the
// list at start-up (with the birth date of a picked entry), an addition by a program that has
// just listed the register (its first write), and a later change of a birth date, each beside
// its floor, what QSettings takes for the same work without the register.
//   bench_register [--rounds N] [--before PATH]
// Each round runs every operation in a process of its own making (this program again, with
// --measure), so that one build's memory and caches do not favour the next. --before PATH
// runs a second build of this same file, made against an earlier version of the register,
// in the same rounds, and prints its table and the two builds' round-by-round ratios. The
// peak resident memory of a process that lists 32,767 people is measured beside one that does
// nothing. A reading's scratch copy goes into the temporary folder, a write's beside the file.

#include "mock/FixedClock.h"
#include "register/PersonRegister.h"
#include "register/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int sizes[] = {1000, 32767};
constexpr int repetitions = 5; // of each operation in a process, their median kept

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A register of `count` people as QSettings writes it.
QString fixture(const QDir &dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("register-%1.conf").arg(count));
    if (QFile::exists(path))
        return path;
    QSettings settings(path, QSettings::IniFormat);
    for (int i = 0; i < count; ++i) {
        settings.setValue(QStringLiteral("Name/%1").arg(i), QStringLiteral("山田 太郎 %1").arg(i));
        settings.setValue(QStringLiteral("Born/%1").arg(i), QStringLiteral("1981/10/09"));
    }
    settings.sync();
    return path;
}

struct Measurer
{
    explicit Measurer(const QString &folder) : dir(folder) {}

    QDir dir;
    FixedClock clock{QDate(2026, 12, 20)};
    Calendar calendar{clock, QLocale(QLocale::Japanese, QLocale::Japan)};
    QMap<QString, double> figures; // "operation size" → median ms

    QString work() const { return dir.filePath(QStringLiteral("work.conf")); }
    void freshWork(const QString &from) const
    {
        QFile::remove(work());
        QFile::copy(from, work());
    }

    template <typename Step> void time(const QString &name, Step step)
    {
        QList<double> ms;
        for (int i = 0; i < repetitions; ++i) {
            const double taken = step();
            if (taken < 0) {
                std::fprintf(stderr, "%s failed\n", qPrintable(name));
                return;
            }
            ms.append(taken);
        }
        figures.insert(name, median(ms));
    }

    void run(int people)
    {
        const QString full = fixture(dir, people);
        // Room for one more: 32,767 is the most the register holds.
        const int room = std::min(people, PersonRegister::maxEntries - 1);
        const QString forAdding = fixture(dir, room);
        const QString size = QString::number(people);
        QElapsedTimer timer;
        const auto elapsed = [&] { return double(timer.nsecsElapsed()) / 1e6; };

        // Start-up's RefCom and the pick of an entry.
        time(QStringLiteral("list ") + size, [&] {
            timer.start();
            const auto store = openSettingsFile(full);
            const PersonRegister register_(*store, calendar);
            const QStringList names = register_.ReadNames();
            const bool picked = register_.ReadBirthDate(qint16(people / 2)).has_value();
            const double ms = elapsed();
            return names.size() == people && picked ? ms : -1;
        });
        time(QStringLiteral("list floor ") + size, [&] {
            timer.start();
            const QSettings settings(full, QSettings::IniFormat);
            QStringList names;
            for (int n = 0;; ++n) {
                const QVariant name = settings.value(QStringLiteral("Name/%1").arg(n));
                if (!name.isValid())
                    break;
                names.append(name.toString());
            }
            const bool picked = settings.value(QStringLiteral("Born/%1").arg(people / 2)).isValid();
            const double ms = elapsed();
            return names.size() == people && picked ? ms : -1;
        });

        // The register command in a program that has just listed the register.
        time(QStringLiteral("add ") + size, [&] {
            freshWork(forAdding);
            const auto store = openSettingsFile(work());
            PersonRegister register_(*store, calendar);
            register_.ReadNames();
            timer.start();
            const bool added = register_.AddPerson(QStringLiteral("新しい 人"),
                                                   *CalendarDate::fromYmd(2000, 1, 1));
            const double ms = elapsed();
            return added ? ms : -1;
        });
        time(QStringLiteral("add floor ") + size, [&] {
            freshWork(forAdding);
            timer.start();
            QSettings settings(work(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Name/%1").arg(room), QStringLiteral("新しい 人"));
            settings.setValue(QStringLiteral("Born/%1").arg(room), QStringLiteral("2000/01/01"));
            settings.sync();
            const double ms = elapsed();
            return settings.status() == QSettings::NoError ? ms : -1;
        });

        // A later write of the same program.
        freshWork(full);
        {
            const auto store = openSettingsFile(work());
            PersonRegister register_(*store, calendar);
            register_.ReadNames();
            register_.UpdateBirthDate(qint16(people / 2), *CalendarDate::fromYmd(1990, 1, 1));
            int day = 1;
            time(QStringLiteral("update ") + size, [&] {
                timer.start();
                const bool updated = register_.UpdateBirthDate(
                    qint16(people / 2), *CalendarDate::fromYmd(1990, 1, ++day % 28 + 1));
                const double ms = elapsed();
                return updated ? ms : -1;
            });
        }
        freshWork(full);
        {
            QSettings settings(work(), QSettings::IniFormat);
            settings.value(QStringLiteral("Name/0"));
            int day = 1;
            time(QStringLiteral("update floor ") + size, [&] {
                timer.start();
                settings.setValue(
                    QStringLiteral("Born/%1").arg(people / 2),
                    QStringLiteral("1990/01/%1").arg(++day % 28 + 1, 2, 10, QLatin1Char('0')));
                settings.sync();
                const double ms = elapsed();
                return settings.status() == QSettings::NoError ? ms : -1;
            });
        }
    }
};

// VmHWM, not getrusage(): the latter keeps the peak of the forked copy of the parent across
// exec. In KiB.
double peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toDouble();
    }
    return -1;
}

// The measuring process: prints "name ms" for each figure, and the peak memory of a process
// that has listed 32,767 people ("peak") or done nothing ("peak floor"), each in a process of
// its own.
int measure(const QString &dirPath, const QString &what)
{
    Measurer measurer(dirPath);
    if (what == u"peak" || what == u"peak floor") {
        if (what == u"peak") {
            const auto store = openSettingsFile(fixture(measurer.dir, 32767));
            if (PersonRegister(*store, measurer.calendar).ReadNames().size() != 32767)
                return 1;
        }
        std::printf("%s %.3f\n", qPrintable(what), peakResidentKiB() / 1024);
        return 0;
    }
    for (const int people : sizes)
        measurer.run(people);
    for (auto figure = measurer.figures.cbegin(); figure != measurer.figures.cend(); ++figure)
        std::printf("%s %.3f\n", qPrintable(figure.key()), figure.value());
    return 0;
}

using Round = QMap<QString, double>;

bool runChild(const QString &program, const QStringList &arguments, Round *round)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return false;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const qsizetype space = line.lastIndexOf(' ');
        if (space > 0)
            round->insert(QString::fromUtf8(line.first(space)), line.sliced(space + 1).toDouble());
    }
    return true;
}

QList<double> column(const QList<Round> &rounds, const QString &name)
{
    QList<double> values;
    for (const Round &round : rounds)
        values.append(round.value(name));
    return values;
}

// Each round's figure against the same round's other: steadier on a busy machine.
double pairedRatio(const QList<Round> &a, const QList<Round> &b, const QString &name,
                   const QString &other)
{
    QList<double> ratios;
    for (qsizetype i = 0; i < a.size(); ++i)
        ratios.append(a[i].value(name) / b[i].value(other));
    return median(ratios);
}

void printTable(const char *title, const QList<Round> &rounds)
{
    std::printf("\n%s\n\n| operation | people | program | floor | ratio (of the rounds) |\n"
                "|---|---|---|---|---|\n",
                title);
    for (const char *operation : {"list", "add", "update"}) {
        for (const int people : sizes) {
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(operation)).arg(people);
            const QString floor =
                QStringLiteral("%1 floor %2").arg(QLatin1String(operation)).arg(people);
            std::printf("| %s | %d | %.2f ms | %.2f ms | %.3f |\n", operation, people,
                        median(column(rounds, name)), median(column(rounds, floor)),
                        pairedRatio(rounds, rounds, name, floor));
        }
    }
    std::printf("| peak memory, listing | 32767 | %.2f MiB | %.2f MiB | %.3f |\n",
                median(column(rounds, QStringLiteral("peak"))),
                median(column(rounds, QStringLiteral("peak floor"))),
                pairedRatio(rounds, rounds, QStringLiteral("peak"), QStringLiteral("peak floor")));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == u"--measure")
        return measure(arguments[1], arguments[2]);
    int rounds = 9;
    QString before;
    while (!arguments.isEmpty()) {
        const QString option = arguments.takeFirst();
        if (option == u"--rounds" && !arguments.isEmpty())
            rounds = std::max(3, arguments.takeFirst().toInt());
        else if (option == u"--before" && !arguments.isEmpty())
            before = QFileInfo(arguments.takeFirst()).absoluteFilePath();
        else {
            std::fprintf(stderr, "usage: bench_register [--rounds N] [--before PATH]\n");
            return option == u"--help" ? 0 : 2;
        }
    }
    const QTemporaryDir dir;
    for (const int people : sizes) {
        fixture(QDir(dir.path()), people);
        fixture(QDir(dir.path()), std::min(people, PersonRegister::maxEntries - 1));
    }
    std::printf("%d rounds; the program: %s\n", rounds,
                qPrintable(QCoreApplication::applicationFilePath()));
    if (!before.isEmpty())
        std::printf("before: %s\n", qPrintable(before));
    QList<Round> program, earlier;
    for (int round = 0; round < rounds; ++round) {
        QList<std::pair<QString, QList<Round> *>> builds = {
            {QCoreApplication::applicationFilePath(), &program}};
        if (!before.isEmpty()) {
            // A different build first in each round.
            builds.insert(round % 2 ? 0 : 1, {before, &earlier});
        }
        for (const auto &[build, runs] : builds) {
            Round figures;
            for (const QString what : {"operations", "peak", "peak floor"}) {
                if (!runChild(build, {QStringLiteral("--measure"), dir.path(), what}, &figures)) {
                    std::fprintf(stderr, "%s: the measuring process failed\n", qPrintable(build));
                    return 1;
                }
            }
            runs->append(figures);
        }
    }
    printTable("The program:", program);
    if (!before.isEmpty()) {
        printTable("Before:", earlier);
        std::printf("\nProgram / before, median of the rounds' own ratios:\n");
        for (const char *operation : {"list", "add", "update"}) {
            for (const int people : sizes) {
                const QString name =
                    QStringLiteral("%1 %2").arg(QLatin1String(operation)).arg(people);
                std::printf("  %-6s %5d people: %.3f\n", operation, people,
                            pairedRatio(program, earlier, name, name));
            }
        }
        std::printf("  peak memory, listing 32767 people: %.3f\n",
                    pairedRatio(program, earlier, QStringLiteral("peak"), QStringLiteral("peak")));
    }
    return 0;
}
