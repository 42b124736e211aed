// The register at its full size of 32,767 people: listing it into the name box, adding
// one person and changing one birth date, each beside its floor, what QSettings and
// QComboBox take for the same work without the register.

#include "mock/FixedClock.h"
#include "register/PersonRegister.h"
#include "register/SettingsFileStore.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QString app = QStringLiteral("HTL2DB");
constexpr int people = PersonRegister::maxEntries;

struct Fixture
{
    QTemporaryDir dir;
    QString full;      // 32,767 people
    QString allButOne; // 32,766 people: room for one more
    QString work;      // the copy each write starts from
    FixedClock clock{QDate(2026, 12, 20)};
    Calendar calendar{clock, QLocale(QLocale::Japanese, QLocale::Japan)};

    Fixture()
    {
        full = dir.filePath(QStringLiteral("full.conf"));
        allButOne = dir.filePath(QStringLiteral("allbutone.conf"));
        work = dir.filePath(QStringLiteral("HTL2DB.conf"));
        write(full, people);
        write(allButOne, people - 1);
    }

    // The file as the register writes it, made without it so that the fixture adds
    // nothing to the peak memory measured.
    static void write(const QString &path, int count)
    {
        QByteArray names = "[Name]\n";
        QByteArray born = "[Born]\n";
        for (int i = 0; i < count; ++i) {
            const QByteArray key = QByteArray::number(i);
            names += key + "=\"" + QStringLiteral("山田 太郎 %1").arg(i).toUtf8() + "\"\n";
            born += key + "=\"1981/10/09\"\n";
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(names + '\n' + born) <= 0)
            qFatal("cannot write the fixture");
    }

    void freshWorkCopy()
    {
        QFile::remove(work);
        QFile::copy(allButOne, work);
    }
};

Fixture *fixture = nullptr;

// Start-up's RefCom: a fresh store, every name read and put into the box one by one.
void BM_ReadNamesIntoComboBox(benchmark::State &state)
{
    QComboBox box;
    box.setEditable(true);
    for (auto _ : state) {
        SettingsFileStore store(fixture->full);
        PersonRegister register_(store, fixture->calendar);
        box.clear();
        const QStringList names = register_.ReadNames();
        for (int n = 0; n < names.size(); ++n)
            box.insertItem(n, names[n]);
        if (box.count() != people)
            state.SkipWithError("not every name was listed");
    }
}

// The same with the box's completer taken off while the list fills: it follows every
// single insertion otherwise, which is half of the filling's time.
void BM_ReadNamesIntoComboBoxCompleterDetached(benchmark::State &state)
{
    QComboBox box;
    box.setEditable(true);
    for (auto _ : state) {
        SettingsFileStore store(fixture->full);
        PersonRegister register_(store, fixture->calendar);
        QCompleter *completer = box.completer();
        completer->setParent(nullptr);
        box.setCompleter(nullptr);
        box.clear();
        const QStringList names = register_.ReadNames();
        for (int n = 0; n < names.size(); ++n)
            box.insertItem(n, names[n]);
        box.setCompleter(completer);
        if (box.count() != people)
            state.SkipWithError("not every name was listed");
    }
}

// The two halves of the first, apart.
void BM_ReadNamesOnly(benchmark::State &state)
{
    for (auto _ : state) {
        SettingsFileStore store(fixture->full);
        PersonRegister register_(store, fixture->calendar);
        const QStringList names = register_.ReadNames();
        if (names.size() != people)
            state.SkipWithError("not every name was read");
    }
}

void BM_ComboBoxItemByItem(benchmark::State &state)
{
    SettingsFileStore store(fixture->full);
    const QStringList names = PersonRegister(store, fixture->calendar).ReadNames();
    QComboBox box;
    box.setEditable(true);
    for (auto _ : state) {
        box.clear();
        for (int n = 0; n < names.size(); ++n)
            box.insertItem(n, names[n]);
    }
}

void BM_FloorQSettingsRead(benchmark::State &state)
{
    for (auto _ : state) {
        QSettings settings(fixture->full, QSettings::IniFormat);
        QStringList names;
        for (int n = 0;; ++n) {
            const QVariant value = settings.value(QStringLiteral("Name/%1").arg(n));
            if (!value.isValid())
                break;
            names.append(value.toString());
        }
        benchmark::DoNotOptimize(names);
        if (names.size() != people)
            state.SkipWithError("QSettings did not read every name");
    }
}

void BM_FloorComboBoxAddItems(benchmark::State &state)
{
    QSettings settings(fixture->full, QSettings::IniFormat);
    QStringList names;
    for (int n = 0; n < people; ++n)
        names.append(settings.value(QStringLiteral("Name/%1").arg(n)).toString());
    QComboBox box;
    box.setEditable(true);
    for (auto _ : state) {
        box.clear();
        box.addItems(names);
    }
}

