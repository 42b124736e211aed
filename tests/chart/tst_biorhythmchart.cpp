#include "chart/BiorhythmChart.h"
#include "core/Calendar.h"
#include "mock/FixedClock.h"
#include "mock/RecordingSurface.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

using Kind = RecordingSurface::Kind;
using Operation = RecordingSurface::Operation;

namespace {

constexpr Colour blue = 0x00FF0000;
constexpr Colour white = 0x00FFFFFF;
constexpr Colour red = 0x000000FF;
constexpr Colour yellow = 0x0000FFFF;
constexpr Colour cyan = 0x00FFFF00;
constexpr int periods[] = {23, 28, 33};

CalendarDate date(int year, int month, int day)
{
    return CalendarDate::fromYmd(year, month, day).value();
}

using Curve = RecordingSurface::Curve;

struct PlacedText
{
    QString text;
    float x = 0.0f;
    float y = 0.0f;
};

// Every text with the position it was drawn at.
QList<PlacedText> placedTexts(const QList<Operation> &operations)
{
    QList<PlacedText> texts;
    float x = 0.0f;
    float y = 0.0f;
    for (const Operation &op : operations) {
        if (op.kind == Kind::MoveTo) {
            x = op.a;
            y = op.b;
        } else if (op.kind == Kind::DrawText) {
            texts << PlacedText{op.text, x, y};
        }
    }
    return texts;
}

// The chart's value of a cycle, written the way the chart's legend explains it.
double cycleValue(int period, qint32 totalDay, int x)
{
    return std::sin(2.0 * std::numbers::pi * (double(totalDay) + x / 10.0) / period);
}

class ChartFixture
{
public:
    explicit ChartFixture(QDate today = QDate(2026, 12, 20), QLocale locale = QLocale::c())
        : clock(today), calendar(clock, locale)
    {}

    ChartResult draw(qint32 totalDay, const CalendarDate &birth,
                     const QString &name = QStringLiteral("山田"))
    {
        surface.clearRecording();
        return BiorhythmChart::draw(surface, calendar, totalDay, name, birth);
    }

    // TotalDay for a span whose day line 1 shows `firstDay`.
    qint32 totalDayStarting(const CalendarDate &firstDay, const CalendarDate &birth) const
    {
        return calendar.DaysBetween(firstDay, birth).value() - 1;
    }

    FixedClock clock;
    Calendar calendar;
    RecordingSurface surface;
};

} // namespace

class TestBiorhythmChart : public QObject
{
    Q_OBJECT

private slots:
    void waitText()
    {
        QCOMPARE(BiorhythmChart::waitText(), QStringLiteral("しばらくお待ちください..."));
    }

    void gridComesFirst()
    {
        ChartFixture f;
        QVERIFY(f.draw(100, date(1981, 10, 9)).ok());
        const QList<Operation> &ops = f.surface.operations();
        QVERIFY(ops.size() > 43);
        QCOMPARE(ops.at(0).kind, Kind::Clear);
        QCOMPARE(ops.at(1), (Operation{Kind::SetScale, 0.0f, 1.0f, 400.0f, -1.01f, 0, {}, 0.0f}));
        for (int i = 1; i <= 39; ++i) {
            const float x = float(10 * i);
            QCOMPARE(ops.at(1 + i), (Operation{Kind::DrawLine, x, 1.0f, x, -1.0f, blue, {}, 0.0f}));
        }
        QCOMPARE(ops.at(41),
                 (Operation{Kind::DrawLine, 0.0f, 0.0f, 400.0f, 0.0f, white, {}, 0.0f}));
        QCOMPARE(ops.at(42).kind, Kind::SetTextColour);
        QCOMPARE(ops.at(42).colour, white);
        QCOMPARE(f.surface.operations(Kind::DrawLine).size(), 40);
        QCOMPARE(f.surface.operations(Kind::SetTextColour).size(), 1);
    }

