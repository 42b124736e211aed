#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

// A date format of QLocale's pattern language ("M/d/yyyy", "yyyy. M. d.", "d MMM yyyy"),
// compiled once, so that writing and reading a date costs no pattern parsing and no
// QDateTimeParser (QLocale::toDate takes microseconds a call; reading every day of the
// calendar must take seconds). Every year field ("yy" included) is written in full, at
// least four digits.
class DateFormat
{
public:
    // The locale gives the month and day names, the digits and the am/pm markers.
    DateFormat(const QLocale &locale, const QString &pattern);
    // The locale's short date format.
    explicit DateFormat(const QLocale &locale);

    // Year 0..9999, month 1..12, day 1..31, day of the week 1 (Monday) to 7; an empty text
    // for anything else.
    QString write(int year, int month, int day, int dayOfWeek) const;

    struct Fields
    {
        int year = 0;
        int yearDigits = 0; // as written; 1 or 2 digits call for a century
        int month = 0;
        int day = 0;
    };
    // The fields of a text that follows the pattern. Blanks in the pattern match any run of
    // blanks (or none); letters match case-insensitively; full-width forms read as ASCII;
    // numbers may drop or add leading zeros (a year up to four digits, month and day up to
    // two). After the date may come a time of day, which is checked and ignored. Month
    // and day ranges are not checked here.
    std::optional<Fields> read(QStringView text) const;

    // The pattern as written, e.g. "M/d/yyyy" for en_US's "M/d/yy".
    QString pattern() const { return m_pattern; }

private:
    enum class Kind
    {
        Literal,
        Day,
        DayName,
        Month,
        MonthName,
        Year,
    };
    struct Token
    {
        Kind kind;
        int width = 0; // digits to pad to, or QLocale::FormatType for names
        QString text;  // a literal
    };

    void compile(const QString &pattern);
    QChar *writeNumber(QChar *out, int value, int width) const;
    static QChar *writeText(QChar *out, const QString &text);
    bool readNumber(QStringView text, qsizetype &pos, int maxDigits, int &value, int &digits) const;
    bool readLiteral(QStringView text, qsizetype &pos, const QString &literal) const;
    struct Name
    {
        QString text;
        int value;         // month 1..12 or day of week 1..7
        QChar firstFolded; // a quick test before the full comparison
    };
    static QList<Name> longestFirst(QList<Name> names);
    static bool readName(QStringView text, qsizetype &pos, const QList<Name> &names, int &value);
    bool readTimeOfDay(QStringView text) const;
    bool readMarker(QStringView text, qsizetype &pos) const;
    bool readZone(QStringView text, qsizetype &pos) const;

    QLocale m_locale;
    QString m_pattern;
    QList<Token> m_tokens;
    qsizetype m_maxLength = 0; // of any text write() forms
    std::array<QString, 10> m_digits;
    bool m_digitsOutsideBmp = false;
    std::array<QStringList, 2> m_monthNames; // [QLocale::LongFormat, ShortFormat], 12 each
    std::array<QStringList, 2> m_dayNames;   // Monday first
    QList<Name> m_monthNamesToRead;          // every form, longest first
    QList<Name> m_dayNamesToRead;            // every form, longest first
    QList<Name> m_markers;                   // am/pm markers, longest first
};
