#include "core/EraYear.h"

#include "core/AsciiForm.h"

#include <QList>
#include <QString>

namespace {

struct Era
{
    QStringView name;
    char16_t initial;
    int yearBeforeFirst; // the Western year before the era's first year
};

constexpr Era eras[] = {
    {u"令和", u'R', 2018}, {u"平成", u'H', 1988}, {u"昭和", u'S', 1925},
    {u"大正", u'T', 1911}, {u"明治", u'M', 1867},
};

constexpr int largestYear = 32767; // what a year field holds
constexpr QChar firstYear = u'元';

// The era the text starts with, and how long that start is.
const Era *eraAt(QStringView text, qsizetype &length)
{
    for (const Era &era : eras) {
        if (text.startsWith(era.name)) {
            length = era.name.size();
            return &era;
        }
        if (!text.isEmpty() && text.front().toUpper() == QChar(era.initial)) {
            length = 1;
            return &era;
        }
    }
    return nullptr;
}

std::optional<int> yearOfEra(QStringView text)
{
    if (text == QStringView(&firstYear, 1))
        return 1;
    int year = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        year = qMin(year * 10 + (c.unicode() - u'0'), largestYear + 1);
    }
    if (text.isEmpty() || year == 0)
        return std::nullopt;
    return year;
}

} // namespace

namespace EraYear {

std::optional<int> westernYear(QStringView text)
{
    // Number forms (², ①, Ⅻ) are no digits to the number fields, nor are they here, though
    // the compatibility forms below would make digits of them.
    for (const uint c : text.toUcs4()) {
        const QChar::Category category = QChar::category(char32_t(c));
        if (category == QChar::Number_Other || category == QChar::Number_Letter)
            return std::nullopt;
    }
    // Compatibility forms (full-width letters and digits, the squared era signs that Japanese
    // input methods offer) as their plain forms, digits of any script as ASCII.
    const QString plain = asciiForm(text.toString().normalized(QString::NormalizationForm_KC));
    const QStringView trimmed = QStringView(plain).trimmed();
    qsizetype eraLength = 0;
    const Era *era = eraAt(trimmed, eraLength);
    if (!era)
        return std::nullopt;
    const std::optional<int> year = yearOfEra(trimmed.sliced(eraLength).trimmed());
    if (!year || era->yearBeforeFirst + *year > largestYear)
        return std::nullopt;
    return era->yearBeforeFirst + *year;
}

} // namespace EraYear
