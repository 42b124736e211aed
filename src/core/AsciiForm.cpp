#include "core/AsciiForm.h"

QString asciiForm(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() > u' ' && c.unicode() < 0x80) {
            result += c;
            continue;
        }
        char32_t code = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            length = 2;
        }
        if (code >= 0xFF01 && code <= 0xFF5E)
            result += QChar(char16_t(code - 0xFF01 + u'!'));
        else if (QChar::category(code) == QChar::Number_DecimalDigit)
            result += QChar(char16_t(u'0' + QChar::digitValue(code)));
        else if (code == 0x2212)
            result += u'-';
        else if (QChar::isSpace(code))
            result += u' ';
        else
            result += text.sliced(i, length);
        i += length - 1;
    }
    return result;
}
