#pragma once

#include <QLabel>

// A label of the fixed layouts: where the font's line is taller than the label, its text is
// drawn as LabelText draws it, with the ink centred.
class FormLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};
