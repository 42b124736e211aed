/*
 * Turns a block of fuzz bytes into a locale, a pretended today and a text, then holds the
 * calendar's reading of dates against a round trip and against QDate arithmetic. checkDateInput
 * gives the whole text to DateFromText and its first three lines to DateFromFields, and a day that
 * either yields goes on to checkAccepted. The calendars and their clock sit in one static object
 * that outlives the call, so the clock is set anew for each input before a calendar is used. The
 * first failure found ends the check.
 */
#include "fuzz/DateFuzzCheck.h"

#include "core/Calendar.h"
#include "mock/FixedClock.h"

#include <QDate>
#include <QRegularExpression>
#include <array>
#include <memory>

namespace {

struct Calendars
{
    // Declared before byLocale, so it is built before the calendars that are given it and
    // destroyed after them.
    FixedClock clock{QDate(2026, 6, 15)};
    std::array<std::unique_ptr<Calendar>, 7> byLocale;

    Calendars()
    {
        const char *names[] = {"ja_JP", "en_US", "de_DE", "ko_KR", "C", "ar_EG", "da_DK"};
        for (std::size_t i = 0; i < byLocale.size(); ++i)
            byLocale[i] = std::make_unique<Calendar>(clock, QLocale(QString::fromLatin1(names[i])));
    }
};

Calendars &calendars()
{
    static Calendars instance;
    return instance;
}

QString describe(const CalendarDate &date)
{
    return QString::number(date.serial(), 'f', 1);
}

// A date the calendar hands out must lie in range and survive being written and read back.
QString checkAccepted(const Calendar &calendar, const CalendarDate &date, const char *what)
{
    if (date < CalendarDate::first() || date > CalendarDate::last() ||
        !CalendarDate::fromSerial(date.serial()))
        return QStringLiteral("%1 gave a day outside the calendar: %2").arg(what, describe(date));
    const QString text = calendar.DateText(date);
    const auto back = calendar.DateFromText(text);
    if (!back || *back != date)
        return QStringLiteral("%1: DateFromText(\"%2\") does not give back day %3")
            .arg(what, text, describe(date));
    return {};
}

// For three plain ASCII integers, the expected result by QDate's own arithmetic.
std::optional<std::optional<CalendarDate>> expectedFromIntegers(const QStringList &fields,
                                                                int todayYear)
{
    // At most nine digits, so toLongLong cannot overflow. Text that does not match gives the outer
    // nullopt, which means no prediction; an empty inner optional predicts that the reading fails.
    static const QRegularExpression plain(QStringLiteral("^ *([+-]?[0-9]{1,9}) *$"));
    qint64 values[3];
    for (int i = 0; i < 3; ++i) {
        const auto match = plain.match(fields.value(i));
        if (!match.hasMatch())
            return std::nullopt;
        values[i] = match.captured(1).toLongLong();
    }
    const qint64 year = values[0], month = values[1], day = values[2];
    auto in16 = [](qint64 v) { return v >= -32768 && v <= 32767; };
    if (!in16(year) || !in16(month) || !in16(day) || year < 0)
        return std::optional<CalendarDate>();
    qint64 fullYear = year;
    if (year < 100) {
        // The window runs from todayYear - 80 to todayYear + 19. With 2026 that is 1946 to 2045,
        // so 45 becomes 2045 and 46 becomes 1946.
        fullYear = todayYear - 80;
        while (fullYear % 100 != year)
            ++fullYear;
    }
    // Months and days outside their usual range carry over: 2024, 14, 0 goes to 2025-02-01, then
    // one day back to 2025-01-31. Counting from the 1st leaves addMonths no day to clip.
    const QDate first = QDate(int(fullYear), 1, 1).addMonths(int(month - 1));
    return CalendarDate::fromQDate(first.addDays(day - 1));
}

QString checkFields(const Calendar &calendar, const QString &text, int todayYear)
{
    // value() gives an empty string for an absent line, so a short text still makes three fields.
    const QStringList fields = text.split(u'\n');
    const auto date = calendar.DateFromFields(fields.value(0), fields.value(1), fields.value(2));
    if (const auto expected = expectedFromIntegers(fields, todayYear);
        expected && *expected != date)
        return QStringLiteral("DateFromFields(%1) gives %2, expected %3")
            .arg(fields.join(u'|'), date ? describe(*date) : QStringLiteral("failure"),
                 *expected ? describe(**expected) : QStringLiteral("failure"));
    return date ? checkAccepted(calendar, *date, "DateFromFields") : QString();
}

} // namespace

QString checkDateInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return {};
    Calendars &all = calendars();
    const Calendar &calendar = *all.byLocale[(data[0] & 7) % all.byLocale.size()];
    // Always 100 to 9999: bytes FF FF give 65535 % 9900 = 6135, hence 6235.
    const int todayYear = 100 + (data[1] | data[2] << 8) % 9900;
    all.clock.set(QDate(todayYear, 6, 15));

    const char *rest = reinterpret_cast<const char *>(data + 3);
    const qsizetype restSize = qsizetype(size - 3);
    const QString text = (data[0] & 0x80)
                             ? QString(reinterpret_cast<const QChar *>(rest), restSize / 2)
                             : QString::fromUtf8(rest, restSize);

    if (const auto date = calendar.DateFromText(text)) {
        if (QString failure = checkAccepted(calendar, *date, "DateFromText"); !failure.isEmpty())
            return failure;
    }
    return checkFields(calendar, text, todayYear);
}
