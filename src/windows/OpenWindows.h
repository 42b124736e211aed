#pragma once

#include <QObject>

class QWidget;

// Counts the program's windows from their creation to their destruction. The program
// ends when the count drops to zero, so neither a window that is being swapped for
// another nor one still loading lets it end early, and a hidden leftover cannot keep it
// alive: every window is destroyed when it closes.
class OpenWindows : public QObject
{
    Q_OBJECT

public:
    void add(QWidget *window);
    int count() const { return m_count; }

signals:
    void allClosed();

private:
    int m_count = 0;
};
