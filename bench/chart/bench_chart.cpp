// One whole chart drawing into the picture box's image, timed beside its floor (the same
// lines, texts and segments drawn by bare QPainter calls with the same batching), and into
// the recording surface (the drawing's own logic alone).
//   bench_chart --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "chart/BiorhythmChart.h"
#include "chart/ImageSurface.h"
#include "chart/UiFont.h"
#include "core/Calendar.h"
#include "mock/FixedClock.h"
#include "mock/RecordingSurface.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Kind = RecordingSurface::Kind;

const QDate today(2026, 12, 20);
const CalendarDate birth = CalendarDate::fromYmd(1981, 10, 9).value();
const QString name = QStringLiteral("山田太郎");
// Centred on today: 39 day numbers and one month number.
const qint32 totalDay = qint32(QDate(1981, 10, 9).daysTo(today)) - 20;

QColor colour(Colour c)
{
    return toQColor(c);
}

// The chart's primitives in picture pixels, worked out once, outside the timing.
struct Primitives
{
    struct Line
    {
        QPointF from, to;
        Colour colour;
    };
    struct Text
    {
        QPointF topLeft;
        QString text;
    };
    QList<Line> lines; // day lines, axis
    QList<Text> texts;
    QList<Line> segments; // the three curves
};

Primitives chartPrimitives()
{
    const FixedClock clock(today);
    const Calendar calendar(clock, QLocale::c());
    RecordingSurface recording;
    recording.setTextMeasure(0.0f, 0.0f);
    BiorhythmChart::draw(recording, calendar, totalDay, name, birth);

    const auto toPixels = [](float x, float y) {
        return QPointF(x * 617.0 / 400.0, (y - 1.0) * 161.0 / -2.01);
    };
    Primitives primitives;
    QPointF current;
    for (const RecordingSurface::Operation &op : recording.operations()) {
        switch (op.kind) {
        case Kind::DrawLine:
            primitives.lines.append({toPixels(op.a, op.b), toPixels(op.c, op.d), op.colour});
            break;
        case Kind::MoveTo:
            current = toPixels(op.a, op.b);
            break;
        case Kind::DrawLineTo: {
            const QPointF next = toPixels(op.a, op.b);
            primitives.segments.append({current, next, op.colour});
            current = next;
            break;
        }
        case Kind::DrawText:
            primitives.texts.append({current, op.text});
            break;
        default:
            break;
        }
    }
    return primitives;
}

void chartIntoRecording(benchmark::State &state)
{
    const FixedClock clock(today);
    const Calendar calendar(clock, QLocale::c());
    RecordingSurface surface;
    for (auto _ : state) {
        surface.clearRecording();
        const ChartResult result = BiorhythmChart::draw(surface, calendar, totalDay, name, birth);
        benchmark::DoNotOptimize(result.captions.span.size());
    }
}
BENCHMARK(chartIntoRecording)->Name("chart/recording")->Unit(benchmark::kMicrosecond);

// The floor: the chart's primitives drawn by bare QPainter calls into the same image with
// the same pens and font, and the batching the surface does itself (one polyline a curve
// on a one-pixel pen, one line list otherwise; each text measured, as it is centred, and
// drawn into its box), so that it does the work the surface does and nothing it avoids.
class Floor
{
public:
    explicit Floor(qreal ratio)
        : m_primitives(chartPrimitives()), m_font(UiFont::defaultFont()), m_metrics(m_font),
          m_ratio(ratio), m_image(QSize(617, 161) * ratio, QImage::Format_RGB32)
    {
        m_image.setDevicePixelRatio(ratio);
        for (const Primitives::Line &segment : m_primitives.segments) {
            if (m_colours.isEmpty() || m_colours.constLast() != segment.colour) {
                m_colours << segment.colour;
                m_polylines << QPolygonF{segment.from};
                m_lineLists << QList<QLineF>();
            }
            m_polylines.last() << segment.to;
            m_lineLists.last() << QLineF(segment.from, segment.to);
        }
    }

    void draw()
    {
        static const QPen blue(colour(0x00FF0000), 1.0, Qt::SolidLine, Qt::SquareCap);
        static const QPen white(colour(0x00FFFFFF), 1.0, Qt::SolidLine, Qt::SquareCap);
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(m_font);
        painter.fillRect(QRectF(0, 0, 617, 161), Qt::black);
        painter.setPen(blue);
        const QList<Primitives::Line> &lines = m_primitives.lines;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            painter.drawLine(lines[i].from, lines[i].to);
        painter.setPen(white);
        painter.drawLine(lines.constLast().from, lines.constLast().to);
        for (const Primitives::Text &text : m_primitives.texts) {
            benchmark::DoNotOptimize(m_metrics.horizontalAdvance(text.text));
            painter.drawText(QRectF(text.topLeft, QSizeF(617 * 4, 161 * 4)),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text.text);
        }
        for (qsizetype c = 0; c < m_colours.size(); ++c) {
            painter.setPen(QPen(colour(m_colours[c]), 1.0, Qt::SolidLine, Qt::SquareCap));
            if (m_ratio == 1.0)
                painter.drawPolyline(m_polylines[c]);
            else
                painter.drawLines(m_lineLists[c]);
        }
        painter.end();
        benchmark::DoNotOptimize(m_image.constBits());
    }

    int textCount() const { return int(m_primitives.texts.size()); }
    int segmentCount() const { return int(m_primitives.segments.size()); }

private:
    Primitives m_primitives;
    QFont m_font;
    QFontMetricsF m_metrics;
    qreal m_ratio;
    QImage m_image;
    QList<QPolygonF> m_polylines;
    QList<QList<QLineF>> m_lineLists;
    QList<Colour> m_colours;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The whole chart into the picture box's image, and its floor in the same iteration, so
// that the ratio compares the two under the same conditions. The time reported is the
// chart's; "floor_us" and "ratio" are counters.
void chartIntoImage(benchmark::State &state)
{
    const FixedClock clock(today);
    const Calendar calendar(clock, QLocale::c());
    ImageSurface surface(qreal(state.range(0)));
    Floor floor(qreal(state.range(0)));
    double chartSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ChartResult result;
        surface.paint([&](DrawingSurface &chart) {
            result = BiorhythmChart::draw(chart, calendar, totalDay, name, birth);
        });
        benchmark::DoNotOptimize(result.captions.span.size());
        // What the picture box paints from: the finished image.
        benchmark::DoNotOptimize(surface.image().constBits());
        const double chart = secondsSince(start);
        state.SetIterationTime(chart);
        chartSeconds += chart;
        const Clock::time_point floorStart = Clock::now();
        floor.draw();
        floorSeconds += secondsSince(floorStart);
    }
    state.counters["floor_us"] =
        benchmark::Counter(floorSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = chartSeconds / floorSeconds;
    state.counters["texts"] = floor.textCount();
    state.counters["segments"] = floor.segmentCount();
}
BENCHMARK(chartIntoImage)
    ->Name("chart/image")
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    UiFont::installSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
