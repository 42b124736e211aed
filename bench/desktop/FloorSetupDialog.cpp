#include "FloorSetupDialog.h"

#include "FloorChartWindow.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Twips to pixels, as the program's layouts convert.
int px(int twips)
{
    return (twips + 7) / 15;
}

} // namespace

FloorSetupDialog::FloorSetupDialog()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("バイオリズム [初期設定]"));
    setFixedSize(px(4830), px(2490));
    addLabel(QStringLiteral("お名前"), 60, 180, 615, 255);
    addLabel(QStringLiteral("生年月日"), 120, 660, 4575, 255);
    addLabel(QStringLiteral("西暦"), 300, 1080, 435, 195);
    addLabel(QStringLiteral("年"), 1500, 1080, 315, 195);
    addLabel(QStringLiteral("月"), 2520, 1080, 315, 195);
    addLabel(QStringLiteral("日"), 3540, 1080, 315, 195);
    addLabel(QStringLiteral("半角で入力してください。"), 720, 1380, 3555, 255);
    auto *store = new QPushButton(QStringLiteral("データベース登録/更新"), this);
    store->setGeometry(px(900), px(1980), px(2415), px(375));
    auto *display = new QPushButton(QStringLiteral("表示"), this);
    display->setGeometry(px(3420), px(1980), px(1275), px(375));
    display->setDefault(true);
    connect(display, &QPushButton::clicked, this, &FloorSetupDialog::showChart);
}

void FloorSetupDialog::addLabel(const QString &text, int left, int top, int width, int height)
{
    auto *label = new QLabel(text, this);
    label->setGeometry(px(left), px(top), px(width), px(height));
}

void FloorSetupDialog::showChart()
{
    // As the program does: the chart is drawn before its window first shows, and this
    // window closes.
    auto *chart = new FloorChartWindow;
    chart->show();
    close();
}
