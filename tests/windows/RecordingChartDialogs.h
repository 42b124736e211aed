#pragma once

#include "windows/ChartDialogs.h"

#include <QPageLayout>
#include <QStringList>

// Answers the chart window's save, print and calendar dialogs at once, as a test has set it up, and
// records what they were asked.
class RecordingChartDialogs final : public ChartDialogs
{
public:
    std::optional<SaveChoice> askSaveFile(QWidget *parent, const QString &suggestedName) override;
    // Sends the printing to `pdfFile` as a PDF, or cancels where it is empty.
    bool askPrint(QWidget *parent, QPrinter &printer) override;
    std::optional<CalendarChoice> askSaveCalendar(QWidget *parent,
                                                  const QString &suggestedName) override;

    std::optional<SaveChoice> saveChoice; // nothing: cancelled
    QString pdfFile;
    std::optional<CalendarChoice> calendarChoice; // nothing: cancelled

    QStringList suggestedNames;
    QStringList suggestedCalendarNames;
    QList<QPageLayout::Orientation> printOrientations;
};
