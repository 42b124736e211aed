#include "windows/MainFormAssets.h"

#include "chart/UiFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>

// The icon's images, compiled in: read from resources by file name, QImageReader would load
// every image format plugin to ask whether it reads XPM.
#include "windows/MainForm16.xpm"
#include "windows/MainForm32.xpm"

namespace {

// The scripts the caption lines are written in: digits and signs, kanji, hiragana and
// katakana.
const QString captionSample =
    QStringLiteral("2026年12月1日～12月31日の 山田 さんのバイオリズムです。");
// The glyphs the window's other texts (in the UI font) and the chart's day numbers need
// that the set-up window has not drawn.
const QString uiSample = QStringLiteral(
    "0123456789 <<>> ジャンプ 人の変更 終了 身体 感情 知性 生まれ。現在 生きています。今日は");

// Shapes and draws the text as a label does, onto an opaque image like the window's, so
// that the glyphs land in the same caches.
void drawOnce(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    metrics.height();
    metrics.horizontalAdvance(text);
    const QRectF ink = metrics.tightBoundingRect(text);
    QImage scratch(ink.size().toSize().grownBy({1, 1, 1, 1}), QImage::Format_RGB32);
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.drawText(QPointF(-ink.left(), -ink.top()), text);
}

} // namespace

MainFormAssets::MainFormAssets() : m_captionFont(QStringLiteral("ＭＳ Ｐゴシック"))
{
    m_icon.addPixmap(QPixmap(MainForm32));
    m_icon.addPixmap(QPixmap(MainForm16));
    m_captionFont.setPointSizeF(11.25);
    m_captionFont.setBold(true);
}

void MainFormAssets::prepare()
{
    // Resolved as the label resolves it, and kept, so that Qt's font cache keeps its entry
    // however long the user takes.
    m_preparedCaptionFont = m_captionFont.resolve(UiFont::defaultFont());
    drawOnce(m_preparedCaptionFont, captionSample);
    drawOnce(UiFont::defaultFont(), uiSample);
}
