#pragma once

#include "core/HelpText.h"

#include <QDialog>

class QAction;

// The help and the version information: a window of text beside the window it was asked
// from, which takes it along when it closes (so that it is not blocked by a modal one).
// Asked again, the one already open comes to the front.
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
