#pragma once

#include <QFont>
#include <QIcon>

// A cache of what the chart window is slow to make the first time in a run: its icon, and its
// bold caption font with the glyphs of the window's texts. One for every chart window
// (WindowNavigation), warmed by prepare() while the set-up window waits for the user.
class MainFormAssets
{
public:
    // Decodes the icon's images. Needs a QGuiApplication.
    MainFormAssets();

    // 32 x 32 and 16 x 16, 16 colours each.
    const QIcon &icon() const { return m_icon; }
    // Label1's: "ＭＳ Ｐゴシック" 11.25 pt bold.
    const QFont &captionFont() const { return m_captionFont; }

    // Loads the caption font and its fallbacks for the captions' scripts, and draws the
    // window's glyphs once to fill Qt's glyph caches. Cheap when repeated.
    void prepare();

private:
    QIcon m_icon;
    QFont m_captionFont;
    QFont m_preparedCaptionFont;
};
