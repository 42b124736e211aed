#include "app/WindowNavigation.h"

#include "windows/Form1.h"
#include "windows/MainForm.h"

void WindowNavigation::showChartWindow()
{
    MainForm::showNew(*m_context, chartAssets());
}

void WindowNavigation::showSetUpWindow()
{
    Form1::showNew(*m_context);
}

void WindowNavigation::prepareChartWindow()
{
    chartAssets().prepare();
}

MainFormAssets &WindowNavigation::chartAssets()
{
    if (!m_chartAssets)
        m_chartAssets.emplace();
    return *m_chartAssets;
}
