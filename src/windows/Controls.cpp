#include "windows/Controls.h"

#include "chart/UiFont.h"
#include "windows/FormFrame.h"
#include "windows/FormLabel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int twipsPerPixel = 15;

constexpr int toPixels(int twips)
{
    return (twips + twipsPerPixel / 2) / twipsPerPixel;
}

} // namespace

namespace Controls {

QRect place(const QRect &twips)
{
    return {toPixels(twips.x()), toPixels(twips.y()), toPixels(twips.width()),
            toPixels(twips.height())};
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

QLineEdit *dateField(QWidget *parent, const char *name, const QString &accessibleName,
                     const QRect &twips)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(accessibleName);
    field->setGeometry(place(twips));
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferLatin);
    return field;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *frame = new FormFrame(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(place(twips));
    return frame;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    button->setGeometry(place(twips));
    return button;
}

DateFields dateRow(QWidget *parent, QPoint offsetTwips)
{
    const auto at = [offsetTwips](int left, int top, int width, int height) {
        return QRect(left + offsetTwips.x(), top + offsetTwips.y(), width, height);
    };
    DateFields fields;
    label(parent, "Label2", QStringLiteral("西暦"), at(120, 240, 435, 195), Qt::AlignRight);
    // A screen reader names each field by the labels beside it.
    fields.year = dateField(parent, "Text1", QStringLiteral("西暦年"), at(600, 180, 675, 270));
    label(parent, "Label3", QStringLiteral("年"), at(1320, 240, 315, 195));
    fields.month = dateField(parent, "Text2", QStringLiteral("月"), at(1620, 180, 675, 270));
    label(parent, "Label4", QStringLiteral("月"), at(2340, 240, 315, 195));
    fields.day = dateField(parent, "Text3", QStringLiteral("日"), at(2640, 180, 675, 270));
    label(parent, "Label5", QStringLiteral("日"), at(3360, 240, 315, 195));
    label(parent, "Label6", QStringLiteral("半角で入力してください。"), at(540, 540, 3555, 255),
          Qt::AlignRight);
    return fields;
}

void setColours(QWidget *widget, Colour background, Colour text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(background));
    palette.setColor(QPalette::WindowText, toQColor(text));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void fixClientSize(QWidget *window, int widthTwips, int heightTwips)
{
    window->setFixedSize(toPixels(widthTwips), toPixels(heightTwips));
    window->setFont(UiFont::defaultFont());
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
