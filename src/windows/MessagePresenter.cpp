#include "windows/MessagePresenter.h"

#include <QMessageBox>

void MessageBoxPresenter::show(QWidget *parent, const Message &message)
{
    const QMessageBox::Icon icon =
        message.icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::Warning;
    QMessageBox box(icon, message.title, message.text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}
