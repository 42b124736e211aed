/*
 * Wires the two windows into a loop: a request signal from either one opens the other.
 */
#include "windows/WindowNavigation.h"

#include "windows/Form1.h"
#include "windows/MainForm.h"

Form1 *WindowNavigation::showSetUpWindow()
{
    Form1 *form = Form1::showNew(m_context);
    // The lambdas capture this, so the navigation must outlive the form.
    QObject::connect(form, &Form1::chartRequested, form, [this] { showChartWindow(); });
    QObject::connect(form, &Form1::waitingForInput, form, [this] { chartAssets().prepare(); });
    return form;
}

MainForm *WindowNavigation::showChartWindow()
{
    MainForm *form = MainForm::showNew(m_context, chartAssets());
    QObject::connect(form, &MainForm::setUpRequested, form, [this] { showSetUpWindow(); });
    return form;
}

MainFormAssets &WindowNavigation::chartAssets()
{
    // Filled once and never reset, so what prepare() warmed serves later chart windows.
    if (!m_chartAssets)
        m_chartAssets.emplace();
    return *m_chartAssets;
}
