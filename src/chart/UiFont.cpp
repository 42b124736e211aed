#include "chart/UiFont.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStringList>

namespace {

// Japanese Gothic families, best first: Windows' own, then those Debian ships (which Wine
// finds on its host).
const QStringList &gothicCandidates()
{
    static const QStringList candidates = {
#ifdef Q_OS_WIN
        // Yu Gothic UI comes with every Windows 10 and 11; Meiryo UI and MS UI Gothic with
        // its Japanese supplemental fonts. The UI faces go by the same name in every
        // display language, and are drawn for small sizes.
        QStringLiteral("Yu Gothic UI"),     QStringLiteral("Meiryo UI"),
        QStringLiteral("MS UI Gothic"),
#endif
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
        QStringLiteral("IPAGothic"),        QStringLiteral("VL PGothic"),
        QStringLiteral("VL Gothic"),
    };
    return candidates;
}

QStringList installedGothics()
{
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString &family : gothicCandidates()) {
        if (installed.contains(family, Qt::CaseInsensitive))
            found << family;
    }
    return found;
}

// Names the windows ask for that a machine without Windows fonts lacks.
const QStringList &windowsGothics()
{
    static const QStringList names = {
        QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
        QStringLiteral("ＭＳ ゴシック"),   QStringLiteral("MS Gothic"),
        QStringLiteral("MS UI Gothic"),
    };
    return names;
}

#ifdef Q_OS_WIN
// Qt's offscreen platform on Windows loads only the .ttf and .otf files of its font folder;
// Windows' Japanese Gothics are .ttc collections, added here once.
void addFontCollections()
{
    static const bool added = [] {
        if (QGuiApplication::platformName() != u"offscreen")
            return false;
        QString folder = qEnvironmentVariable("QT_QPA_FONTDIR");
        if (folder.isEmpty())
            folder = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/fonts");
        const QDir fonts(folder);
        for (const QString &file : fonts.entryList({QStringLiteral("*.ttc")}, QDir::Files))
            QFontDatabase::addApplicationFont(fonts.filePath(file));
        return true;
    }();
    Q_UNUSED(added);
}
#endif

// 9 pt at 96 dpi. A pixel size keeps the day numbers the same whatever dpi the screen
// (or the offscreen platform) reports: two-digit numbers stay apart on 15-pixel days.
constexpr int uiPixelSize = 12;

} // namespace

namespace UiFont {

void installSubstitutions()
{
#ifdef Q_OS_WIN
    addFontCollections();
#endif
    const QStringList gothics = installedGothics();
    if (gothics.isEmpty())
        return; // nothing better to offer; the platform's fallback fonts take over
    QStringList aliases = windowsGothics();
    // The desktop's font keeps its own Latin letters and takes its Japanese from the
    // Gothic, not from whatever font the fallback would find first.
    aliases << QGuiApplication::font().family()
            << QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    for (const QString &alias : std::as_const(aliases)) {
        if (!gothics.contains(alias))
            QFont::insertSubstitutions(alias, gothics);
    }
}

QFont defaultFont()
{
    // Built from nothing, not from the application's font: no weight, slant, stretch or
    // spacing of the desktop's font reaches it.
    QFont font(installedGothics(), -1, QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(uiPixelSize);
    // Every attribute counts as set, so that a widget given this font inherits none from
    // the font a platform theme hands the application.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

} // namespace UiFont
