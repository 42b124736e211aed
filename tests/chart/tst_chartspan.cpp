// The days of a drawn span: which day line a point of the picture stands for, where a line
// stands, today's line, and what a screen reader is told.
#include "chart/ChartSpan.h"
#include "mock/FixedClock.h"
#include "mock/RecordingSurface.h"

#include <QTest>

namespace {

const QDate today(2024, 5, 15);
const CalendarDate born = *CalendarDate::fromYmd(1981, 10, 9);
constexpr qint32 lived = 15559; // from the birth date to today

} // namespace

class TestChartSpan : public QObject
{
    Q_OBJECT

private:
    const FixedClock clock{today};
    const Calendar calendar{clock, QLocale(QLocale::Japanese, QLocale::Japan)};

    ChartSpan spanAt(qint32 totalDay) const
    {
        RecordingSurface surface;
        const ChartResult drawn = BiorhythmChart::draw(surface, calendar, totalDay, "山田", born);
        return ChartSpan(calendar, born, totalDay, drawn.captions);
    }

private slots:
    void nearestLine_data()
    {
        QTest::addColumn<qreal>("x"); // pixels on the 617-pixel picture
        QTest::addColumn<int>("line");
        // Day line i stands at 15.425 i pixels.
        QTest::newRow("left edge") << 0.0 << 1;
        QTest::newRow("on line 1") << 15.425 << 1;
        QTest::newRow("just before halfway to 2") << 23.1 << 1;
        QTest::newRow("just after halfway to 2") << 23.2 << 2;
        QTest::newRow("on line 20") << 308.5 << 20;
        QTest::newRow("past halfway to 21") << 316.3 << 21;
        QTest::newRow("on line 39") << 601.575 << 39;
        QTest::newRow("right edge") << 617.0 << 39;
        QTest::newRow("beyond the left edge") << -40.0 << 1;
        QTest::newRow("beyond the right edge") << 900.0 << 39;
    }
    void nearestLine()
    {
        QFETCH(qreal, x);
        QFETCH(int, line);
        QCOMPARE(ChartSpan::nearestLine(x, 617.0), line);
        // The same in chart units (0 to 400) or on a picture of twice the pixels.
        QCOMPARE(ChartSpan::nearestLine(x * 400.0 / 617.0, 400.0), line);
        QCOMPARE(ChartSpan::nearestLine(2.0 * x, 1234.0), line);
    }

    void lineX()
    {
        QCOMPARE(ChartSpan::lineX(1, 400.0), 10.0);
        QCOMPARE(ChartSpan::lineX(39, 400.0), 390.0);
        QCOMPARE(ChartSpan::lineX(20, 617.0), 308.5);
        for (int line = ChartSpan::firstLine; line <= ChartSpan::lastLine; ++line)
            QCOMPARE(ChartSpan::nearestLine(ChartSpan::lineX(line, 617.0), 617.0), line);
    }

    void readoutIsTheDayOfTheLine_data()
    {
        QTest::addColumn<qint32>("totalDay");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("dateLine");
        QTest::newRow("today in the middle") << lived - 20 << 20 << "2024年5月15日（水）";
        QTest::newRow("first line") << lived - 20 << 1 << "2024年4月26日（金）";
        QTest::newRow("last line") << lived - 20 << 39 << "2024年6月3日（月）";
        QTest::newRow("before the birth date") << -40 << 20 << "1981年9月19日（土）";
    }
    void readoutIsTheDayOfTheLine()
    {
        QFETCH(qint32, totalDay);
        QFETCH(int, line);
        QFETCH(QString, dateLine);
        const std::optional<DayReadout> day = spanAt(totalDay).readout(line);
        QVERIFY(day);
        QCOMPARE(day->dateLine(), dateLine);
        QCOMPARE(day->text(), DayReadout::of(calendar, born, totalDay + line)->text());
    }

    void noReadoutPastThe32BitRange()
    {
        const ChartSpan span(calendar, born, std::numeric_limits<qint32>::max() - 5, {});
        QVERIFY(!span.readout(10));
        QVERIFY(!span.todayLine());
    }

    void todayLine_data()
    {
        QTest::addColumn<qint32>("totalDay");
        QTest::addColumn<int>("line"); // 0: today is on no line
        QTest::newRow("the opening span") << lived - 20 << 20;
        QTest::newRow("today on the first line") << lived - 1 << 1;
        QTest::newRow("today on the last line") << lived - 39 << 39;
        QTest::newRow("today at the left edge, on no line") << lived << 0;
        QTest::newRow("today at the right edge, on no line") << lived - 40 << 0;
        QTest::newRow("a span long ago") << 100 << 0;
    }
    void todayLine()
    {
        QFETCH(qint32, totalDay);
        QFETCH(int, line);
        QCOMPARE(spanAt(totalDay).todayLine().value_or(0), line);
    }

    void descriptionTellsCaptionsAndADay_data()
    {
        QTest::addColumn<qint32>("totalDay");
        QTest::addColumn<int>("line"); // 0: none, today's values
        QTest::addColumn<qint32>("day");
        QTest::newRow("today") << lived - 20 << 0 << lived;
        QTest::newRow("a cursor's day") << lived - 20 << 3 << lived - 17;
        // Today lies outside the span, and is still what is told.
        QTest::newRow("today, not in the span") << lived + 100 << 0 << lived;
    }
    void descriptionTellsCaptionsAndADay()
    {
        QFETCH(qint32, totalDay);
        QFETCH(int, line);
        QFETCH(qint32, day);
        const ChartSpan span = spanAt(totalDay);
        const QString description =
            span.description(line ? std::optional<int>(line) : std::nullopt);
        const QStringList lines = description.split(u'\n');
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{span.captions().span, span.captions().birth, span.captions().today}));
        QCOMPARE(lines.mid(3).join(u'\n'), DayReadout::of(calendar, born, day)->text());
        QVERIFY(lines.at(0).contains(QStringLiteral("山田")));
    }
};

QTEST_MAIN(TestChartSpan)
#include "tst_chartspan.moc"
