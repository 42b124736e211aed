// A register of 100 people in which one name was edited into the file by hand at 8 MiB:
// opening the set-up window's name list and picking that entry, with the name listed as the
// window lists it (cut short), beside two floors, the same register with that name an
// ordinary one and one of the longest length listed whole (ListedName::maxLength). The name
// listed whole, as the window listed it before, at 1 MiB for time's sake, shows what the
// cut saves.

#include "core/Calendar.h"
#include "mock/FixedClock.h"
#include "register/PersonRegister.h"
#include "register/SettingsFileStore.h"
#include "windows/ListedName.h"
#include "windows/NameBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString app = QStringLiteral("HTL2DB");
constexpr int people = 100;
constexpr int picked = 50;

struct Fixture
{
    QTemporaryDir dir;
    QString huge = write(QStringLiteral("huge.conf"), 8 * 1024 * 1024);
    QString large = write(QStringLiteral("large.conf"), 1024 * 1024);
    QString ordinary = write(QStringLiteral("ordinary.conf"), 0);
    QString longest = write(QStringLiteral("longest.conf"), int(ListedName::maxLength));
    FixedClock clock{QDate(2026, 12, 20)};
    Calendar calendar{clock, QLocale(QLocale::Japanese, QLocale::Japan)};

    // Entry `picked` named by `bytes` x's, or an ordinary name for 0.
    QString write(const QString &name, int bytes)
    {
        QByteArray names = "[Name]\n";
        QByteArray born = "[Born]\n";
        for (int i = 0; i < people; ++i) {
            const QByteArray key = QByteArray::number(i);
            const QByteArray person = i == picked && bytes > 0
                                          ? QByteArray(bytes, 'x')
                                          : QStringLiteral("山田 太郎 %1").arg(i).toUtf8();
            names += key + "=\"" + person + "\"\n";
            born += key + "=\"1981/10/09\"\n";
        }
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(names + '\n' + born) <= 0)
            qFatal("cannot write the fixture");
        return path;
    }
};

Fixture *fixture = nullptr;

// The set-up window's name box, shown, filled from the register as RefCom fills it.
struct ShownBox
{
    QWidget window;
    NameBox *box = new NameBox(&window);

    ShownBox(const QString &file, bool cut)
    {
        box->setGeometry(48, 8, 265, 20);
        window.resize(322, 166);
        window.show();
        SettingsFileStore store(file);
        QStringList names = PersonRegister(store, fixture->calendar).ReadNames();
        if (cut) {
            for (QString &name : names)
                name = ListedName::of(name);
        }
        box->setNames(names);
        QCoreApplication::processEvents();
    }
};

void openList(benchmark::State &state, QString Fixture::*file, bool cut)
{
    ShownBox shown(fixture->*file, cut);
    for (auto _ : state) {
        shown.box->showPopup();
        shown.box->view()->repaint();
        QCoreApplication::processEvents();
        shown.box->hidePopup();
        QCoreApplication::processEvents();
    }
}

// Picking puts the listed text into the box's line edit, which lays it out and paints it.
void pickEntry(benchmark::State &state, QString Fixture::*file, bool cut)
{
    ShownBox shown(fixture->*file, cut);
    for (auto _ : state) {
        shown.box->setCurrentIndex(picked);
        shown.box->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        shown.box->setCurrentIndex(-1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// Each step on each register: the 8 MiB name cut as the set-up window cuts it, its floors
// (ordinary names, and the longest name shown whole), and a 1 MiB name shown whole as it
// was before names were cut.
void registerBenchmarks()
{
    using Step = void (*)(benchmark::State &, QString Fixture::*, bool);
    const std::pair<const char *, Step> steps[] = {{"openList", openList},
                                                   {"pickEntry", pickEntry}};
    const struct
    {
        const char *name;
        QString Fixture::*file;
        bool cut;
        bool slow;
    } cases[] = {
        {"8MiBNameCut", &Fixture::huge, true, false},
        {"Floor", &Fixture::ordinary, true, false},
        {"FloorLongestWhole", &Fixture::longest, true, false},
        {"1MiBNameWhole", &Fixture::large, false, true},
    };
    for (const auto &[stepName, step] : steps) {
        for (const auto &c : cases) {
            const std::string name = std::string(stepName) + '/' + c.name;
            benchmark::internal::Benchmark *b =
                benchmark::RegisterBenchmark(name.c_str(), step, c.file, c.cut);
            b->Unit(benchmark::kMillisecond);
            if (c.slow)
                b->Iterations(1)->Repetitions(3);
            else
                b->Repetitions(9);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Fixture shared;
    fixture = &shared;
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
