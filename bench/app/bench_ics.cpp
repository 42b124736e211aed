// The peak resident memory of the built program writing --ics, for short and long names over
// ten and a hundred years, beside the same program streaming --values over as many days: the
// calendar is written as it is made, so its peak stays that of the table whatever the name and
// the days. Each figure is a process of its own, measured by wait4(); the rows run in turn,
// round by round, and the medians are printed with their ratio to the floor.
// --program PATH measures another build of the program (an earlier commit's, say).
//   build/<dir>/bench/app/bench_ics [--rounds N] [--program PATH]

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Row
{
    QString label;
    QStringList arguments;
};

// The child's peak resident memory in MiB, or a negative number where it failed.
double peakMiB(const QByteArray &program, const QStringList &arguments)
{
    QList<QByteArray> bytes{program};
    for (const QString &argument : arguments)
        bytes << argument.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(argv.front(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss / 1024.0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 3;
    QByteArray program = BIORHYTHM_EXECUTABLE;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--program") == 0)
            program = argv[i + 1];
    }
    const QStringList person{"--born", "1900-01-01", "--date", "1950-01-01"};
    const QString longName(30000, u'山');
    const auto ics = [&](const QString &name, int days) {
        return QStringList{"--ics", "/dev/null", "--name", name, "--days", QString::number(days)} +
               person;
    };
    const QList<Row> rows{
        {QStringLiteral("--ics, a name of 2, 3650 days"), ics(QStringLiteral("山田"), 3650)},
        {QStringLiteral("--ics, a name of 2, 36500 days"), ics(QStringLiteral("山田"), 36500)},
        {QStringLiteral("--ics, a name of 30000, 3650 days"), ics(longName, 3650)},
        {QStringLiteral("--ics, a name of 30000, 36500 days"), ics(longName, 36500)},
        {QStringLiteral("floor: --values, 36500 days"),
         QStringList{"--values", "--name", "山田", "--days", "36500"} + person},
    };
    QList<QList<double>> peaks(rows.size());
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const double peak = peakMiB(program, rows.at(i).arguments);
            if (peak < 0) {
                std::fprintf(stderr, "%s failed\n", qPrintable(rows.at(i).label));
                return 1;
            }
            peaks[i] << peak;
        }
    }
    const double floor = median(peaks.constLast());
    std::printf("| what | peak memory (median of %d) | ratio to the floor |\n|---|---|---|\n",
                rounds);
    for (qsizetype i = 0; i < rows.size(); ++i)
        std::printf("| %s | %.1f MiB | %.2f |\n", qPrintable(rows.at(i).label), median(peaks.at(i)),
                    median(peaks.at(i)) / floor);
    return 0;
}
