#include "windows/ListedName.h"

#include <QTextBoundaryFinder>

QString ListedName::of(const QString &name)
{
    if (name.size() <= maxLength)
        return name;
    // Looking a little further than the cut tells whether it splits a character
    // (a surrogate pair, a letter and its marks, an emoji sequence).
    const QString start = name.left(maxLength + 32);
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, start);
    boundaries.setPosition(maxLength);
    if (!boundaries.isAtBoundary())
        boundaries.toPreviousBoundary();
    qsizetype cut = boundaries.position();
    if (cut <= 0) {
        // One character of more than maxLength code units: its last marks go.
        cut = maxLength;
        if (start.at(cut - 1).isHighSurrogate())
            --cut;
    }
    return start.first(cut) + QChar(0x2026);
}
