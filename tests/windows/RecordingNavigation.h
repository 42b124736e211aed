#pragma once

#include "windows/Navigation.h"

#include <QList>
#include <functional>

// Records which window was asked for and then runs `onChartWindow` or `onSetUpWindow`:
// the fixture opens the real window there, a test of one window alone leaves it empty.
// Counts the calls to prepare the chart window and runs `onPrepare` at each.
class RecordingNavigation final : public Navigation
{
public:
    enum class Request
    {
        ChartWindow,
        SetUpWindow
    };

    void showChartWindow() override;
    void showSetUpWindow() override;
    void prepareChartWindow() override;

    QList<Request> requests;
    std::function<void()> onChartWindow;
    std::function<void()> onSetUpWindow;
    int preparations = 0;
    std::function<void()> onPrepare;
};
