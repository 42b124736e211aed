#include "windows/ChartExport.h"

#include "chart/ChartPicture.h"
#include "chart/ChartSpan.h"
#include "chart/CriticalCalendar.h"
#include "core/Module1.h"
#include "core/OutputFile.h"
#include "windows/MessagePresenter.h"
#include "windows/PictureBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QtMath>

namespace {

// Writes as --render does, but never waits for a pipe's reader: a window must not hang.
// Why it failed, in the user's words, or an empty text.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    OutputFile file(path);
    file.setWaitForReader(false);
    const QString error = file.writeAll(bytes);
    return error.isEmpty() ? error : causeText(file.cause(), error);
}

// The date of the span's first day line, which names its files; none without a span.
std::optional<CalendarDate> firstDay(const std::optional<ChartSpan> &span)
{
    if (!span)
        return std::nullopt;
    const std::optional<DayReadout> first = span->readout(ChartSpan::firstLine);
    return first ? std::optional<CalendarDate>(first->date()) : std::nullopt;
}

} // namespace

ChartExport::ChartExport(PictureBox &picture, AppContext &context, QObject *window)
    : QObject(window), m_picture(picture), m_context(context)
{}

QWidget *ChartExport::window() const
{
    return m_picture.window();
}

std::optional<ChartSpan> ChartExport::shownSpan() const
{
    if (window()->isHidden())
        return std::nullopt; // closed, and about to go
    return m_picture.span();
}

ChartPicture ChartExport::picture(const ChartSpan &span) const
{
    return ChartPicture(m_context.calendar, span.totalDay(), Module1::PersonName,
                        Module1::BirthDate);
}

int ChartExport::screenScale() const
{
    // As many pixels as the screen gives the picture box: a sharp picture on a high-DPI one.
    return qBound(1, qCeil(window()->devicePixelRatioF()), 8);
}

bool ChartExport::stillOpen(const QPointer<ChartExport> &alive)
{
    // A dialog's event loop may have closed the window and deleted this export with it.
    return alive && !alive->window()->isHidden();
}

void ChartExport::savePicture()
{
    const std::optional<ChartSpan> span = shownSpan();
    const std::optional<CalendarDate> first = firstDay(span);
    if (!first)
        return;
    const QString suggested =
        ChartPicture::suggestedFileName(Module1::PersonName, *first, ChartPicture::Format::Png);
    const QPointer<ChartExport> alive(this);
    const std::optional<SaveChoice> choice = m_dialogs->askSaveFile(window(), suggested);
    if (!stillOpen(alive) || !choice)
        return;
    // A PNG with the copy's pixels; an SVG is drawn at any size.
    const int scale = choice->format == ChartPicture::Format::Png ? screenScale() : 1;
    const QByteArray bytes =
        picture(*span).encode(choice->format, scale, ChartPicture::Content::Page);
    const QString error = bytes.isEmpty() ? QStringLiteral("画像を作成できませんでした。")
                                          : writeFile(choice->path, bytes);
    if (!error.isEmpty())
        m_context.messages.show(window(), writeFailure(MessageId::SaveFailed, choice->path, error));
}

void ChartExport::printChart()
{
    const std::optional<ChartSpan> span = shownSpan();
    const std::optional<CalendarDate> first = firstDay(span);
    if (!first)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape); // the chart is four times as wide
    printer.setDocName(ChartPicture::documentName(Module1::PersonName, *first));
    const QPointer<ChartExport> alive(this);
    if (!m_dialogs->askPrint(window(), printer) || !stillOpen(alive))
        return;
    if (const QString path = printer.outputFileName();
        printer.outputFormat() == QPrinter::PdfFormat && !path.isEmpty()) {
        // QPrinter writing the PDF itself would not report a failed write: render it in memory
        // and save it as a picture is saved.
        const QByteArray pdf =
            picture(*span).pdf(printer.pageLayout(), printer.resolution(), printer.docName());
        const QString error =
            pdf.isEmpty() ? QStringLiteral("ページを作成できませんでした。") : writeFile(path, pdf);
        if (!error.isEmpty())
            m_context.messages.show(window(), writeFailure(MessageId::PrintFailed, path, error));
        return;
    }
    QPainter painter;
    bool printed = painter.begin(&printer);
    if (printed) {
        const QRectF page(QPointF(0.0, 0.0),
                          printer.pageLayout().paintRectPixels(printer.resolution()).size());
        printed = picture(*span).paintPage(painter, page);
        printed = painter.end() && printed;
    }
    if (!printed)
        m_context.messages.show(window(), message(MessageId::PrintFailed));
}

void ChartExport::copyPicture()
{
    const std::optional<ChartSpan> span = shownSpan();
    if (!firstDay(span))
        return;
    const QImage image = picture(*span).image(screenScale(), ChartPicture::Content::Page);
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

void ChartExport::exportCriticalDays()
{
    if (!shownSpan())
        return;
    const QString suggested =
        CriticalCalendar::suggestedFileName(Module1::PersonName, m_context.calendar.Today());
    const QPointer<ChartExport> alive(this);
    const std::optional<CalendarChoice> choice = m_dialogs->askSaveCalendar(window(), suggested);
    if (!stillOpen(alive) || !choice)
        return;
    // Built in memory (some 16 kB a year), so that a failure leaves the file untouched.
    const std::optional<QByteArray> text = CriticalCalendar::comingYear(
        m_context.calendar, Module1::PersonName, Module1::BirthDate, choice->reminder);
    const QString error =
        text ? writeFile(choice->path, *text) : QStringLiteral("暦の範囲を超えています。");
    if (!error.isEmpty())
        m_context.messages.show(window(),
                                writeFailure(MessageId::ExportFailed, choice->path, error));
}
