#pragma once

#include <QLabel>

// A label of the fixed layouts. The twip heights were made for fonts whose line is no
// taller than their glyphs; a Japanese Gothic here has a taller line, so where the line
// does not fit, the text's ink (not its line) is centred, which keeps every glyph inside.
class FormLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};
