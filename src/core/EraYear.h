#pragma once

#include <QStringView>
#include <optional>

// Japanese forms often ask for the year in the Japanese era, so the year fields take it too.
namespace EraYear {

// The Western year of a year typed in the era form: 令和, 平成, 昭和, 大正 or 明治 (or their
// initials R, H, S, T, M, in either case and width; or the one-character signs such as ㍼)
// followed by the year of the era in digits, or 元 for its first year: "昭和56", "S56" and
// "Ｓ５６" are 1981, "平成元" is 1989. The digits are those the number fields read (FieldNumber):
// decimal digits of any script and width, not number forms such as ² or ①. A year past the era's
// end names the Western year it counts to ("平成32" is 2020). Blanks around the parts are ignored.
// Nothing for any other text, and for a year that leaves the year fields' range (above 32767).
std::optional<int> westernYear(QStringView text);

} // namespace EraYear
