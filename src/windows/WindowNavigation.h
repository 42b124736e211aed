#pragma once

#include "windows/MainFormAssets.h"

#include <optional>

struct AppContext;
class Form1;
class MainForm;

// Opens the program's windows one after the other: "表示" the chart window, "人の変更" a fresh
// set-up window. Each opens the next before it closes, so that Qt's quit on the last window
// closed never fires between them.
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
