#pragma once

#include "chart/DrawingSurface.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The few kinds of control the three windows are built from, each placed at a fixed
// position in twips (no layouts: the windows have fixed sizes).
namespace Controls {

// A label with its text at the top, kept inside its fixed height (FormLabel).
QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &twips,
              Qt::Alignment horizontal = Qt::AlignLeft);
// A single-line field for a number of a date: the input method is off, so what is typed
// arrives as half-width characters. `accessibleName` is what a screen reader calls it.
QLineEdit *dateField(QWidget *parent, const char *name, const QString &accessibleName,
                     const QRect &twips);
// A frame with its caption at the top, holding controls placed in it (FormFrame).
QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &twips);
// A screen reader calls the button by its caption.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &twips);

struct DateFields
{
    QLineEdit *year = nullptr;  // Text1
    QLineEdit *month = nullptr; // Text2
    QLineEdit *day = nullptr;   // Text3
};
// The row "西暦 [year] 年 [month] 月 [day] 日" with the half-width hint under it, as the
// jump dialog places it; the set-up window's frame holds the same row `offsetTwips` lower
// right.
DateFields dateRow(QWidget *parent, QPoint offsetTwips = QPoint());

void setColours(QWidget *widget, Colour background, Colour text);

// The rectangle in device-independent pixels for one in twips, at 15 twips a pixel (96 dpi)
// whatever dpi the screen reports: Qt itself scales the pixels for a high-DPI screen.
QRect place(const QRect &twips);

// Fixes the window's client size and keeps it from being resized, and gives it the font its
// layout is drawn for (its controls inherit it), whatever font the desktop hands the
// application; the windows it opens keep the desktop's.
void fixClientSize(QWidget *window, int widthTwips, int heightTwips);
// Puts the window's client area in the middle of its screen's available area.
void centreOnScreen(QWidget *window);

} // namespace Controls
