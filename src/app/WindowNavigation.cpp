#include "app/WindowNavigation.h"

#include "windows/Form1.h"
#include "windows/MainForm.h"

void WindowNavigation::showChartWindow()
{
    MainForm::showNew(*m_context, m_chartAssets);
}

void WindowNavigation::showSetUpWindow()
{
    Form1::showNew(*m_context);
}

void WindowNavigation::prepareChartWindow()
{
    m_chartAssets.prepare();
}
