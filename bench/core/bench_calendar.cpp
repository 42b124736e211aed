// DateText and DateFromText under several locales, each beside its floor: bare
// QLocale::toString / QLocale::toDate with the same format on the same dates and texts.
//   bench_calendar --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "core/Calendar.h"
#include "core/DatePattern.h"
#include "mock/FixedClock.h"

#include <QList>
#include <QLocale>

#include <benchmark/benchmark.h>

namespace {

const char *const localeNames[] = {"ja_JP", "en_US", "de_DE", "ko_KR", "C", "ar_EG", "da_DK"};

// 64 days spread over the whole calendar, each a different day of the month.
QList<QDate> sampleDates()
{
    QList<QDate> dates;
    const QDate first(100, 1, 1);
    const qint64 step = first.daysTo(QDate(9999, 12, 31)) / 64;
    for (int i = 0; i < 64; ++i)
        dates.append(first.addDays(i * step + i % 28));
    return dates;
}

struct Fixture
{
    explicit Fixture(const char *name)
        : locale(QString::fromLatin1(name)), calendar(clock, locale),
          format(DatePattern::withYearDigits(locale.dateFormat(QLocale::ShortFormat), 4))
    {
        for (const QDate &date : sampleDates()) {
            dates.append(*CalendarDate::fromQDate(date));
            qdates.append(date);
            texts.append(calendar.DateText(dates.back()));
        }
    }
    FixedClock clock{QDate(2026, 12, 20)};
    QLocale locale;
    Calendar calendar;
    QString format;
    QList<CalendarDate> dates;
    QList<QDate> qdates;
    QStringList texts;
};

void dateText(benchmark::State &state, const char *name)
{
    const Fixture f(name);
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.calendar.DateText(f.dates[i++ & 63]));
}

void floorToString(benchmark::State &state, const char *name)
{
    const Fixture f(name);
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.locale.toString(f.qdates[i++ & 63], f.format));
}

void dateFromText(benchmark::State &state, const char *name)
{
    const Fixture f(name);
    qsizetype i = 0;
    for (auto _ : state) {
        if (!f.calendar.DateFromText(f.texts[i++ & 63]))
            state.SkipWithError("a text did not read back");
    }
}

void floorToDate(benchmark::State &state, const char *name)
{
    const Fixture f(name);
    qsizetype i = 0;
    for (auto _ : state) {
        if (!f.locale.toDate(f.texts[i++ & 63], f.format).isValid())
            state.SkipWithError("a text did not read back");
    }
}

// Two further forms the register and the jump dialog meet: the fixed "yyyy/M/d" under a
// locale whose own order differs, and a date followed by a time of day.
struct OtherForm
{
    const char *label;
    const char *locale;
    const char *text;
    const char *floorFormat;
};
const OtherForm otherForms[] = {
    {"en_US yyyy/M/d", "en_US", "1981/10/9", "yyyy/M/d"},
    {"ja_JP with time", "ja_JP", "1981/10/09 13:45", "yyyy/MM/dd H:mm"},
};

void otherForm(benchmark::State &state, const OtherForm *form)
{
    const Fixture f(form->locale);
    const QString text = QString::fromUtf8(form->text);
    for (auto _ : state) {
        if (!f.calendar.DateFromText(text))
            state.SkipWithError("the text did not read");
    }
}

void otherFormFloor(benchmark::State &state, const OtherForm *form)
{
    const Fixture f(form->locale);
    const QString text = QString::fromUtf8(form->text);
    const QString format = QString::fromLatin1(form->floorFormat);
    for (auto _ : state) {
        if (!f.locale.toDateTime(text, format).isValid())
            state.SkipWithError("the text did not read");
    }
}

} // namespace

int main(int argc, char **argv)
{
    for (const char *name : localeNames) {
        const std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("dateText" + suffix).c_str(), dateText, name)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("floor/toString" + suffix).c_str(), floorToString, name)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("dateFromText" + suffix).c_str(), dateFromText, name)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("floor/toDate" + suffix).c_str(), floorToDate, name)
            ->Unit(benchmark::kNanosecond);
    }
    for (const OtherForm &form : otherForms) {
        benchmark::RegisterBenchmark((std::string("dateFromText/") + form.label).c_str(), otherForm,
                                     &form)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((std::string("floor/toDateTime/") + form.label).c_str(),
                                     otherFormFloor, &form)
            ->Unit(benchmark::kNanosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
