// The program's start-up and its "表示" click, timed from outside under Xvfb and openbox,
// in rounds interleaved with a floor: a bare Qt program with a dialog of the set-up window's
// size and a button that opens a window of the chart window's size with the chart drawn.
//   bench_desktop [--rounds N] [--verbose] [--program PATH] [--before PATH]
// N is at least 9 (default 11). --verbose prints each run split at the window's MapNotify.
// --program times another build of the program instead of this one; --before times a second
// build (an earlier version, say) in the same rounds, beside the same floor runs, and
// prints its table and the two programs' own ratios too.
//
// A run starts the process, waits for its first window to be mapped and painted (MapNotify,
// then the first Damage event on it), types a birth date into the set-up window (the floor
// has no fields), waits until the window is quiet, clicks "表示" with XTest and waits for the
// next window's first paint, then reads the process's peak resident memory (VmHWM).
#include "ChildProcess.h"
#include "PaintWatch.h"
#include "XServer.h"

#include <algorithm>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Clock = PaintWatch::Clock;
namespace fs = std::filesystem;

// What a run starts: the floor, or a build of the program with a register of `people`
// (0: none yet), this build or the one before it.
struct Kind
{
    bool floor = false;
    bool before = false;
    int people = 0;

    // The same register for the build before.
    Kind now() const { return {floor, false, people}; }
    std::string name() const
    {
        if (floor)
            return "floor";
        return std::string(before ? "before, " : "program, ") + (people == 0 ? "empty register"
                                                                 : people == 1000
                                                                     ? "1,000 people"
                                                                     : "32,767 people");
    }
    friend auto operator<=>(const Kind &, const Kind &) = default;
};
constexpr Kind floorKind{true, false, 0};
constexpr Kind programKinds[] = {{false, false, 0}, {false, false, 1000}, {false, false, 32767}};
constexpr Kind beforeKinds[] = {{false, true, 0}, {false, true, 1000}, {false, true, 32767}};

// The floor's windows carry the same captions.
const std::string setupCaption = "バイオリズム [初期設定]";
const std::string chartCaption = "バイオリズム for Hartlume Ver.2.0";

struct Run
{
    double startMs = 0;
    double startToMapMs = 0; // the part before the set-up window's MapNotify
    double clickMs = 0;
    double clickToMapMs = 0; // the part before the chart window's MapNotify
    double peakMiB = 0;
};

struct Setup
{
    std::string program;
    std::string before; // empty: none
    std::string floor;
    fs::path dir;
    std::vector<std::string> environment;
};

// A register as QSettings writes it: [Born] with 0=1981/10/09 ..., then [Name].
fs::path writeRegister(const fs::path &dir, int people)
{
    const fs::path file = dir / ("register-" + std::to_string(people) + ".conf");
    std::ofstream out(file);
    out << "[Born]\n";
    for (int i = 0; i < people; ++i)
        out << i << "=1981/10/09\n";
    out << "\n[Name]\n";
    for (int i = 0; i < people; ++i)
        out << i << "=Person " << i << "\n";
    return file;
}

