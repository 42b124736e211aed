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

void RecordingNavigation::prepareChartWindow()
{
    ++preparations;
    if (onPrepare)
        onPrepare();
}
