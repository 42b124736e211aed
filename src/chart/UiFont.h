#pragma once

#include <QFont>

namespace UiFont {

// Lets "ＭＳ Ｐゴシック" and the default UI font resolve to an installed Japanese Gothic
// font (on Windows Yu Gothic UI, Meiryo UI or MS UI Gothic; Noto Sans CJK JP, IPA or VL
// Gothic), and the Japanese of the desktop's own font resolve to the same Gothic. Needs a
// QGuiApplication.
void installSubstitutions();
// The font the fixed windows and the chart are drawn for: a Japanese Gothic at a size that
// fits 195-twip labels, whatever font the desktop gives the application.
QFont defaultFont();

} // namespace UiFont
