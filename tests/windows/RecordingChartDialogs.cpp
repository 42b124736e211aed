#include "RecordingChartDialogs.h"

#include <QPrinter>

std::optional<SaveChoice> RecordingChartDialogs::askSaveFile(QWidget *,
                                                             const QString &suggestedName)
{
    suggestedNames << suggestedName;
    return saveChoice;
}

bool RecordingChartDialogs::askPrint(QWidget *, QPrinter &printer)
{
    printOrientations << printer.pageLayout().orientation();
    if (pdfFile.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    return true;
}

std::optional<CalendarChoice> RecordingChartDialogs::askSaveCalendar(QWidget *,
                                                                     const QString &suggestedName)
{
    suggestedCalendarNames << suggestedName;
    return calendarChoice;
}
