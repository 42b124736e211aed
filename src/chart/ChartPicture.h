#pragma once

#include "chart/BiorhythmChart.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>

class QPageLayout;
class QPainter;

// One person's chart over one span as a picture of its own, outside the window: the file
// that --render writes and the chart window saves, the image it copies and the page it
// prints. Every one of them is drawn by BiorhythmChart::draw, as the picture box is.
class ChartPicture
{
public:
    enum class Format
    {
        Png,
        Svg,
    };
    // What a picture holds: the chart alone, as the picture box shows it, or the page that
    // is printed, with the caption lines and the legend above the chart, so that the file
    // tells whose chart it is and for which days.
    enum class Content
    {
        Chart,
        Page,
    };

    // The span whose left edge lies `totalDay` days after the birth date.
    ChartPicture(const Calendar &calendar, qint32 totalDay, const QString &personName,
                 const CalendarDate &birthDate);

    // The file: PNG with `scale` times the pixels of the picture box (617 x 161) or of the
    // page (617 x 217, white), or SVG whose drawing is that size and whose size is `scale`
    // times that at 96 dpi. Empty where the span cannot be drawn (result() says why), the
    // image cannot be encoded or the build does not write the format.
    QByteArray encode(Format format, int scale = 1, Content content = Content::Chart);
    // The PNG's pixels; a null image where the span cannot be drawn.
    QImage image(int scale = 1, Content content = Content::Chart);
    // The three caption lines, the legend and the chart below them, laid out as the chart
    // window shows them, scaled to the width or height of `page` (in the painter's
    // coordinates) and centred across it. False where the span cannot be drawn.
    bool paintPage(QPainter &painter, const QRectF &page);
    // That page as a PDF document of one page with this layout, resolution and title. Empty
    // where the span cannot be drawn.
    QByteArray pdf(const QPageLayout &layout, int resolution, const QString &title);

    // Of the last drawing.
    const ChartResult &result() const { return m_result; }

    // "png", "svg".
    static QString suffix(Format format);
    // `path` with the format's suffix, added unless the name already ends in it (in any
    // case): the format is chosen, the name follows it.
    static QString withSuffix(const QString &path, Format format);
    // The format whose suffix the name ends in (in any case); nothing for another ending.
    static std::optional<Format> formatOfName(const QString &path);
    // A name for the chart of `personName` whose span begins on `firstDay`, without
    // characters that a file system refuses: "バイオリズム_山田太郎_2024-04-26".
    static QString documentName(const QString &personName, const CalendarDate &firstDay);
    // The document name as a file of the format.
    static QString suggestedFileName(const QString &personName, const CalendarDate &firstDay,
                                     Format format);

private:
    QByteArray svg(int scale, Content content);
    // The chart in the picture box's 617 x 161 pixels, at the painter's origin.
    void drawChart(QPainter &painter);
    void paintCaptions(QPainter &painter) const;

    const Calendar &m_calendar;
    qint32 m_totalDay;
    QString m_personName;
    CalendarDate m_birthDate;
    ChartResult m_result;
};
