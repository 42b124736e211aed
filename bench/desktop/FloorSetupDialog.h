#pragma once

#include <QDialog>

// The floor for the set-up window: a bare dialog of its size with its Japanese texts in the
// program's font, and a button where "表示" is that opens the floor chart window.
class FloorSetupDialog : public QDialog
{
    Q_OBJECT

public:
    FloorSetupDialog();

private:
    void addLabel(const QString &text, int left, int top, int width, int height);
    void showChart();
};
