#pragma once

#include "windows/MainFormAssets.h"

#include <optional>

struct AppContext;
class Form1;
class MainForm;

// Opens the program's windows one after the other: the set-up window's "表示" opens the
// chart window, the chart window's "人の変更" a fresh set-up window. Each window shows the
// next before it closes, so Qt, which ends the program when its last window closes, never
// finds none open.
class WindowNavigation
{
public:
    explicit WindowNavigation(AppContext &context) : m_context(context) {}

    Form1 *showSetUpWindow();
    MainForm *showChartWindow();

private:
    // Made when first needed: decoding the icon must not hold up the start.
    MainFormAssets &chartAssets();

    AppContext &m_context;
    std::optional<MainFormAssets> m_chartAssets; // shared by every chart window of the run
};
