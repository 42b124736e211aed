#pragma once

#include "windows/Form1.h"
#include "windows/Form2.h"
#include "windows/MainForm.h"

#include <QPointer>
#include <QString>
#include <QTest>

// The set-up window, the chart window and a jump dialog over it, open side by side, each
// found by the name a test's row gives: "Form1", "MainForm" or "Form2".
class ThreeWindows
{
protected:
    QPointer<Form1> form1;
    QPointer<MainForm> mainForm;
    QPointer<Form2> form2;

    QWidget *window(const QString &name) const
    {
        if (name == QLatin1String("Form1"))
            return form1;
        if (name == QLatin1String("MainForm"))
            return mainForm;
        return form2;
    }
    // A row for each window, in the column "window".
    static void addWindowRows()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"Form1", "MainForm", "Form2"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
};
