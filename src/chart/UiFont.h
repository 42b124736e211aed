#pragma once

#include <QFont>

namespace UiFont {

// Lets "ＭＳ Ｐゴシック" and the default UI font resolve to an installed Japanese Gothic
// font (on Windows Yu Gothic UI, Meiryo UI or MS UI Gothic; Noto Sans CJK JP, IPA or VL
// Gothic). Needs a QGuiApplication.
void installSubstitutions();
// The program's default UI font: a Japanese Gothic at a size that fits 195-twip labels.
QFont defaultFont();

} // namespace UiFont
