#pragma once

#include <QFont>
#include <QIcon>

// What the chart window takes that is slow to make the first time in a run: its icon and
// its caption font, a bold Gothic with a font file of its own, with the glyphs of the
// window's texts. Made once for every chart window (WindowNavigation) and prepare()d while
// the set-up window waits for the user, so that "表示" leaves the chart window only its own
// work.
class MainFormAssets
{
public:
    // Decodes the icon's images. Needs a QGuiApplication.
    MainFormAssets();

    // 32 x 32 and 16 x 16, 16 colours each.
    const QIcon &icon() const { return m_icon; }
    // Label1's: "ＭＳ Ｐゴシック" 11.25 pt bold.
    const QFont &captionFont() const { return m_captionFont; }

    // Finds, opens and shapes the caption font and the fonts it falls back to for the
    // scripts of the captions, and draws their glyphs and those of the window's other
    // texts once. May run again, which costs next to nothing.
    void prepare();

private:
    QIcon m_icon;
    QFont m_captionFont;
    QFont m_preparedCaptionFont;
};
