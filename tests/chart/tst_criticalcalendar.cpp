#include "chart/CriticalCalendar.h"
#include "mock/FixedClock.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>
#include <QTimeZone>

namespace {

const QDate born(1981, 10, 9);

CalendarDate date(const QDate &day)
{
    return *CalendarDate::fromQDate(day);
}

// The physical lines of a file, without their CRLF; false where a line ends otherwise.
bool splitLines(const QByteArray &text, QList<QByteArray> *lines)
{
    if (!text.endsWith("\r\n") || text.count('\n') != text.count("\r\n") ||
        text.count('\r') != text.count("\r\n"))
        return false;
    *lines = text.chopped(2).replace("\r\n", "\n").split('\n');
    return true;
}

QByteArray unfolded(QByteArray text)
{
    return text.replace("\r\n ", "");
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// The value of each unfolded content line named `name`.
QStringList values(const QByteArray &text, const QByteArray &name)
{
    QStringList found;
    for (const QByteArray &line : unfolded(text).split('\n')) {
        if (line.startsWith(name + ':') || line.startsWith(name + ';'))
            found << QString::fromUtf8(line.mid(line.indexOf(':') + 1).chopped(1));
    }
    return found;
}

} // namespace

class TestCriticalCalendar : public QObject
{
    Q_OBJECT

private slots:
    void folded_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << QByteArray("VERSION:2.0") << 1;
        QTest::newRow("75 octets") << QByteArray(75, 'a') << 1;
        QTest::newRow("76 octets") << QByteArray(76, 'a') << 2;
        QTest::newRow("75 + 74 octets") << QByteArray(149, 'a') << 2;
        QTest::newRow("75 + 74 + 1 octets") << QByteArray(150, 'a') << 3;
        // Three octets a character: 8 + 3 * 22 = 74 octets fit, the 23rd would end at 77.
        QTest::newRow("three-octet characters across the edge")
            << (QByteArray("SUMMARY:") + QString(30, u'山').toUtf8()) << 2;
        QTest::newRow("four-octet characters")
            << (QByteArray("SUMMARY:") + QString::fromUtf8("😀").repeated(60).toUtf8()) << 4;
        QTest::newRow("mixed") << QByteArray("SUMMARY:a山b😀c").repeated(12) << 3;
    }
    void folded()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, lines);
        const QByteArray text = CriticalCalendar::folded(line);
        QList<QByteArray> physical;
        QVERIFY(splitLines(text, &physical));
        QCOMPARE(physical.size(), lines);
        for (qsizetype i = 0; i < physical.size(); ++i) {
            const QByteArray &part = physical.at(i);
            QVERIFY2(part.size() <= 75, part.constData());
            QCOMPARE(part.startsWith(' '), i > 0);
            // No character is cut: each part is whole UTF-8 by itself, and no shorter than
            // the room left by the character that did not fit.
            QVERIFY(isUtf8(part));
            if (i + 1 < physical.size())
                QVERIFY2(part.size() > 75 - 4, part.constData());
        }
        QCOMPARE(unfolded(text), line + "\r\n");
    }

    void escaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "山田 太郎"
                               << "山田 太郎";
        QTest::newRow("comma, semicolon, backslash") << "a, b; c\\d"
                                                     << "a\\, b\\; c\\\\d";
        QTest::newRow("line feed") << "一\n二"
                                   << "一\\n二";
        QTest::newRow("CR LF as one break") << "一\r\n二"
                                            << "一\\n二";
        QTest::newRow("a lone CR") << "一\r二"
                                   << "一\\n二";
        QTest::newRow("tab kept") << "a\tb"
                                  << "a\tb";
        QTest::newRow("other control characters left out") << QStringLiteral("a\x01"
                                                                             "b\x1b\x7f") +
                                                                  QChar(0x85) + u'c'
                                                           << "abc";
        QTest::newRow("a colon needs nothing") << "要注意日: 身体"
                                               << "要注意日: 身体";
    }
    void escaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(CriticalCalendar::escaped(text), value);
    }

    void uidsDependOnThePersonTheDayAndItsCycles()
    {
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale::c());
        const auto day = [&](const QDate &birth, qint32 count) {
            return *DayReadout::of(calendar, date(birth), count);
        };
        const QString uid =
            CriticalCalendar::uid(QStringLiteral("山田"), date(born), day(born, 6290));
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"))
                     .match(uid)
                     .hasMatch(),
                 qPrintable(uid));
        // The same on another run and another day of the clock.
        const FixedClock later(QDate(2030, 1, 1));
        const Calendar laterCalendar(later, QLocale(QLocale::Japanese, QLocale::Japan));
        QCOMPARE(CriticalCalendar::uid(QStringLiteral("山田"), date(born),
                                       *DayReadout::of(laterCalendar, date(born), 6290)),
                 uid);
        const QStringList others{
            CriticalCalendar::uid(QStringLiteral("山田 "), date(born), day(born, 6290)),
            CriticalCalendar::uid(QStringLiteral("山田"), date(born.addDays(1)),
                                  day(born.addDays(1), 6289)),
            CriticalCalendar::uid(QStringLiteral("山田"), date(born), day(born, 6286)),
        };
        for (const QString &other : others)
            QVERIFY(other != uid);
    }

    void theFileIsACalendarOfAllDayEvents_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("UTC") << QDateTime(QDate(2026, 12, 20), QTime(10, 11, 12), QTimeZone::utc())
                             << "20261220T101112Z";
        QTest::newRow("Tokyo time, the day before in UTC")
            << QDateTime(QDate(2026, 12, 20), QTime(8, 0), QTimeZone(9 * 3600))
            << "20261219T230000Z";
    }
    void theFileIsACalendarOfAllDayEvents()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, stamp);
        const FixedClock clock(now);
        const Calendar calendar(clock, QLocale::c());
        const auto text =
            CriticalCalendar::make(calendar, QStringLiteral("山田"), date(born), 6270, 40);
        QVERIFY(text);
        QList<QByteArray> lines;
        QVERIFY(splitLines(*text, &lines));
        QCOMPARE(lines.mid(0, 4), (QList<QByteArray>{"BEGIN:VCALENDAR", "VERSION:2.0",
                                                     "PRODID:-//biorhythm//biorhythm 2.0.0//JA",
                                                     "CALSCALE:GREGORIAN"}));
        QCOMPARE(lines.constLast(), QByteArray("END:VCALENDAR"));
        const qsizetype events = text->count("BEGIN:VEVENT\r\n");
        QVERIFY(events > 5);
        QCOMPARE(text->count("END:VEVENT\r\n"), events);
        QCOMPARE(values(*text, "DTSTAMP"), QStringList(events, stamp));
        QCOMPARE(values(*text, "TRANSP"), QStringList(events, QStringLiteral("TRANSPARENT")));
        const QStringList starts = values(*text, "DTSTART");
        const QStringList ends = values(*text, "DTEND");
        QCOMPARE(starts.size(), events);
        QCOMPARE(ends.size(), events);
        QVERIFY(text->contains("DTSTART;VALUE=DATE:19981229\r\n"));
        for (qsizetype i = 0; i < events; ++i) {
            const QDate start = QDate::fromString(starts.at(i), QStringLiteral("yyyyMMdd"));
            QVERIFY(start.isValid());
            QCOMPARE(ends.at(i), start.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        }
        // The first day, 9 December 1998, is the intellectual cycle's.
        QCOMPARE(starts.constFirst(), QStringLiteral("19981209"));
        QCOMPARE(values(*text, "SUMMARY").constFirst(), QStringLiteral("山田 さん 要注意日: 知性"));
    }

    // No day after 31 December 9999 can be written; an event without an end lasts its day.
    void theCalendarsLastDay_data()
    {
        QTest::addColumn<QDate>("day"); // a birth date, all three cycles at zero
        QTest::addColumn<QString>("end");
        QTest::newRow("30 December 9999") << QDate(9999, 12, 30) << "99991231";
        QTest::newRow("31 December 9999") << QDate(9999, 12, 31) << "";
    }
    void theCalendarsLastDay()
    {
        QFETCH(QDate, day);
        QFETCH(QString, end);
        const FixedClock clock(QDate(9999, 12, 31));
        const Calendar calendar(clock, QLocale::c());
        const auto text = CriticalCalendar::make(calendar, QString(), date(day), 0, 1);
        QVERIFY(text);
        QCOMPARE(values(*text, "DTSTART"), QStringList{day.toString(QStringLiteral("yyyyMMdd"))});
        QCOMPARE(values(*text, "DTEND"), end.isEmpty() ? QStringList() : QStringList{end});
        // Without a name, the summary does not begin with a lone "さん".
        QCOMPARE(values(*text, "SUMMARY"),
                 QStringList{QStringLiteral("要注意日: 身体・感情・知性")});
    }

    void aLongNameIsFoldedWhole()
    {
        const QString name =
            QStringLiteral("寿限無寿限無五劫の擦り切れ, 海砂利水魚の水行末; "
                           "雲来末風来末 食う寝る処に住む処 😀 "
                           "やぶら小路の藪柑子 パイポパイポ パイポのシューリンガン");
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale::c());
        const auto text = CriticalCalendar::make(calendar, name, date(born), 6290, 1);
        QVERIFY(text);
        QList<QByteArray> lines;
        QVERIFY(splitLines(*text, &lines));
        int continuations = 0;
        for (const QByteArray &line : lines) {
            QVERIFY2(line.size() <= 75, line.constData());
            QVERIFY(isUtf8(line));
            continuations += line.startsWith(' ');
        }
        QVERIFY(continuations >= 3);
        QCOMPARE(values(*text, "SUMMARY"), QStringList{CriticalCalendar::escaped(name) +
                                                       QStringLiteral(" さん 要注意日: 身体")});
    }

    void triggers_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QByteArray>("trigger");
        QTest::newRow("09:00") << QTime(9, 0) << QByteArray("PT9H");
        QTest::newRow("09:30") << QTime(9, 30) << QByteArray("PT9H30M");
        QTest::newRow("00:05") << QTime(0, 5) << QByteArray("PT5M");
        QTest::newRow("midnight") << QTime(0, 0) << QByteArray("PT0S");
        QTest::newRow("23:59") << QTime(23, 59) << QByteArray("PT23H59M");
    }
    void triggers()
    {
        QFETCH(QTime, time);
        QFETCH(QByteArray, trigger);
        QCOMPARE(CriticalCalendar::trigger(time), trigger);
    }

    // With a reminder, each event has one display alarm, inside it, showing its summary.
    void aReminderIsAnAlarmOfEachEvent()
    {
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale::c());
        const QString name = QStringLiteral("a,b;c\\d\n") + QString(40, u'山');
        const auto plain = CriticalCalendar::make(calendar, name, date(born), 6270, 40);
        const auto reminded =
            CriticalCalendar::make(calendar, name, date(born), 6270, 40, QTime(9, 0));
        QVERIFY(plain && reminded);
        QVERIFY(!plain->contains("VALARM"));
        QList<QByteArray> lines;
        QVERIFY(splitLines(unfolded(*reminded), &lines));
        const qsizetype events = reminded->count("BEGIN:VEVENT\r\n");
        QCOMPARE(reminded->count("BEGIN:VALARM\r\n"), events);
        for (qsizetype i = lines.indexOf("BEGIN:VALARM"); i >= 0;
             i = lines.indexOf("BEGIN:VALARM", i + 1)) {
            QCOMPARE(lines.at(i - 1), QByteArray("TRANSP:TRANSPARENT"));
            QCOMPARE(lines.mid(i + 1, 2), (QList<QByteArray>{"ACTION:DISPLAY", "TRIGGER:PT9H"}));
            QVERIFY(lines.at(i + 3).startsWith("DESCRIPTION:"));
            QCOMPARE(lines.mid(i + 4, 2), (QList<QByteArray>{"END:VALARM", "END:VEVENT"}));
        }
        QCOMPARE(values(*reminded, "DESCRIPTION"), values(*reminded, "SUMMARY"));
        QCOMPARE(values(*reminded, "SUMMARY"), values(*plain, "SUMMARY"));
    }

    // The events are handed on one at a time, and a sink that stops the writing stops it.
    void theFileIsWrittenInPieces()
    {
        const FixedClock clock(QDate(2026, 12, 20));
        const Calendar calendar(clock, QLocale::c());
        QList<QByteArray> pieces;
        const auto take = [&pieces](const QByteArray &piece) {
            pieces << piece;
            return pieces.size() < 3;
        };
        QCOMPARE(CriticalCalendar::write(calendar, QStringLiteral("山田"), date(born), 6270, 40,
                                         std::nullopt, take),
                 CriticalCalendar::Written::Stopped);
        QCOMPARE(pieces.size(), 3);
        QVERIFY(pieces.at(0).startsWith("BEGIN:VCALENDAR\r\n"));
        for (const QByteArray &event : pieces.mid(1)) {
            QVERIFY(event.startsWith("BEGIN:VEVENT\r\n"));
            QCOMPARE(event.count("BEGIN:VEVENT"), 1);
        }
        pieces.clear();
        QCOMPARE(CriticalCalendar::write(calendar, QString(), date(born), 3'000'000, 40,
                                         std::nullopt, take),
                 CriticalCalendar::Written::OutsideCalendar);
        QVERIFY(pieces.isEmpty());
    }

    void theComingYear_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days"); // the days it covers
        QTest::newRow("a year") << QDate(2024, 5, 15) << 365;
        QTest::newRow("up to the calendar's end") << QDate(9999, 12, 1) << 31;
    }
    void theComingYear()
    {
        QFETCH(QDate, today);
        QFETCH(int, days);
        const FixedClock clock(today);
        const Calendar calendar(clock, QLocale(QLocale::Japanese, QLocale::Japan));
        const qint32 lived = qint32(born.daysTo(today));
        const auto year =
            CriticalCalendar::comingYear(calendar, QStringLiteral("山田"), date(born));
        QVERIFY(year);
        QCOMPARE(*year,
                 CriticalCalendar::make(calendar, QStringLiteral("山田"), date(born), lived, days)
                     .value());
        QVERIFY(*year != CriticalCalendar::make(calendar, QStringLiteral("山田"), date(born), lived,
                                                days - 30)
                             .value());
    }

    void suggestedFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("a name") << "山田太郎"
                                << "バイオリズム_山田太郎_2024-05-15_要注意日.ics";
        QTest::newRow("a slash") << "a/b"
                                 << "バイオリズム_a_b_2024-05-15_要注意日.ics";
        QTest::newRow("no name") << ""
                                 << "バイオリズム_2024-05-15_要注意日.ics";
    }
    void suggestedFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(CriticalCalendar::suggestedFileName(name, date(QDate(2024, 5, 15))), file);
    }
};

QTEST_GUILESS_MAIN(TestCriticalCalendar)
#include "tst_criticalcalendar.moc"
