#pragma once

#include <QFont>
#include <QIcon>

// What the chart window takes that is slow to make the first time in a run: its icon,
// decoded from its images, and its caption font, a bold Gothic with a font file of its
// own. prepare() makes them ready ahead, while the set-up window waits for the user, so
// that the click on "表示" leaves the chart window only its own work.
class MainFormAssets
{
public:
    // Reads the icon's images (QIcon::addFile does).
    MainFormAssets();

    // 32 x 32 and 16 x 16, 16 colours each.
    const QIcon &icon() const { return m_icon; }
    // Label1's: "ＭＳ Ｐゴシック" 11.25 pt bold.
    const QFont &captionFont() const { return m_captionFont; }

    // Makes the icon's pixmaps; finds, opens and shapes the caption font and the fonts it
    // falls back to for the scripts of the captions, and draws their glyphs once. Needs a
    // QGuiApplication; may run again, which costs next to nothing.
    void prepare();

private:
    QIcon m_icon;
    QFont m_captionFont;
};
