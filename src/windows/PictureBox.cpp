#include "windows/PictureBox.h"

#include <QAccessible>
#include <QApplication>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

namespace {

// Between the cursor line and its readout, and above the readout.
constexpr int readoutGap = 6;
constexpr int readoutTop = 3;

// A screen reader hears the picture box as a chart, not as an unnamed pane.
QAccessibleInterface *accessibleChart(const QString &className, QObject *object)
{
    if (className == QLatin1String("PictureBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Chart);
    return nullptr;
}

QLabel *readoutLabel(QWidget *parent)
{
    // Looks like a tooltip; a real one would vanish at the next key press.
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("DayReadout"));
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setFont(QToolTip::font());
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setMargin(3);
    label->setAutoFillBackground(true);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent), m_surface(parent ? parent->devicePixelRatioF() : 1.0)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleChart);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // a tooltip that is up follows the pointer from day to day
    setFixedSize(ImageSurface::pictureSize);
    m_readout = readoutLabel(this);
    followPalette();
}

QPalette PictureBox::readoutPalette(const QPalette &window, const QPalette &tooltip)
{
    // Some platform themes (GTK's in Qt 6.4) give a dark palette but leave tooltips in
    // Qt's light yellow; such a tooltip takes the window's colours instead.
    const auto isDark = [](const QPalette &palette, QPalette::ColorRole base,
                           QPalette::ColorRole text) {
        return palette.color(base).lightness() < palette.color(text).lightness();
    };
    QPalette readout = tooltip;
    if (isDark(window, QPalette::Window, QPalette::WindowText) !=
        isDark(tooltip, QPalette::ToolTipBase, QPalette::ToolTipText)) {
        readout.setColor(QPalette::ToolTipBase, window.color(QPalette::Window));
        readout.setColor(QPalette::ToolTipText, window.color(QPalette::WindowText));
    }
    return readout;
}

void PictureBox::followPalette()
{
    // The day's readout looks the same under the pointer (a tooltip) and beside the day
    // cursor (the label), in the palette's colours.
    QToolTip::setPalette(readoutPalette(QApplication::palette(), QToolTip::palette()));
    m_readout->setPalette(QToolTip::palette());
}


void PictureBox::setSpan(const std::optional<ChartSpan> &span)
{
    m_span = span;
    if (!m_span)
        hideCursor();
    else if (m_cursor)
        moveCursor(*m_cursor); // the same line, now another day
    describe();
}

bool PictureBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showTooltip(help->pos(), help->globalPos());
        return true;
    }
    return QWidget::event(event);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    // Every change of the device pixel ratio (another screen, a new scale, the first show)
    // comes with a paint; an image of the old ratio would be blurred or cut.
    if (m_surface.setDevicePixelRatio(devicePixelRatioF()))
        emit imageLost();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_surface.image());
    if (!m_cursor)
        return;
    // Dashed white, unlike any day line or curve.
    const qreal x = ChartSpan::lineX(*m_cursor, width());
    painter.setPen(QPen(Qt::white, 1.0, Qt::DashLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, 0.0), QPointF(x, height()));
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Where the platform turns the menu key into a QContextMenuEvent itself, that opens the
    // menu first and this press goes to the open menu.
    if ((event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
        (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)) {
        emit menuRequested(menuPosition());
        return;
    }
    if (m_span && modifiers == Qt::NoModifier) {
        // The first key shows the cursor on today, or in the middle of the span.
        constexpr int middle = (ChartSpan::firstLine + ChartSpan::lastLine) / 2;
        const int start = m_span->todayLine().value_or(middle);
        switch (event->key()) {
        case Qt::Key_Left:
            moveCursor(m_cursor ? qMax(ChartSpan::firstLine, *m_cursor - 1) : start);
            return;
        case Qt::Key_Right:
            moveCursor(m_cursor ? qMin(ChartSpan::lastLine, *m_cursor + 1) : start);
            return;
        case Qt::Key_Home:
            moveCursor(ChartSpan::firstLine);
            return;
        case Qt::Key_End:
            moveCursor(ChartSpan::lastLine);
            return;
        default:
            break;
        }
    }
    // Enter and the rest go on to the window: Enter still activates its default button.
    QWidget::keyPressEvent(event);
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    if (QToolTip::isVisible() && lineAt(event->position().x()) != m_tooltipLine)
        showTooltip(event->position().toPoint(), event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void PictureBox::contextMenuEvent(QContextMenuEvent *event)
{
    emit menuRequested(event->reason() == QContextMenuEvent::Mouse ? event->pos() : menuPosition());
    event->accept();
}

void PictureBox::focusOutEvent(QFocusEvent *event)
{
    // A popup (the chart's menu) takes the focus only while it is open: the cursor stays.
    if (event->reason() != Qt::PopupFocusReason)
        hideCursor();
    QWidget::focusOutEvent(event);
}

int PictureBox::lineAt(qreal x) const
{
    return ChartSpan::nearestLine(x, width());
}

QString PictureBox::readoutText(int line) const
{
    const std::optional<DayReadout> day = m_span ? m_span->readout(line) : std::nullopt;
    return day ? day->text() : QString();
}

void PictureBox::showTooltip(const QPoint &position, const QPoint &globalPosition)
{
    m_tooltipLine = lineAt(position.x());
    const QString text = readoutText(m_tooltipLine);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPosition, text, this);
}

void PictureBox::showCursor(int line)
{
    // The cursor goes with the focus: the keys move it on from here, and it hides when the
    // focus leaves.
    setFocus(Qt::OtherFocusReason);
    moveCursor(line);
}

void PictureBox::moveCursor(int line)
{
    const QString text = readoutText(line);
    if (text.isEmpty()) {
        hideCursor();
        return;
    }
    m_cursor = line;
    m_readout->setText(text);
    m_readout->adjustSize();
    placeReadout();
    m_readout->show();
    update();
    describe();
}

void PictureBox::hideCursor()
{
    if (!m_cursor)
        return;
    m_cursor.reset();
    m_readout->hide();
    update();
    describe();
}

void PictureBox::placeReadout()
{
    // Beside the line, on whichever side has room: the right unless it runs off the edge.
    const int x = qRound(ChartSpan::lineX(*m_cursor, width()));
    const int right = x + readoutGap;
    const int left = x - readoutGap - m_readout->width();
    m_readout->move(right + m_readout->width() <= width() || left < 0 ? right : left, readoutTop);
}

void PictureBox::describe()
{
    setAccessibleDescription(m_span ? m_span->description(m_cursor) : QString());
}

QPoint PictureBox::menuPosition() const
{
    if (m_cursor)
        return QPoint(qRound(ChartSpan::lineX(*m_cursor, width())), height() / 2);
    return rect().center();
}
