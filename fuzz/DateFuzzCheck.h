#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// One fuzz input through DateFromText and DateFromFields. Layout of the input:
//   byte 0: bits 0-2 pick the locale (ja_JP, en_US, de_DE, ko_KR, C, ar_EG, da_DK; 7 is
//           ja_JP again); bit 7 reads the rest as raw UTF-16 (lone surrogates and all)
//           instead of UTF-8;
//   bytes 1-2: today's year, 100 + (little-endian value % 9900), so that the two-digit-year
//           window meets both ends of the calendar;
//   the rest: the text for DateFromText, and, split at line breaks, the year, month and day
//           texts for DateFromFields.
// Returns an empty string when every property holds, otherwise what went wrong.
QString checkDateInput(const std::uint8_t *data, std::size_t size);