std::vector<std::string> commandFor(Kind kind, const Setup &setup)
{
    if (kind.floor)
        return {setup.floor};
    const std::string register_ =
        kind.people == 0 ? "no-register.conf" : "register-" + std::to_string(kind.people) + ".conf";
    return {kind.before ? setup.before : setup.program, "--settings",
            (setup.dir / register_).string()};
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool verbose = false;

std::optional<Run> runOnce(Kind kind, const Setup &setup, PaintWatch &watch)
{
    using namespace std::chrono_literals;
    const auto deadline = [] { return Clock::now() + 30s; };
    ChildProcess process;
    const Clock::time_point started = Clock::now();
    if (!process.start(commandFor(kind, setup), setup.environment))
        return std::nullopt;
    const auto setupWindow =
        watch.waitForPaintedWindow(uint32_t(process.pid()), setupCaption, deadline());
    if (!setupWindow)
        return std::nullopt;
    Run run;
    run.startMs = msBetween(started, setupWindow->firstPaintAt);
    run.startToMapMs = msBetween(started, setupWindow->mappedAt);

    if (!kind.floor) {
        // The name box has the focus: the three date fields follow it.
        if (!watch.waitUntilActive(setupWindow->window, deadline()) || !watch.type("\t1981\t10\t9"))
            return std::nullopt;
    }
    if (!watch.waitUntilQuiet(setupWindow->window, 300ms, deadline()))
        return std::nullopt;
    const auto origin = watch.clientOrigin(setupWindow->window);
    if (!origin)
        return std::nullopt;
    // "表示": 3420, 1980 twips, 1275 x 375, at 15 twips a pixel.
    const Clock::time_point clicked =
        watch.click(origin->first + (3420 + 1275 / 2) / 15, origin->second + (1980 + 375 / 2) / 15);
    const auto chartWindow =
        watch.waitForPaintedWindow(uint32_t(process.pid()), chartCaption, deadline());
    if (!chartWindow)
        return std::nullopt;
    run.clickMs = msBetween(clicked, chartWindow->firstPaintAt);
    run.clickToMapMs = msBetween(clicked, chartWindow->mappedAt);
    if (verbose) {
        std::printf(
            "  %-26s start→map %6.2f, map→paint %6.2f | click→map %6.2f, map→paint %6.2f ms\n",
            kind.name().c_str(), msBetween(started, setupWindow->mappedAt),
            msBetween(setupWindow->mappedAt, setupWindow->firstPaintAt),
            msBetween(clicked, chartWindow->mappedAt),
            msBetween(chartWindow->mappedAt, chartWindow->firstPaintAt));
    }
    watch.waitUntilQuiet(chartWindow->window, 200ms, deadline());
    run.peakMiB = double(process.peakResidentKiB()) / 1024.0;
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures
{
    std::map<Kind, std::vector<Run>> runs;

    std::vector<double> of(Kind kind, double Run::*field) const
    {
        std::vector<double> values;
        for (const Run &run : runs.at(kind))
            values.push_back(run.*field);
        return values;
    }
    double medianOf(Kind kind, double Run::*field) const { return median(of(kind, field)); }
};

void printRow(const char *figure, double program, double floor, const char *unit, double target,
              std::optional<double> under = std::nullopt)
{
    const double ratio = program / floor;
    const bool met = ratio <= target && (!under || program < *under);
    std::printf("| %s | %.2f %s | %.2f %s | %.3f | ≤ %.2f", figure, program, unit, floor, unit,
                ratio, target);
    if (under)
        std::printf(", and under %.1f %s", *under, unit);
    std::printf(" | %s |\n", met ? "met" : "missed");
}

// Each round's program run against the same round's floor: steadier on a busy machine,
// where a round's runs share its load.
double pairedRatio(const Figures &f, Kind kind, Kind against, double Run::*field)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < f.runs.at(kind).size(); ++i)
        ratios.push_back(f.runs.at(kind)[i].*field / f.runs.at(against)[i].*field);
    return median(ratios);
}

// The table of the program whose runs are `empty`, `people1000` and `people32767`.
void printTable(const Figures &f, const char *title, Kind empty, Kind people1000, Kind people32767)
{
    const auto start = [&](Kind k) { return f.medianOf(k, &Run::startMs); };
    const auto click = [&](Kind k) { return f.medianOf(k, &Run::clickMs); };
    const auto peak = [&](Kind k) { return f.medianOf(k, &Run::peakMiB); };
    std::printf("\n%s\n\n| Figure | program | floor | ratio | target | |\n"
                "|---|---|---|---|---|---|\n",
                title);
    printRow("start → set-up window painted, empty register", start(empty), start(floorKind), "ms",
             1.15);
    printRow("the same with 32,767 people", start(people32767), start(floorKind), "ms", 3.0);
    printRow("the same with 1,000 people", start(people1000), start(floorKind), "ms", 1.15);
    printRow("click on \"表示\" → chart painted (XTest click)", click(empty), click(floorKind),
             "ms", 1.8, 16.7);
    printRow("peak RSS with 32,767 people", peak(people32767), peak(floorKind), "MiB", 1.3);

    const auto paired = [&](Kind kind, double Run::*field) {
        return pairedRatio(f, kind, floorKind, field);
    };
    std::printf("\nMedian of the rounds' own ratios: start %.3f, 32,767 people %.3f, 1,000 people "
                "%.3f; click %.3f; peak RSS %.3f\n",
                paired(empty, &Run::startMs), paired(people32767, &Run::startMs),
                paired(people1000, &Run::startMs), paired(empty, &Run::clickMs),
                paired(people32767, &Run::peakMiB));
    std::printf("\nAlso measured (no target):\n");
    std::printf("  click → chart painted, 1,000 people: %.2f ms; 32,767 people: %.2f ms\n",
                click(people1000), click(people32767));
    std::printf("  peak RSS, empty register: %.2f MiB; 1,000 people: %.2f MiB\n", peak(empty),
                peak(people1000));
}

