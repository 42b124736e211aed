#include "windows/ChartDialogs.h"

#include "chart/CriticalCalendar.h"
#include "core/Messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QStandardPaths>

namespace {

using Format = ChartPicture::Format;
constexpr Format formats[] = {Format::Png, Format::Svg};

QString folder(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    return !path.isEmpty() && QDir(path).exists() ? path : QDir::homePath();
}

// The file a name chosen with the filter of `filter` is saved as: a name that ends in the
// suffix of a picture keeps it and its format; any other gets the filter's suffix.
SaveChoice savedAs(const QString &chosen, Format filter)
{
    if (const std::optional<Format> named = ChartPicture::formatOfName(chosen))
        return SaveChoice{chosen, *named};
    return SaveChoice{ChartPicture::withSuffix(chosen, filter), filter};
}

// Whether the user lets the file at `path` be replaced; false where the dialog was deleted.
bool replaceConfirmed(const QPointer<QFileDialog> &dialog, const QString &path)
{
    QPointer<QMessageBox> question = new QMessageBox(
        QMessageBox::Warning, dialog->windowTitle(), replaceQuestion(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::No, dialog->parentWidget());
    question->setObjectName(QStringLiteral("ReplaceQuestion"));
    question->setDefaultButton(QMessageBox::No);
    const bool yes = question->exec() == QMessageBox::Yes;
    delete question;
    return yes && dialog;
}

} // namespace

QString SystemChartDialogs::nameFilter(Format format)
{
    return format == Format::Svg ? QStringLiteral("SVG 画像 (*.svg)")
                                 : QStringLiteral("PNG 画像 (*.png)");
}

std::optional<SaveChoice> SystemChartDialogs::askSaveFile(QWidget *parent,
                                                          const QString &suggestedName)
{
    QStringList filters;
    for (Format format : formats)
        filters << nameFilter(format);
    // On the heap behind a QPointer: the parent, and the dialog with it, may be deleted
    // while exec() runs.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QStringLiteral("画像として保存"));
    dialog->setObjectName(QStringLiteral("SaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(filters);
    dialog->setDefaultSuffix(ChartPicture::suffix(Format::Png));
    dialog->setDirectory(folder(QStandardPaths::PicturesLocation));
    dialog->selectFile(suggestedName);
    // A name typed without a suffix gets the filter's, before the dialog asks whether
    // to replace an existing file.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
        for (Format format : formats) {
            if (filter == nameFilter(format))
                dialog->setDefaultSuffix(ChartPicture::suffix(format));
        }
    });
    std::optional<SaveChoice> choice;
    while (!choice) {
        const bool accepted = dialog->exec() == QDialog::Accepted;
        if (!dialog)
            return std::nullopt;
        if (!accepted || dialog->selectedFiles().isEmpty())
            break;
        const QString chosen = dialog->selectedFiles().constFirst();
        const Format filter =
            dialog->selectedNameFilter() == nameFilter(Format::Svg) ? Format::Svg : Format::Png;
        const SaveChoice saved = savedAs(chosen, filter);
        // The dialog's overwrite prompt covered the name it returned, not one given a suffix
        // here: ask for that one, and reopen the dialog on it if declined.
        const QFileInfo target(saved.path);
        if (saved.path == chosen || !(target.exists() || target.isSymLink()) ||
            replaceConfirmed(dialog, saved.path))
            choice = saved;
        else if (!dialog)
            return std::nullopt;
        else
            dialog->selectFile(saved.path);
    }
    delete dialog;
    return choice;
}

QString SystemChartDialogs::calendarFilter(bool reminder)
{
    return reminder ? QStringLiteral("iCalendar ファイル、%1 に通知 (*.ics)")
                          .arg(CriticalCalendar::windowReminder.toString(QStringLiteral("H:mm")))
                    : QStringLiteral("iCalendar ファイル (*.ics)");
}

std::optional<CalendarChoice> SystemChartDialogs::askSaveCalendar(QWidget *parent,
                                                                  const QString &suggestedName)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QStringLiteral("要注意日を書き出す"));
    dialog->setObjectName(QStringLiteral("SaveCalendarDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The reminder as a second type of the same file: every dialog, the system's own too,
    // shows its file types, and a test can choose one.
    dialog->setNameFilters({calendarFilter(), calendarFilter(true)});
    // Added by the dialog before its overwrite prompt; a suffix added after it could replace
    // a file unasked.
    dialog->setDefaultSuffix(QStringLiteral("ics"));
    dialog->setDirectory(folder(QStandardPaths::DocumentsLocation));
    dialog->selectFile(suggestedName);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return std::nullopt;
    std::optional<CalendarChoice> choice;
    if (accepted && !dialog->selectedFiles().isEmpty()) {
        choice = CalendarChoice{dialog->selectedFiles().constFirst(), std::nullopt};
        if (dialog->selectedNameFilter() == calendarFilter(true))
            choice->reminder = CriticalCalendar::windowReminder;
    }
    delete dialog;
    return choice;
}

bool SystemChartDialogs::askPrint(QWidget *parent, QPrinter &printer)
{
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent);
    dialog->setObjectName(QStringLiteral("PrintDialog"));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog; // a no-op where the parent's deletion took it along
    return accepted;
}
