// One whole chart drawing into the picture box's image and into the recording surface,
// against the floor: the same lines, texts and segments drawn by bare QPainter calls.
//   bench_chart --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "chart/BiorhythmChart.h"
#include "chart/ImageSurface.h"
#include "mock/RecordingSurface.h"
#include "chart/UiFont.h"
#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStaticText>

#include <benchmark/benchmark.h>

namespace {

using Kind = RecordingSurface::Kind;

const QDate today(2026, 12, 20);
const CalendarDate birth = CalendarDate::fromYmd(1981, 10, 9).value();
const QString name = QStringLiteral("山田太郎");
// Centred on today: 39 day numbers and one month number.
const qint32 totalDay = qint32(QDate(1981, 10, 9).daysTo(today)) - 20;

QColor colour(Colour c)
{
    return PainterSurface::toQColor(c);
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
        QPointF baseline;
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
    const ImageSurface sizes;
    const QFontMetricsF metrics(sizes.font());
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
            primitives.texts.append({current + QPointF(0, metrics.ascent()), op.text});
            break;
        default:
            break;
        }
    }
    return primitives;
}

void chartIntoImage(benchmark::State &state)
{
    const FixedClock clock(today);
    const Calendar calendar(clock, QLocale::c());
    ImageSurface surface(qreal(state.range(0)));
    for (auto _ : state) {
        const ChartResult result = BiorhythmChart::draw(surface, calendar, totalDay, name, birth);
        benchmark::DoNotOptimize(result.captions.span.size());
        // What the picture box paints from: the finished image.
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(chartIntoImage)->Name("chart/image")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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

QImage floorImage(qreal ratio)
{
    QImage image(QSize(617, 161) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

// What both floors draw alike: the background, the day lines and the axis.
void paintGrid(QPainter &painter, const Primitives &primitives, const QFont &font)
{
    static const QPen blue(colour(0x00FF0000), 1.0, Qt::SolidLine, Qt::SquareCap);
    static const QPen white(colour(0x00FFFFFF), 1.0, Qt::SolidLine, Qt::SquareCap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font);
    painter.fillRect(QRectF(0, 0, 617, 161), Qt::black);
    painter.setPen(blue);
    for (qsizetype i = 0; i + 1 < primitives.lines.size(); ++i)
        painter.drawLine(primitives.lines[i].from, primitives.lines[i].to);
    painter.setPen(white);
    painter.drawLine(primitives.lines.constLast().from, primitives.lines.constLast().to);
}

// The floor: the same image, pens, font and primitives, drawn by bare QPainter calls.
void floorQPainter(benchmark::State &state)
{
    const Primitives primitives = chartPrimitives();
    const ImageSurface fontSource;
    const QFont font = fontSource.font();
    const qreal ratio = qreal(state.range(0));
    QImage image = floorImage(ratio);
    for (auto _ : state) {
        QPainter painter(&image);
        paintGrid(painter, primitives, font);
        for (const Primitives::Text &text : primitives.texts)
            painter.drawText(text.baseline, text.text);
        Colour current = ~0u;
        for (const Primitives::Line &segment : primitives.segments) {
            if (segment.colour != current) {
                painter.setPen(QPen(colour(segment.colour), 1.0, Qt::SolidLine, Qt::SquareCap));
                current = segment.colour;
            }
            painter.drawLine(segment.from, segment.to);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["texts"] = double(primitives.texts.size());
    state.counters["segments"] = double(primitives.segments.size());
}
BENCHMARK(floorQPainter)->Name("floor/qpainter")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A stricter floor: the same primitives with the batching the surface does itself (one
// polyline a curve on a one-pixel pen, one line list otherwise; texts laid out once).
void floorQPainterBatched(benchmark::State &state)
{
    const Primitives primitives = chartPrimitives();
    const ImageSurface fontSource;
    const QFont font = fontSource.font();
    const QFontMetricsF metrics(font);
    const qreal ratio = qreal(state.range(0));
    QImage image = floorImage(ratio);
    QHash<QString, QStaticText> texts;
    for (const Primitives::Text &text : primitives.texts) {
        QStaticText laidOut(text.text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font);
        texts.insert(text.text, laidOut);
    }
    QList<QPolygonF> polylines;
    QList<QList<QLineF>> lineLists;
    QList<Colour> colours;
    for (const Primitives::Line &segment : primitives.segments) {
        if (colours.isEmpty() || colours.constLast() != segment.colour) {
            colours << segment.colour;
            polylines << QPolygonF{segment.from};
            lineLists << QList<QLineF>();
        }
        polylines.last() << segment.to;
        lineLists.last() << QLineF(segment.from, segment.to);
    }
    for (auto _ : state) {
        QPainter painter(&image);
        paintGrid(painter, primitives, font);
        for (const Primitives::Text &text : primitives.texts)
            painter.drawStaticText(text.baseline - QPointF(0, metrics.ascent()), texts[text.text]);
        for (qsizetype c = 0; c < colours.size(); ++c) {
            painter.setPen(QPen(colour(colours[c]), 1.0, Qt::SolidLine, Qt::SquareCap));
            if (ratio == 1.0)
                painter.drawPolyline(polylines[c]);
            else
                painter.drawLines(lineLists[c]);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(floorQPainterBatched)
    ->Name("floor/qpainter-batched")
    ->Arg(1)
    ->Arg(2)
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
