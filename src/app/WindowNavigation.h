#pragma once

#include "windows/MainFormAssets.h"
#include "windows/Navigation.h"

#include <optional>

struct AppContext;

// Opens the program's real windows.
class WindowNavigation final : public Navigation
{
public:
    // The context holds this navigation, so it is given afterwards.
    void setContext(AppContext &context) { m_context = &context; }

    void showChartWindow() override;
    void showSetUpWindow() override;
    void prepareChartWindow() override;

private:
    // Made when first needed: decoding the icon must not hold up the start.
    MainFormAssets &chartAssets();

    AppContext *m_context = nullptr;
    std::optional<MainFormAssets> m_chartAssets; // shared by every chart window of the run
};
