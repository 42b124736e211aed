#pragma once

#include <QGroupBox>

// A frame of the fixed layouts (never checkable). Return and Enter typed in a control inside
// it go on to the window, whose default button they activate, under every platform theme.
class FormFrame : public QGroupBox
{
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

protected:
    bool event(QEvent *event) override;
};
