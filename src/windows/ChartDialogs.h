#pragma once

#include "chart/ChartPicture.h"

#include <QString>
#include <QTime>
#include <optional>

class QPrinter;
class QWidget;

// Where the chart is to be saved, and as what.
struct SaveChoice
{
    QString path;
    ChartPicture::Format format;
};

// Where the critical days are to be written, and whether with a reminder.
struct CalendarChoice
{
    QString path;
    std::optional<QTime> reminder;
};

// The dialogs with which the chart window saves and prints its chart: the system's own,
// or, in tests, ones that answer at once.
class ChartDialogs
{
public:
    virtual ~ChartDialogs() = default;
    // Asks for a file, offering `suggestedName`; nothing when cancelled. A name ending in
    // .png or .svg is saved as it is, in that format; any other gets the chosen filter's
    // suffix and format, and the user is asked before that name replaces a file.
    virtual std::optional<SaveChoice> askSaveFile(QWidget *parent,
                                                  const QString &suggestedName) = 0;
    // Lets the user choose a printer and its settings for `printer`; false when
    // cancelled.
    virtual bool askPrint(QWidget *parent, QPrinter &printer) = 0;
    // Asks where to write the critical days as an iCalendar file, offering `suggestedName`,
    // and whether each event reminds at CriticalCalendar::windowReminder; nothing when
    // cancelled.
    virtual std::optional<CalendarChoice> askSaveCalendar(QWidget *parent,
                                                          const QString &suggestedName) = 0;
};

// QFileDialog and QPrintDialog.
class SystemChartDialogs final : public ChartDialogs
{
public:
    std::optional<SaveChoice> askSaveFile(QWidget *parent, const QString &suggestedName) override;
    bool askPrint(QWidget *parent, QPrinter &printer) override;
    std::optional<CalendarChoice> askSaveCalendar(QWidget *parent,
                                                  const QString &suggestedName) override;

    // The file dialog's filters, by format; the calendar's, without a reminder and with one.
    static QString nameFilter(ChartPicture::Format format);
    static QString calendarFilter(bool reminder = false);
};
