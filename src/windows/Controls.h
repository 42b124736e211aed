#pragma once

#include "chart/DrawingSurface.h"

#include <QRect>
#include <QString>
#include <Qt>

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
// arrives as half-width characters.
QLineEdit *dateField(QWidget *parent, const char *name, const QRect &twips);
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &twips);

void setColours(QWidget *widget, Colour background, Colour text);

// The rectangle in device-independent pixels for a rectangle in twips.
QRect place(const QRect &twips);

// Fixes the window's client size and keeps it from being resized.
void fixClientSize(QWidget *window, int widthTwips, int heightTwips);
// Puts the window's client area in the middle of its screen's available area.
void centreOnScreen(QWidget *window);

} // namespace Controls
