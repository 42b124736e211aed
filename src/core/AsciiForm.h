#pragma once

#include <QString>
#include <QStringView>

// The text with what input methods and other scripts type in place of ASCII turned into
// ASCII: full-width forms (U+FF01..U+FF5E, typed by Japanese input methods by default),
// decimal digits of every script, the minus sign U+2212 and every Unicode blank (as ' ').
// Everything else is kept as it is, lone surrogates included. Qt's number and date readers
// take only the locale's own digits and signs.
QString asciiForm(QStringView text);
