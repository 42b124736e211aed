#pragma once

#include "core/CalendarDate.h"
#include "core/Clock.h"
#include "core/DatePattern.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

// Forms, writes and reads dates. The clock and the locale (its short date format and decimal
// point) are passed in, so that tests can fix them.
class Calendar
{
public:
    Calendar(const Clock &clock, QLocale locale);

    // Parses the three fields with FieldNumber::read (day, month, then year; the first that
    // fails ends it). Months and days carry over as a calendar does: month 13 is January of
    // the next year, day 0 the last of the month before, year 10000 month 0 December 9999.
    // A year 0..99 lands in the window from 80 years before to 19 after today's year, a
    // negative one fails, and an era year ("昭和56", "S56", "平成元") is read by EraYear.
    std::optional<CalendarDate> DateFromFields(const QString &yearText, const QString &monthText,
                                               const QString &dayText) const;

    // The date in the locale's short date format, with the full four-digit year.
    QString DateText(const CalendarDate &date) const;

    // Reads what DateText writes under this locale, and "yyyy/M/d" and ISO "yyyy-M-d" under
    // any, leniently: ASCII forms (asciiForm), days and months with or without a leading
    // zero, month names in any case, short or long, and blanks between unlike characters
    // left out or doubled. A two-digit year in the locale's form is placed as in
    // DateFromFields. A time of day after a blank or 'T' (the locale's short time, or
    // "H:mm[:ss[.zzz]]" with an am/pm marker or an ISO zone) is skipped.
    std::optional<CalendarDate> DateFromText(const QString &text) const;

    // Days from `second` to `first`.
    std::optional<qint32> DaysBetween(const CalendarDate &first, const CalendarDate &second) const;

    std::optional<CalendarDate> AddDays(const CalendarDate &date, qint32 days) const;

    // Reads the clock anew on every call. A clock outside the calendar gives its nearest end,
    // an invalid one day 0.
    CalendarDate Today() const;
    // The clock's date and time, for timestamps.
    QDateTime now() const { return m_clock.now(); }

private:
    struct TimeForm
    {
        QString pattern;
        QLocale locale;
        bool withZone = false;
    };
    static QList<TimeForm> timeForms(const QLocale &locale);

    int windowedYear(int twoDigitYear) const;
    std::optional<int> fieldYear(const QString &yearText) const;
    std::optional<CalendarDate> dateOf(const DatePattern::Reading &reading,
                                       const QString &text) const;
    std::optional<CalendarDate> dateOfWholeText(const QString &text) const;
    bool isTimeOfDay(const QString &text) const;

    const Clock &m_clock;
    QLocale m_locale;
    QString m_decimalPoint;
    QString m_writtenFormat;
    QList<DatePattern::Reading> m_readings;
    QList<TimeForm> m_timeForms;
};
