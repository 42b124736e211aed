#pragma once

#include "windows/AppContext.h"
#include "windows/ChartDialogs.h"

#include <QObject>
#include <QPointer>
#include <optional>

class ChartSpan;
class PictureBox;

// What the chart window's menu does with the chart its picture box shows, for the person
// in Module1's PersonName and BirthDate: saves it as a picture, prints it, copies it, and
// writes the person's critical days as a calendar file. Each asks its dialog, writes the file
// whole as --render does, and says in a message box why it could not. Each does nothing
// while the box shows no chart or the window has closed.
class ChartExport : public QObject
{
public:
    // A child of the window, which holds `picture` (not owned).
    ChartExport(PictureBox &picture, AppContext &context, QObject *window);

    // The dialogs that saving and printing ask (the system's by default; not owned).
    void setDialogs(ChartDialogs *dialogs) { m_dialogs = dialogs; }

    void savePicture();
    void printChart();
    void copyPicture();
    void exportCriticalDays();

private:
    // The span shown; nothing while there is none.
    std::optional<ChartSpan> shownSpan() const;
    ChartPicture picture(const ChartSpan &span) const;
    // The device pixel ratio of the window's screen, rounded up: the saved and the copied
    // picture have that many times the pixels.
    int screenScale() const;
    // Whether the export and its window are still there after a dialog's event loop.
    static bool stillOpen(const QPointer<ChartExport> &alive);
    QWidget *window() const;

    PictureBox &m_picture;
    AppContext &m_context;
    SystemChartDialogs m_systemDialogs;
    ChartDialogs *m_dialogs = &m_systemDialogs;
};
