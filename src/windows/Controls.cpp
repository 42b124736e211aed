#include "windows/Controls.h"

#include "chart/PainterSurface.h"
#include "windows/FormLabel.h"
#include "windows/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace Controls {

QRect place(const QRect &twips)
{
    return Twips::rect(twips.x(), twips.y(), twips.width(), twips.height());
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &twips,
              Qt::Alignment horizontal)
{
    auto *label = new FormLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setGeometry(place(twips));
    return label;
}

QLineEdit *dateField(QWidget *parent, const char *name, const QRect &twips)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(place(twips));
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
    return field;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place(twips));
    return button;
}

void setColours(QWidget *widget, Colour background, Colour text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, PainterSurface::toQColor(background));
    palette.setColor(QPalette::WindowText, PainterSurface::toQColor(text));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void fixClientSize(QWidget *window, int widthTwips, int heightTwips)
{
    window->setFixedSize(Twips::size(widthTwips, heightTwips));
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect client(QPoint(0, 0), window->size());
    client.moveCenter(screen->availableGeometry().center());
    window->setGeometry(client);
}

} // namespace Controls