void printSpread(const Figures &f)
{
    std::printf("\nSpread (min .. median .. max) over the rounds, and the median part before the "
                "window's MapNotify:\n");
    for (const auto &[kind, runs] : f.runs) {
        for (auto [label, field, toMap] : {std::tuple{"start", &Run::startMs, &Run::startToMapMs},
                                           {"click", &Run::clickMs, &Run::clickToMapMs}}) {
            std::vector<double> v = f.of(kind, field);
            std::sort(v.begin(), v.end());
            std::printf("  %-26s %-5s %8.2f .. %8.2f .. %8.2f ms; to the map %8.2f ms\n",
                        kind.name().c_str(), label, v.front(), median(v), v.back(),
                        f.medianOf(kind, toMap));
        }
    }
}

// The program against the build before it, run for run within each round.
void printAgainstBefore(const Figures &f)
{
    std::printf("\nProgram / before, median of the rounds' own ratios:\n");
    for (Kind kind : beforeKinds) {
        const Kind now = kind.now();
        std::printf("  %-26s start %.3f, click %.3f, peak RSS %.3f\n", now.name().c_str(),
                    pairedRatio(f, now, kind, &Run::startMs),
                    pairedRatio(f, now, kind, &Run::clickMs),
                    pairedRatio(f, now, kind, &Run::peakMiB));
    }
}

std::vector<std::string> childEnvironment(const fs::path &dir)
{
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    const char *path = std::getenv("PATH");
    return {"PATH=" + std::string(path ? path : "/usr/bin:/bin"),
            "HOME=" + (dir / "home").string(),
            "XDG_CONFIG_HOME=" + (dir / "config").string(),
            "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
            "LANG=C.UTF-8",
            "LC_ALL=C.UTF-8",
            "QT_QPA_PLATFORM=xcb"};
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 11;
    std::string program = BIORHYTHM_EXECUTABLE;
    std::string before;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(9, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            program = fs::absolute(argv[++i]).string();
        else if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc)
            before = fs::absolute(argv[++i]).string();
        else {
            // A mistyped option must not start a minute and a half of runs.
            std::fprintf(stderr,
                         "usage: %s [--rounds N] [--verbose] [--program PATH] [--before PATH]\n",
                         argv[0]);
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    for (const std::string &path : {program, before}) {
        if (!path.empty() && !fs::is_regular_file(path)) {
            std::fprintf(stderr, "no program at %s\n", path.c_str());
            return 2;
        }
    }
    std::vector<Kind> kinds = {floorKind};
    kinds.insert(kinds.end(), std::begin(programKinds), std::end(programKinds));
    if (!before.empty())
        kinds.insert(kinds.end(), std::begin(beforeKinds), std::end(beforeKinds));
    char dirTemplate[] = "/tmp/bench-desktop-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    Setup setup{program, before, DESKTOP_FLOOR_EXECUTABLE, dirTemplate, {}};
    // Gone however the run ends, after the server and the programs (declared later).
    const std::unique_ptr<const fs::path, void (*)(const fs::path *)> removeDir(
        &setup.dir, [](const fs::path *dir) { fs::remove_all(*dir); });
    setup.environment = childEnvironment(setup.dir);
    writeRegister(setup.dir, 1000);
    writeRegister(setup.dir, 32767);

    XServer server;
    if (!server.start(setup.environment, setup.dir / "openbox-started")) {
        std::fprintf(stderr, "could not start Xvfb and openbox (scripts/setup.sh installs them)\n");
        return 1;
    }
    setup.environment.push_back("DISPLAY=" + server.display());
    PaintWatch watch(server.display());
    if (!watch.ok()) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    std::printf("Xvfb %s, openbox; %d rounds after one to warm up, each kind once a round, "
                "in turn\nprogram: %s\n",
                server.display().c_str(), rounds, program.c_str());
    if (!before.empty())
        std::printf("before:  %s\n", before.c_str());
    Figures figures;
    for (int round = -1; round < rounds; ++round) {
        for (size_t i = 0; i < kinds.size(); ++i) {
            // A different kind first in each round.
            const Kind kind = kinds[(i + size_t(round + 1)) % kinds.size()];
            const std::optional<Run> run = runOnce(kind, setup, watch);
            if (!run) {
                std::fprintf(stderr, "%s: a window did not appear or paint in time\n",
                             kind.name().c_str());
                return 1;
            }
            if (round >= 0)
                figures.runs[kind].push_back(*run);
        }
    }
    printTable(figures, "The program:", programKinds[0], programKinds[1], programKinds[2]);
    if (!before.empty()) {
        printTable(figures, "Before:", beforeKinds[0], beforeKinds[1], beforeKinds[2]);
        printAgainstBefore(figures);
    }
    printSpread(figures);
    return 0;
}
