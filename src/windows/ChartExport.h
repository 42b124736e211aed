#pragma once

#include "windows/AppContext.h"
#include "windows/ChartDialogs.h"

#include <QObject>
#include <QPointer>
#include <optional>

class ChartSpan;
class PictureBox;

// The chart window's menu commands on the chart its picture box shows: save as a picture,
// print, copy, and write the critical days as an iCalendar file. Each writes its file whole,
// as --render does, reports a failure in a message box, and does nothing while no chart is
// shown or the window has closed.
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
