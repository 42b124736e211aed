#include "core/EraYear.h"

#include "core/AsciiForm.h"

#include <QList>
#include <QString>

#include <algorithm>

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

// The era the text starts with, and the text after its name or initial.
const Era *eraAt(QStringView text, QStringView &rest)
{
    for (const Era &era : eras) {
        if (text.startsWith(era.name)) {
            rest = text.sliced(era.name.size());
            return &era;
        }
        if (!text.isEmpty() && text.front().toUpper() == QChar(era.initial)) {
            rest = text.sliced(1);
            return &era;
        }
    }
    return nullptr;
}

std::optional<int> yearOfEra(QStringView text)
{
    if (text == u"元")
        return 1;
    if (text.isEmpty() ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || year == 0)
        return std::nullopt;
    return year;
}

} // namespace

namespace EraYear {

std::optional<int> westernYear(QStringView text)
{
    // Refused before NFKC, which would turn number forms (², ①, Ⅻ) into digits; the number
    // fields refuse them too.
    const QList<uint> codes = text.toUcs4();
    if (std::any_of(codes.begin(), codes.end(), [](uint c) {
            const QChar::Category category = QChar::category(char32_t(c));
            return category == QChar::Number_Other || category == QChar::Number_Letter;
        }))
        return std::nullopt;
    // NFKC for full-width letters and the squared era signs (㍼) input methods offer.
    const QString plain = asciiForm(text.toString().normalized(QString::NormalizationForm_KC));
    QStringView rest;
    const Era *era = eraAt(QStringView(plain).trimmed(), rest);
    if (!era)
        return std::nullopt;
    const std::optional<int> year = yearOfEra(rest.trimmed());
    if (!year || *year > largestYear - era->yearBeforeFirst)
        return std::nullopt;
    return era->yearBeforeFirst + *year;
}

} // namespace EraYear
