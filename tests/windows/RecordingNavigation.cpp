#include "RecordingNavigation.h"

void RecordingNavigation::showChartWindow()
{
    requests << Request::ChartWindow;
    if (onChartWindow)
        onChartWindow();
}

void RecordingNavigation::showSetUpWindow()
{
    requests << Request::SetUpWindow;
    if (onSetUpWindow)
        onSetUpWindow();
}
