#pragma once

#include <QList>
#include <QString>

// Rewrites of QLocale's date and time patterns ("M/d/yy", "yy. M. d.", "d.MM.yy 'г'."):
// the calendar writes every year in full, and reads a date typed a little differently from
// how it is written, where QLocale::toDate reads only exactly what its pattern names. Text
// in quotes stays as it is.
namespace DatePattern {

// Every run of 'y' as "yyyy": "M/d/yy" writes "M/d/yyyy", "yy. M. d." "yyyy. M. d.".
QString withFullYear(const QString &pattern);

// Every run of blanks as one ' ', none at the ends: the pattern for a text that has been
// through asciiForm and QString::simplified().
QString withSingleBlanks(const QString &pattern);

struct Reading
{
    QString pattern;
    bool twoDigitYear = false;       // the year read calls for a century
    bool withoutLooseBlanks = false; // reads a text passed through withoutLooseBlanks
};

// The patterns that read a date written in `pattern`, for a text that has been through
// asciiForm and QString::simplified(): the year in four digits, then in two; days and months
// with or without a leading zero; month names short or long; and blanks that separate no two
// digits or letters left out ("1981.10.9." for "yyyy. M. d.", "9Oct1981" for "d MMM yyyy").
// The four-digit readings come first.
QList<Reading> readings(const QString &pattern);

// The text with a blank kept only between two digits or two letters: "1981. 10.9." as
// "1981.10.9.".
QString withoutLooseBlanks(const QString &text);

} // namespace DatePattern