// The register command in a program that has just listed the register: the first write
// of the process, so the file is checked before it is replaced.
void BM_AddPerson(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        fixture->freshWorkCopy();
        SettingsFileStore store(fixture->work);
        PersonRegister register_(store, fixture->calendar);
        const int count = int(register_.ReadNames().size());
        state.ResumeTiming();
        if (!register_.AddPerson(count, QStringLiteral("新しい 人"),
                                 *CalendarDate::fromYmd(2000, 1, 1)))
            state.SkipWithError(qPrintable(store.lastError()));
    }
}

// A later write by the same program: the file is the one it wrote, only edited.
void BM_UpdateBirthDate(benchmark::State &state)
{
    static SettingsFileStore *store = nullptr;
    static PersonRegister *register_ = nullptr;
    static int day = 1;
    if (!store) {
        fixture->freshWorkCopy();
        store = new SettingsFileStore(fixture->work);
        register_ = new PersonRegister(*store, fixture->calendar);
        register_->ReadNames();
        register_->UpdateBirthDate(12345, *CalendarDate::fromYmd(1990, 1, 1));
    }
    for (auto _ : state) {
        if (!register_->UpdateBirthDate(12345, *CalendarDate::fromYmd(1990, 1, ++day % 28 + 1)))
            state.SkipWithError(qPrintable(store->lastError()));
    }
}

void BM_FloorQSettingsWrite(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        fixture->freshWorkCopy();
        state.ResumeTiming();
        QSettings settings(fixture->work, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Name/32766"), QStringLiteral("新しい 人"));
        settings.setValue(QStringLiteral("Born/32766"), QStringLiteral("2000/01/01"));
        settings.sync();
        if (settings.status() != QSettings::NoError)
            state.SkipWithError("QSettings could not write");
    }
}

void BM_FloorQSettingsRewrite(benchmark::State &state)
{
    fixture->freshWorkCopy();
    QSettings settings(fixture->work, QSettings::IniFormat);
    settings.value(QStringLiteral("Name/0"));
    int day = 1;
    for (auto _ : state) {
        settings.setValue(
            QStringLiteral("Born/12345"),
            QStringLiteral("1990/01/%1").arg(day++ % 28 + 1, 2, 10, QLatin1Char('0')));
        settings.sync();
    }
}

// The peak memory of a process of its own that does only `work` (so that no other
// benchmark's peak counts): this program again, started with --peak-child.
double childPeakMiB(const QString &work)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak-child"), work, fixture->full});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

// The peak of a process that lists the full register ("full"), and of one that does
// nothing ("baseline"): the floor of the other.
void BM_PeakMemory(benchmark::State &state, const char *work)
{
    double peak = 0;
    for (auto _ : state)
        peak = childPeakMiB(QString::fromLatin1(work));
    if (peak < 0)
        state.SkipWithError("the measuring process failed");
    state.counters["peak_rss_MiB"] = peak;
}

// The measuring process: the register read into a name box ("full"), or nothing; prints
// its peak resident set in KiB.
int peakChild(const QString &work, const QString &registerFile)
{
    if (work == u"full") {
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale(QLocale::Japanese, QLocale::Japan));
        SettingsFileStore store(registerFile);
        PersonRegister register_(store, calendar);
        QComboBox box;
        box.setEditable(true);
        box.addItems(register_.ReadNames());
        if (box.count() != people)
            return 1;
    }
    // VmHWM, not getrusage(): the latter keeps the peak of the forked copy of the parent
    // across exec.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            std::printf("%s\n", line.mid(6).trimmed().split(' ').constFirst().constData());
    }
    return 0;
}

constexpr int repetitions = 9;

BENCHMARK(BM_ReadNamesIntoComboBox)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(repetitions);
BENCHMARK(BM_ReadNamesIntoComboBoxCompleterDetached)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(repetitions);
BENCHMARK(BM_ReadNamesOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(repetitions);
BENCHMARK(BM_ComboBoxItemByItem)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(repetitions);
BENCHMARK(BM_FloorQSettingsRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(repetitions);
BENCHMARK(BM_FloorComboBoxAddItems)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(repetitions);
BENCHMARK(BM_AddPerson)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(repetitions);
BENCHMARK(BM_FloorQSettingsWrite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(repetitions);
BENCHMARK(BM_UpdateBirthDate)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(repetitions);
BENCHMARK(BM_FloorQSettingsRewrite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(repetitions);
BENCHMARK_CAPTURE(BM_PeakMemory, baseline, "baseline")->Iterations(1)->Repetitions(repetitions);
BENCHMARK_CAPTURE(BM_PeakMemory, full, "full")->Iterations(1)->Repetitions(repetitions);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--peak-child") == 0)
        return peakChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    Fixture shared;
    fixture = &shared;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
