#pragma once

#include "core/HelpText.h"

#include <QDialog>

class QAction;

// The help and the version information: a child of the window it was opened from, so that a
// modal one does not block it and it closes with it. Asked again, the open one is raised.
class HelpWindow final : public QDialog
{
    Q_OBJECT

public:
    static HelpWindow *showHelp(QWidget *from, const ProgramInfo &program);
    static HelpWindow *showAbout(QWidget *from, const ProgramInfo &program);

    // F1 on `window`, wherever its focus is: opens the help. A menu may list the action too.
    static QAction *addHelpKey(QWidget *window, const ProgramInfo &program);

private:
    HelpWindow(QWidget *parent, const QString &title, const QString &html);
    static HelpWindow *show(QWidget *from, const QString &name, const QString &title,
                            const QString &html);
};
