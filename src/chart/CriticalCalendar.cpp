/*
 * Turns the critical days of a span into iCalendar text. write checks the whole span, then hands a
 * sink the header, one event for each critical day that CriticalDays::forEach finds, and the
 * closing line; make gathers those pieces in memory, and comingYear chooses the span for it. Free
 * text is escaped first and folded last, since folding adds line breaks that escaping would alter.
 * No state is kept between calls.
 */
#include "chart/CriticalCalendar.h"

#include "chart/ChartPicture.h"
#include "chart/CriticalDays.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

namespace {

constexpr qsizetype maxLineOctets = 75;

// Fixed for good: every UID is derived from it, and a new one would double the events of
// every file already imported.
const QUuid uidNamespace(QStringLiteral("{6d1c3f0e-4b52-4f0a-9a57-2f1e8c0b7d35}"));

QByteArray dateValue(const QDate &date)
{
    // The year is padded to four digits, so 1 January 100 becomes 01000101.
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// DTSTAMP is UTC. A clock outside the calendar stamps the day Calendar::Today gives.
QByteArray stamp(const Calendar &calendar)
{
    QDateTime now = calendar.now().toUTC();
    // Tested after the conversion to UTC, which can push a clock near either end of the calendar
    // into year 99 or 10000.
    if (!now.isValid() || now.date().year() < 100 || now.date().year() > 9999)
        now = calendar.Today().toQDate().startOfDay(QTimeZone::utc());
    return now.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// A display alarm at `reminder` on the event's day, showing its summary.
QByteArray alarm(QTime reminder, const QByteArray &summary)
{
    // The summary arrives already escaped, so it is only folded here; escaping it again would
    // double its backslashes.
    return "BEGIN:VALARM\r\n"
           "ACTION:DISPLAY\r\n"
           "TRIGGER:" +
           CriticalCalendar::trigger(reminder) + "\r\n" +
           CriticalCalendar::folded("DESCRIPTION:" + summary) + "END:VALARM\r\n";
}

QByteArray event(const QString &personName, const CalendarDate &birthDate, const DayReadout &day,
                 const QByteArray &stamp, std::optional<QTime> reminder)
{
    const QDate date = day.date().toQDate();
    QByteArray text = "BEGIN:VEVENT\r\n";
    text += CriticalCalendar::folded("UID:" +
                                     CriticalCalendar::uid(personName, birthDate, day).toUtf8());
    text += "DTSTAMP:" + stamp + "\r\n";
    text += "DTSTART;VALUE=DATE:" + dateValue(date) + "\r\n";
    // DTEND is the next day, exclusive: some programs read an event without one as a moment at
    // midnight. 31 December 9999 has no next day to write, and without DTEND it lasts its day.
    if (date.addDays(1).year() <= 9999)
        text += "DTEND;VALUE=DATE:" + dateValue(date.addDays(1)) + "\r\n";
    const QByteArray summary =
        CriticalCalendar::escaped(CriticalCalendar::summary(personName, day)).toUtf8();
    text += CriticalCalendar::folded("SUMMARY:" + summary);
    // A reminder, not an appointment: the user is not busy that day.
    text += "TRANSP:TRANSPARENT\r\n";
    // The alarm is a component nested in the event, so it has to come before END:VEVENT.
    if (reminder)
        text += alarm(*reminder, summary);
    return text + "END:VEVENT\r\n";
}

} // namespace

namespace CriticalCalendar {

Written write(const Calendar &calendar, const QString &personName, const CalendarDate &birthDate,
              qint32 firstDay, int count, std::optional<QTime> reminder, const Sink &sink)
{
    // Must precede the first sink call, so that OutsideCalendar means nothing was written. forEach
    // also relies on it: it dereferences each readout and adds up the last day without checks of
    // its own.
    if (!CriticalDays::fit(calendar, birthDate, firstDay, count))
        return Written::OutsideCalendar;
    // Google Calendar refuses a file without PRODID; VERSION and CALSCALE are what every
    // reader expects first.
    if (!sink("BEGIN:VCALENDAR\r\n"
              "VERSION:2.0\r\n"
              "PRODID:-//biorhythm//biorhythm " BIORHYTHM_PRODUCT_VERSION "//JA\r\n"
              "CALSCALE:GREGORIAN\r\n"))
        return Written::Stopped;
    // Read once, so that all events of a file carry the same stamp.
    const QByteArray stamped = stamp(calendar);
    const bool all =
        CriticalDays::forEach(calendar, birthDate, firstDay, count, [&](const DayReadout &day) {
            // A false from the sink ends forEach early and comes back as `all`, which also keeps
            // the closing line from being sent.
            return sink(event(personName, birthDate, day, stamped, reminder));
        });
    return all && sink("END:VCALENDAR\r\n") ? Written::Done : Written::Stopped;
}

std::optional<QByteArray> make(const Calendar &calendar, const QString &personName,
                               const CalendarDate &birthDate, qint32 firstDay, int count,
                               std::optional<QTime> reminder)
{
    QByteArray text;
    const Written written = write(calendar, personName, birthDate, firstDay, count, reminder,
                                  [&text](const QByteArray &piece) {
                                      text += piece;
                                      return true;
                                  });
    // This sink never refuses a piece, so the only failure left is a span outside the calendar.
    return written == Written::Done ? std::optional<QByteArray>(text) : std::nullopt;
}

std::optional<QByteArray> comingYear(const Calendar &calendar, const QString &personName,
                                     const CalendarDate &birthDate, std::optional<QTime> reminder)
{
    const CalendarDate today = calendar.Today();
    const std::optional<qint32> lived = calendar.DaysBetween(today, birthDate);
    const std::optional<qint32> left = calendar.DaysBetween(CalendarDate::last(), today);
    if (!lived || !left)
        return std::nullopt;
    // The + 1 counts today itself: on 30 December 9999 one day is left and two are written.
    return make(calendar, personName, birthDate, *lived, int(qMin<qint64>(yearDays, *left + 1)),
                reminder);
}

QString summary(const QString &personName, const DayReadout &day)
{
    const QString critical = QStringLiteral("要注意日: ") + day.criticalNames();
    return personName.isEmpty() ? critical : personName + QStringLiteral(" さん ") + critical;
}

QByteArray trigger(QTime reminder)
{
    // 09:30 gives PT9H30M and 00:05 gives PT5M; seconds are dropped. A duration needs at least one
    // part, hence PT0S at midnight.
    QByteArray duration = "PT";
    if (reminder.hour() > 0)
        duration += QByteArray::number(reminder.hour()) + 'H';
    if (reminder.minute() > 0)
        duration += QByteArray::number(reminder.minute()) + 'M';
    return duration == "PT" ? QByteArrayLiteral("PT0S") : duration;
}

QString uid(const QString &personName, const CalendarDate &birthDate, const DayReadout &day)
{
    QStringList cycles;
    for (int c : day.criticalCycles())
        cycles << Cycles::cycle(c).key;
    // The UUID is a hash of this text, so the order of the parts, the separators and the date
    // format must stay as they are. The birth date keeps apart two people of the same name.
    const QString identity =
        QStringList{birthDate.toQDate().toString(Qt::ISODate), personName,
                    day.date().toQDate().toString(Qt::ISODate), cycles.join(u'-')}
            .join(u'\n');
    return QUuid::createUuidV5(uidNamespace, identity).toString(QUuid::WithoutBraces);
}

QString escaped(const QString &text)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u';' || c == u',') {
            value += u'\\';
            // In a CRLF pair the CR matches no branch and is dropped, and the LF then writes a
            // single \n; a lone CR counts as a break itself.
            value += c;
        } else if (c == u'\n' || (c == u'\r' && text.mid(i + 1, 1) != u"\n")) {
            value += QStringLiteral("\\n");
        } else if (c == u'\t' || c.category() != QChar::Other_Control) {
            value += c;
        }
    }
    return value;
}

QByteArray folded(const QByteArray &line)
{
    QByteArray text;
    qsizetype start = 0;
    qsizetype room = maxLineOctets;
    // A line of exactly 75 octets stays whole. Beyond that, line.at(cut) is always inside the
    // line.
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        // UTF-8 continuation octets have the top bits 10. After "SUMMARY:" (8 octets), 22
        // characters of 3 octets reach 74; octet 75 lies inside the next character, so the cut
        // moves back to 74.
        while (cut > start && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut; // back to the first octet of the character
        text += line.mid(start, cut - start) + "\r\n ";
        start = cut;
        room = maxLineOctets - 1; // the blank that marks a continuation counts
    }
    return text + line.mid(start) + "\r\n";
}

QString suggestedFileName(const QString &personName, const CalendarDate &firstDay)
{
    return ChartPicture::documentName(personName, firstDay) + QStringLiteral("_要注意日.ics");
}

} // namespace CriticalCalendar
