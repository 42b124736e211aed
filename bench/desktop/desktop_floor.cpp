// The floor the desktop benchmark runs beside the program: a bare Qt program with a dialog
// of the set-up window's size and a button that opens a window of the chart window's size.
#include "FloorSetupDialog.h"

#include <QApplication>
#include <QFont>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The program's own font.
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    auto *dialog = new FloorSetupDialog;
    dialog->show();
    return QApplication::exec();
}
