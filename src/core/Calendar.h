#pragma once

#include "core/CalendarDate.h"
#include "core/Clock.h"
#include "core/DatePattern.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// The calendar operations every window uses to form, write and read dates.
// The clock and the locale (the user's short date format, the reading of typed
// numbers) are passed in, so tests can fix them.
class Calendar
{
public:
    Calendar(const Clock &clock, QLocale locale);

    // Year, month and day typed into three fields. Each field: blanks around a number,
    // an optional sign, an optional decimal fraction rounded half to even, within
    // -32768..32767; full-width digits, signs, stops and blanks read as their ASCII
    // forms. Converted day first, then month, then year; the first failure ends it.
    // Month and day then carry as a calendar does (month 13 is January of the next
    // year, day 0 the last day of the month before). A year 0..99 means the year with
    // those last two digits within the 80 years before and 19 years after today's year.
    // A negative year fails; a year above 9999 takes part in the carry (year 10000, month 0
    // is December 9999). The decimal point is '.' or the locale's; see FieldNumber::read.
    // The year may also be given in the Japanese era ("昭和56", "S56", "平成元"; see
    // EraYear), where a number does not read.
    std::optional<CalendarDate> DateFromFields(const QString &yearText, const QString &monthText,
                                               const QString &dayText) const;

    // The date in the user's short date format, always with the full four-digit year.
    QString DateText(const CalendarDate &date) const;

    // Reads every text DateText writes under this locale, and "yyyy/M/d" (leading
    // zeros optional) and ISO "yyyy-M-d" under any locale. Full-width and other-script
    // digits, signs and blanks read as ASCII; month names in any case, short or long; days
    // and months with or without leading zeros; runs of blanks as one, and a blank that
    // separates no two digits or letters may be left out. A time of day after a blank or
    // 'T' (the locale's own short form, or "H:mm[:ss[.zzz]]" with an am/pm marker or an ISO
    // zone) is ignored. A two-digit year in the locale's form is placed by the same window
    // as in DateFromFields; "yyyy/M/d" and ISO need all four digits.
    std::optional<CalendarDate> DateFromText(const QString &text) const;

    // Days from `second` to `first`. DateText and DateFromText are a round trip for every
    // date of the calendar, so this equals the count between the dates as written.
    std::optional<qint32> DaysBetween(const CalendarDate &first, const CalendarDate &second) const;

    std::optional<CalendarDate> AddDays(const CalendarDate &date, qint32 days) const;

    // Reads the clock anew on every call. A clock outside the calendar (or invalid) gives
    // the nearest end of the calendar (day 0 for an invalid one), since Today never fails.
    CalendarDate Today() const;
    // The clock's date and time, for what records when it was made.
    QDateTime now() const { return m_clock.now(); }

    // The year 0..99 means: the year with those last two digits in the window from 80 years
    // before to 19 years after `todayYear`.
    static int windowedYear(int twoDigitYear, int todayYear);

private:
    std::optional<int> fieldYear(const QString &yearText) const;

    struct TimeForm
    {
        QString pattern;
        QLocale locale;
        bool withZone = false;
    };

    static QList<TimeForm> timeForms(const QLocale &locale);
    std::optional<CalendarDate> dateOfWholeText(const QString &text) const;
    std::optional<CalendarDate> dateOf(const DatePattern::Reading &reading,
                                       const QString &text) const;
    bool isTimeOfDay(const QString &text) const;

    const Clock &m_clock;
    QLocale m_locale;
    QString m_decimalPoint;
    QString m_writtenFormat;
    QList<DatePattern::Reading> m_readings;
    QList<TimeForm> m_timeForms;
};
