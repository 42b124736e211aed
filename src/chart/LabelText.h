#pragma once

#include <QRectF>
#include <QString>
#include <Qt>

class QPainter;

// One line of text in a box of the fixed layouts, as the window's labels and the saved page
// draw it. The boxes were made for fonts whose line is no taller than their glyphs: a
// Japanese Gothic's line is taller, so where it does not fit, the text's ink (not its line)
// is centred in the box, which keeps every glyph inside.
namespace LabelText {

// From the top of the box where the line fits; otherwise with the ink centred.
void draw(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const QString &text);

} // namespace LabelText
