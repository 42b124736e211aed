#include "windows/MessagePresenter.h"

#include <QGridLayout>
#include <QMessageBox>

namespace {

// Beside the title, a title bar holds the window's icon and buttons (openbox: four of them).
constexpr int titleBarRoom = 160;

// The box is as wide as its text, and the window manager cuts a longer title short
// ("表…ー"); a spacer across its layout keeps room for the whole title.
void makeRoomForTitle(QMessageBox &box)
{
    QFont font = box.font();
    font.setBold(true); // as most title bars draw it
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + titleBarRoom;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void MessageBoxPresenter::show(QWidget *parent, const Message &message)
{
    const QMessageBox::Icon icon =
        message.icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::Warning;
    QMessageBox box(icon, message.title, message.text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    makeRoomForTitle(box);
    box.exec();
}