    void threeCurvesOverTheWholeWidth()
    {
        ChartFixture f;
        QVERIFY(f.draw(5000, date(1981, 10, 9)).ok());
        const QList<Curve> found = f.surface.curves();
        QCOMPARE(found.size(), 3);
        const Colour colours[] = {red, yellow, cyan};
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(found.at(c).colour, colours[c]);
            QCOMPARE(found.at(c).points.size(), 401);
            for (int x = 0; x <= 400; ++x)
                QCOMPARE(found.at(c).points.at(x).x(), double(x));
        }
        // The curves are drawn last, over the numbers.
        QCOMPARE(f.surface.operations().constLast().kind, Kind::DrawLineTo);
        const auto firstCurveMove =
            std::find_if(f.surface.operations().begin(), f.surface.operations().end(),
                         [](const Operation &op) { return op.kind == Kind::DrawLineTo; });
        QVERIFY(std::none_of(firstCurveMove, f.surface.operations().end(),
                             [](const Operation &op) { return op.kind == Kind::DrawText; }));
    }

    void curvesFollowTheCycles_data()
    {
        QTest::addColumn<qint32>("totalDay");
        QTest::newRow("birth date on day line 20") << -20;
        QTest::newRow("left edge on the birth date") << 0;
        QTest::newRow("one day in") << 1;
        QTest::newRow("before the birth date") << -98765;
        QTest::newRow("a long life") << 45000;
        QTest::newRow("near the calendar's reach") << 3000000;
    }
    void curvesFollowTheCycles()
    {
        QFETCH(qint32, totalDay);
        ChartFixture f;
        QVERIFY(f.draw(totalDay, date(1000, 1, 1)).ok());
        const QList<Curve> found = f.surface.curves();
        QCOMPARE(found.size(), 3);
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x <= 400; ++x) {
                const double expected = cycleValue(periods[c], totalDay, x);
                if (std::abs(found.at(c).points.at(x).y() - expected) > 1e-6)
                    QFAIL(qPrintable(QStringLiteral("cycle %1 at x = %2: %3, expected %4")
                                         .arg(periods[c])
                                         .arg(x)
                                         .arg(found.at(c).points.at(x).y())
                                         .arg(expected)));
            }
        }
    }

    void birthDateTodayPutsEveryCurveThroughZeroAtTheMiddle()
    {
        ChartFixture f;
        const ChartResult result = f.draw(-20, date(2026, 12, 20));
        QVERIFY(result.ok());
        const QList<Curve> found = f.surface.curves();
        QCOMPARE(found.size(), 3);
        for (const Curve &curve : found) {
            QVERIFY(std::abs(curve.points.at(200).y()) < 1e-6);
            QVERIFY(curve.points.at(199).y() < 0.0);
            QVERIFY(curve.points.at(201).y() > 0.0);
        }
        // r = -200 gives the value of r = 30.
        const double physicalStart = found.at(0).points.at(0).y();
        QVERIFY(std::abs(physicalStart - 0.7308) < 1e-4);
        QCOMPARE(float(physicalStart), float(std::sin(30 * 3.14159265358979 / 115)));
        // The left half shows the days before the birth date, without a failure.
        QCOMPARE(placedTexts(f.surface.operations()).constFirst().text, QStringLiteral("1"));
        QCOMPARE(result.captions.birth,
                 QStringLiteral("2026年12月20日生まれ。現在 0日生きています。"));
    }

    void negativeTotalDayRepeatsAWholePeriodLater_data()
    {
        QTest::addColumn<int>("cycle");
        QTest::addColumn<qint32>("totalDay");
        QTest::addColumn<int>("periods");
        QTest::newRow("physical") << 0 << -37 << 3;
        QTest::newRow("emotional") << 1 << -37 << 2;
        QTest::newRow("intellectual") << 2 << -500 << 20;
        QTest::newRow("intellectual, left edge a day before birth") << 2 << -1 << 1;
    }
    void negativeTotalDayRepeatsAWholePeriodLater()
    {
        QFETCH(int, cycle);
        QFETCH(qint32, totalDay);
        QFETCH(int, periods);
        const qint32 laterTotalDay = totalDay + periods * ::periods[cycle];
        QVERIFY(laterTotalDay > 0);

        ChartFixture f;
        const CalendarDate birth = date(1981, 10, 9);
        QVERIFY(f.draw(totalDay, birth).ok());
        const Curve before = f.surface.curves().at(cycle);
        QVERIFY(f.draw(laterTotalDay, birth).ok());
        const Curve later = f.surface.curves().at(cycle);
        for (int x = 0; x <= 400; ++x)
            QVERIFY2(std::abs(before.points.at(x).y() - later.points.at(x).y()) < 1e-6,
                     qPrintable(QString::number(x)));
    }

    void yearEndSpan()
    {
        ChartFixture f;
        const CalendarDate birth = date(1981, 10, 9);
        const qint32 totalDay = f.totalDayStarting(date(1998, 12, 10), birth);
        const ChartResult result = f.draw(totalDay, birth, QStringLiteral("山田"));
        QVERIFY(result.ok());
        QVERIFY2(result.captions.span.startsWith(QStringLiteral("1998年12月10日～1月17日の ")),
                 qPrintable(result.captions.span));

        // The recording surface measures 4 units a character and -0.1 a line.
        const QList<PlacedText> texts = placedTexts(f.surface.operations());
        QCOMPARE(texts.size(), 40);
        QStringList dayNumbers;
        for (const PlacedText &text : texts) {
            if (text.y == -0.01f)
                dayNumbers << text.text;
        }
        QStringList expectedDays;
        for (int day = 10; day <= 31; ++day)
            expectedDays << QString::number(day);
        for (int day = 1; day <= 17; ++day)
            expectedDays << QString::number(day);
        QCOMPARE(dayNumbers, expectedDays);

        // Day line 23 (x = 230) carries day 1, and the month 1 stands above the axis.
        const auto atLine23 = [](const PlacedText &text) {
            return text.x + 4.0f * text.text.size() / 2 == 230.0f;
        };
        QList<PlacedText> line23;
        std::copy_if(texts.begin(), texts.end(), std::back_inserter(line23), atLine23);
        QCOMPARE(line23.size(), 2);
        QCOMPARE(line23.at(0).text, QStringLiteral("1"));
        QCOMPARE(line23.at(0).y, -0.01f);
        QCOMPARE(line23.at(1).text, QStringLiteral("1"));
        QCOMPARE(line23.at(1).y, 0.01f + 0.1f);
    }

    void textsAreCentredOnTheirDayLines()
    {
        ChartFixture f;
        f.surface.setTextMeasure(3.0f, -0.2f);
        QVERIFY(f.draw(f.totalDayStarting(date(2000, 2, 15), date(1981, 10, 9)), date(1981, 10, 9))
                    .ok());
        const QList<PlacedText> texts = placedTexts(f.surface.operations());
        int line = 0;
        for (const PlacedText &text : texts) {
            const float centre = text.x + 3.0f * text.text.size() / 2;
            if (text.y == -0.01f) {
                ++line;
                QCOMPARE(centre, float(10 * line));
            } else {
                // A month number: over the day number 1 drawn just before it.
                QCOMPARE(centre, float(10 * line));
                QCOMPARE(text.y, 0.01f + 0.2f);
                QCOMPARE(text.text, QStringLiteral("3"));
            }
        }
        QCOMPARE(line, 39);
        // Every number is measured before it is placed; month numbers are measured in height too.
        QCOMPARE(f.surface.operations(Kind::MeasureTextWidth).size(), 40);
        QCOMPARE(f.surface.operations(Kind::MeasureTextHeight).size(), 1);
    }

    void everySpanShowsOneOrTwoMonthNumbers_data()
    {
        QTest::addColumn<CalendarDate>("birth");
        QTest::addColumn<qint32>("firstTotalDay");
        QTest::addColumn<int>("spans");
        QTest::newRow("two years with a leap day") << date(1999, 1, 1) << 0 << 731;
        QTest::newRow("across 1900, no leap day") << date(1899, 6, 1) << 0 << 500;
        QTest::newRow("the calendar's first days") << date(100, 1, 1) << -1 << 400;
        QTest::newRow("the calendar's last days") << date(9998, 11, 1) << 0 << 387;
        QTest::newRow("before the birth date") << date(2020, 3, 1) << -400 << 400;
    }
    void everySpanShowsOneOrTwoMonthNumbers()
    {
        QFETCH(CalendarDate, birth);
        QFETCH(qint32, firstTotalDay);
        QFETCH(int, spans);
        ChartFixture f;
        for (qint32 totalDay = firstTotalDay; totalDay < firstTotalDay + spans; ++totalDay) {
            const ChartResult result = f.draw(totalDay, birth);
            QVERIFY2(result.ok(), qPrintable(QString::number(totalDay)));
            const QList<PlacedText> texts = placedTexts(f.surface.operations());
            int months = 0;
            for (qsizetype i = 0; i < texts.size(); ++i) {
                if (texts.at(i).y == -0.01f)
                    continue;
                ++months;
                // Right after its day number 1, at the same x for a number of the same width.
                QVERIFY(i > 0);
                QCOMPARE(texts.at(i - 1).text, QStringLiteral("1"));
                const int line = qRound((texts.at(i - 1).x + 2.0f) / 10.0f);
                const CalendarDate first = f.calendar.AddDays(birth, totalDay + line).value();
                QCOMPARE(first.day(), 1);
                QCOMPARE(texts.at(i).text, QString::number(first.month()));
            }
            QVERIFY2(months == 1 || months == 2,
                     qPrintable(QStringLiteral("%1: %2 month numbers").arg(totalDay).arg(months)));
        }
    }

    void captions_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan);
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
    }
    void captions()
    {
        QFETCH(QLocale, locale);
        const QDate today(2026, 12, 20);
        const QDate born(1921, 10, 9); // a two-digit year would read back as 2021
        ChartFixture f(today, locale);
        const qint32 days = qint32(born.daysTo(today));
        const ChartResult result = f.draw(days - 20, date(1921, 10, 9), QStringLiteral("山田太郎"));
        QVERIFY(result.ok());

        const QDate start = today.addDays(-19);
        const QDate end = today.addDays(19);
        QCOMPARE(result.captions.span,
                 QStringLiteral("%1年%2月%3日～%4月%5日の 山田太郎 さんのバイオリズムです。")
                     .arg(start.year())
                     .arg(start.month())
                     .arg(start.day())
                     .arg(end.month())
                     .arg(end.day()));
        QCOMPARE(result.captions.birth,
                 QStringLiteral("1921年10月9日生まれ。現在 %1日生きています。").arg(days));
        QCOMPARE(result.captions.today, QStringLiteral("今日は2026年12月20日です。"));
    }

    void emptyNameLeavesTwoBlanks()
    {
        ChartFixture f;
        const ChartResult result = f.draw(1000, date(1981, 10, 9), QString());
        QVERIFY(result.ok());
        QVERIFY(result.captions.span.endsWith(QStringLiteral("日の  さんのバイオリズムです。")));
    }

    void sameInputsDrawTheSameChart()
    {
        ChartFixture f;
        const CalendarDate birth = date(1981, 10, 9);
        const ChartResult first = f.draw(1234, birth);
        const QList<Operation> firstOperations = f.surface.operations();
        const ChartResult second = f.draw(1234, birth);
        QCOMPARE(f.surface.operations(), firstOperations);
        QCOMPARE(second.captions.span, first.captions.span);
    }

    void failures_data()
    {
        QTest::addColumn<CalendarDate>("birth");
        QTest::addColumn<qint32>("totalDay");
        QTest::addColumn<ChartError>("error");
        QTest::addColumn<int>("dayNumbers"); // drawn before the failure

        const qint32 max = std::numeric_limits<qint32>::max();
        const qint32 min = std::numeric_limits<qint32>::min();
        QTest::newRow("day line 1 on 1 January 100")
            << date(100, 1, 1) << -1 << ChartError::None << 39;
        QTest::newRow("day line 1 on 31 December 99")
            << date(100, 1, 1) << -2 << ChartError::OutsideCalendar << 0;
        QTest::newRow("day line 39 on 31 December 9999")
            << date(9999, 11, 22) << 0 << ChartError::None << 39;
        QTest::newRow("day line 31 past 31 December 9999")
            << date(9999, 12, 1) << 0 << ChartError::OutsideCalendar << 30;
        QTest::newRow("largest day count") << date(1981, 10, 9) << max << ChartError::Overflow << 0;
        QTest::newRow("day count 38 below the largest")
            << date(1981, 10, 9) << max - 38 << ChartError::OutsideCalendar << 0;
        QTest::newRow("smallest day count")
            << date(1981, 10, 9) << min << ChartError::OutsideCalendar << 0;
        QTest::newRow("a tenth of the smallest")
            << date(1981, 10, 9) << min / 10 << ChartError::OutsideCalendar << 0;
    }
    void failures()
    {
        QFETCH(CalendarDate, birth);
        QFETCH(qint32, totalDay);
        QFETCH(ChartError, error);
        QFETCH(int, dayNumbers);
        ChartFixture f;
        const ChartResult result = f.draw(totalDay, birth);
        QCOMPARE(result.error, error);
        if (result.ok()) {
            QCOMPARE(f.surface.curves().size(), 3);
            QVERIFY(!result.captions.span.isEmpty());
            return;
        }
        // The drawing stopped at the failing day number: no curve and no captions.
        QCOMPARE(f.surface.operations(Kind::DrawText).size(), dayNumbers);
        QCOMPARE(f.surface.operations(Kind::DrawLineTo).size(), 0);
        QVERIFY(result.captions.span.isEmpty());
        QVERIFY(result.captions.birth.isEmpty());
        QVERIFY(result.captions.today.isEmpty());
    }

    void measureThatIsNotFiniteFails_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::newRow("width not a number") << std::numeric_limits<float>::quiet_NaN() << -0.1f;
        QTest::newRow("infinite height") << 4.0f << -std::numeric_limits<float>::infinity();
    }
    void measureThatIsNotFiniteFails()
    {
        QFETCH(float, width);
        QFETCH(float, height);
        ChartFixture f;
        f.surface.setTextMeasure(width, height);
        // The span holds a first of the month, so the height is asked for too.
        const ChartResult result =
            f.draw(f.totalDayStarting(date(2000, 1, 20), date(1981, 10, 9)), date(1981, 10, 9));
        QCOMPARE(result.error, ChartError::FloatingPoint);
        QCOMPARE(f.surface.operations(Kind::DrawLineTo).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestBiorhythmChart)
#include "tst_biorhythmchart.moc"
