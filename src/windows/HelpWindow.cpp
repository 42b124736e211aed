#include "windows/HelpWindow.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent, const QString &title, const QString &html) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    auto *text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("HelpText"));
    text->setHtml(html);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // Room for the message table's three columns.
    resize(640, 560);
}

HelpWindow *HelpWindow::show(QWidget *from, const QString &name, const QString &title,
                             const QString &html)
{
    QWidget *window = from->window();
    auto *shown = window->findChild<HelpWindow *>(name, Qt::FindDirectChildrenOnly);
    if (!shown) {
        shown = new HelpWindow(window, title, html);
        shown->setObjectName(name);
    }
    shown->QDialog::show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

HelpWindow *HelpWindow::showHelp(QWidget *from, const ProgramInfo &program)
{
    return show(from, QStringLiteral("HelpWindow"), QStringLiteral("バイオリズムのヘルプ"),
                HelpText::help(program));
}

HelpWindow *HelpWindow::showAbout(QWidget *from, const ProgramInfo &program)
{
    return show(from, QStringLiteral("AboutWindow"), QStringLiteral("バージョン情報"),
                HelpText::about(program));
}

QAction *HelpWindow::addHelpKey(QWidget *window, const ProgramInfo &program)
{
    auto *action = new QAction(QStringLiteral("ヘルプ(&H)"), window);
    action->setObjectName(QStringLiteral("Help"));
    action->setShortcut(QKeySequence::HelpContents);
    window->addAction(action);
    // Queued: runs once a menu that triggered it has closed.
    connect(
        action, &QAction::triggered, window, [window, program] { showHelp(window, program); },
        Qt::QueuedConnection);
    return action;
}
