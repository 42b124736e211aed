#include "windows/MainForm.h"

#include "chart/BiorhythmChart.h"
#include "chart/ChartSpan.h"
#include "chart/Cycles.h"
#include "core/Messages.h"
#include "core/Module1.h"
#include "windows/Controls.h"
#include "windows/Form2.h"
#include "windows/HelpWindow.h"
#include "windows/PictureBox.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <functional>

MainForm::MainForm(AppContext &context, const MainFormAssets &assets)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context)
{
    setObjectName(QStringLiteral("MainForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("バイオリズム for Hartlume Ver.2.0"));
    setWindowIcon(assets.icon());
    Controls::fixClientSize(this, 9255, 3735);
    // The client area's top-left corner at 330, 1755 twips on the screen.
    setGeometry(QRect(Controls::place({330, 1755, 0, 0}).topLeft(), size()));
    buildControls(assets.captionFont());
}

MainForm *MainForm::showNew(AppContext &context, const MainFormAssets &assets)
{
    auto *form = new MainForm(context, assets);
    form->Form_Load();
    form->show();
    return form;
}

QLabel *MainForm::legendLabel(int index)
{
    // Named and coloured as the curve it stands for, 600 twips apart.
    const Cycles::Cycle &cycle = Cycles::cycle(index);
    const QByteArray name = "Label3_" + QByteArray::number(index);
    QLabel *label = Controls::label(this, name.constData(), cycle.legend,
                                    {60 + 600 * index, 600, 555, 195}, Qt::AlignHCenter);
    Controls::setColours(label, 0x00000000, cycle.colour);
    return label;
}

void MainForm::buildControls(const QFont &captionFont)
{
    using Controls::label;
    m_label1 =
        label(this, "Label1", QStringLiteral("Label1"), {60, 60, 9135, 255}, Qt::AlignHCenter);
    m_label1->setFont(captionFont);
    m_label2 =
        label(this, "Label2", QStringLiteral("Label2"), {60, 360, 9135, 195}, Qt::AlignHCenter);
    for (int index = 0; index < Cycles::count; ++index)
        legendLabel(index);
    m_label4 =
        label(this, "Label4", QStringLiteral("Label4"), {3900, 600, 5235, 315}, Qt::AlignRight);

    m_picture1 = new PictureBox(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->move(Controls::place({0, 840, 9255, 2415}).topLeft());
    m_picture1->setAccessibleName(QStringLiteral("バイオリズムのグラフ"));
    connect(m_picture1, &PictureBox::imageLost, this, &MainForm::redrawPicture);
    connect(m_picture1, &PictureBox::menuRequested, this, &MainForm::openChartMenu);
    m_export = new ChartExport(*m_picture1, m_context, this);
    buildChartActions();

    m_label5 = label(this, "Label5", QString(), {60, 3420, 2475, 195});

    struct ButtonPlace
    {
        const char *caption;
        int left;
        int width;
        const char *description; // its tooltip, and what a screen reader adds to the caption
    };
    // By index; on screen they run 0, 1, 4, 2, 3.
    static constexpr ButtonPlace places[5] = {
        {"<<", 2640, 435, "38日前へ"},
        {"<", 3120, 435, "5日前へ"},
        {">", 4740, 435, "5日後へ"},
        {">>", 5220, 435, "38日後へ"},
        {"ジャンプ", 3660, 975, "日付を指定して移動"},
    };
    for (qint16 index = 0; index < 5; ++index) {
        const QByteArray name = "Command1_" + QByteArray::number(index);
        m_command1[index] =
            Controls::button(this, name.constData(), QString::fromUtf8(places[index].caption),
                             {places[index].left, 3360, places[index].width, 315});
        m_command1[index]->setToolTip(QString::fromUtf8(places[index].description));
        m_command1[index]->setAccessibleDescription(m_command1[index]->toolTip());
        connect(m_command1[index], &QPushButton::clicked, this,
                [this, index] { Command1_Click(index); });
    }
    m_command3 =
        Controls::button(this, "Command3", QStringLiteral("人の変更"), {6300, 3360, 1395, 315});
    m_command2 =
        Controls::button(this, "Command2", QStringLiteral("終了"), {7800, 3360, 1395, 315});
    m_command2->setDefault(true);
    connect(m_command2, &QPushButton::clicked, this, &MainForm::Command2_Click);
    connect(m_command3, &QPushButton::clicked, this, &MainForm::Command3_Click);

    QWidget *order[] = {m_picture1,    m_command1[0], m_command1[1], m_command1[2],
                        m_command1[3], m_command2,    m_command3,    m_command1[4]};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_picture1->setFocus();
}

void MainForm::buildChartActions()
{
    // Ctrl+S, Ctrl+P and Ctrl+C for the whole window; Ctrl+arrow only on the chart, where it
    // is free and goes further than the arrow alone, as it does in text.
    using Key = QKeySequence;
    m_chartActions = {
        chartAction("SavePicture", QStringLiteral("画像として保存(&S)…"), Key(Qt::CTRL | Qt::Key_S),
                    this, [this] { m_export->savePicture(); }),
        chartAction("PrintChart", QStringLiteral("印刷(&P)…"), Key(Qt::CTRL | Qt::Key_P), this,
                    [this] { m_export->printChart(); }),
        chartAction("CopyPicture", QStringLiteral("コピー(&C)"), Key(Qt::CTRL | Qt::Key_C), this,
                    [this] { m_export->copyPicture(); }),
        chartAction("NextCriticalDay", QStringLiteral("次の要注意日へ(&N)"),
                    Key(Qt::CTRL | Qt::Key_Right), m_picture1, [this] { goToCriticalDay(true); }),
        chartAction("PreviousCriticalDay", QStringLiteral("前の要注意日へ(&B)"),
                    Key(Qt::CTRL | Qt::Key_Left), m_picture1, [this] { goToCriticalDay(false); }),
        chartAction("ExportCriticalDays", QStringLiteral("要注意日を書き出す(&E)…"), Key(), this,
                    [this] { m_export->exportCriticalDays(); }),
    };
    m_help = HelpWindow::addHelpKey(this, m_context.program);
    m_about = new QAction(QStringLiteral("バージョン情報(&A)"), this);
    m_about->setObjectName(QStringLiteral("About"));
    connect(
        m_about, &QAction::triggered, this,
        [this] { HelpWindow::showAbout(this, m_context.program); }, Qt::QueuedConnection);
}

QAction *MainForm::chartAction(const char *name, const QString &text, const QKeySequence &key,
                               QWidget *keysOn, const std::function<void()> &run)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(keysOn == this ? Qt::WindowShortcut : Qt::WidgetShortcut);
    keysOn->addAction(action);
    // Queued: runs once a menu that triggered it has closed and its handlers have returned.
    connect(action, &QAction::triggered, this, run, Qt::QueuedConnection);
    return action;
}

void MainForm::enableChartActions(bool enabled)
{
    // Their keys too: with no chart there is nothing to save and no day to go to.
    for (QAction *action : std::as_const(m_chartActions))
        action->setEnabled(enabled);
}

void MainForm::Form_Load()
{
    const Calendar &calendar = m_context.calendar;
    const auto lived = calendar.DaysBetween(calendar.Today(), Module1::BirthDate);
    m_totalDay = lived.value_or(0) - ChartSpan::middleLine;
    BioPaint(m_totalDay);
}

void MainForm::Command1_Click(qint16 Index)
{
    if (isHidden())
        return; // a click queued behind "終了" or "人の変更": no dialog for a closed window
    static constexpr qint32 steps[4] = {-38, -5, +5, +38};
    if (Index >= 0 && Index < 4) {
        qint32 moved = 0;
        if (qAddOverflow(m_totalDay, steps[Index], &moved)) {
            m_label5->setText(spanLimitText());
            return;
        }
        m_totalDay = moved;
    } else if (Index == 4) {
        Module1::JumpDay = m_totalDay;
        auto *dialog = new Form2(m_context, this); // destroyed when it closes
        const QPointer<MainForm> alive(this);
        dialog->exec(); // runs deferred deletes, this window's too
        if (!alive)
            return;
        m_totalDay = Module1::JumpDay;
    } else {
        return;
    }
    BioPaint(m_totalDay);
}

void MainForm::goToCriticalDay(bool forward)
{
    if (isHidden() || !m_picture1->span())
        return;
    const std::optional<qint32> day =
        m_picture1->span()->criticalDayFrom(m_picture1->cursorLine(), forward);
    if (!day) {
        m_label5->setText(spanLimitText());
        return;
    }
    if (!m_picture1->span()->lineOf(*day)) {
        m_totalDay = *day - ChartSpan::middleLine;
        BioPaint(m_totalDay);
    }
    // Not there where the span could not move.
    if (const std::optional<int> line = m_picture1->span()->lineOf(*day))
        m_picture1->showCursor(*line);
}

void MainForm::Command2_Click()
{
    close();
}

void MainForm::Command3_Click()
{
    if (isHidden())
        return;
    emit setUpRequested();
    close();
}

void MainForm::BioPaint(qint32 TotalDay)
{
    m_label5->setText(BiorhythmChart::waitText());
    // repaint(), not update(): the status shows before the drawing without processing events,
    // which could re-enter this handler.
    m_label5->repaint();
    if (!drawSpan(TotalDay))
        keepLastSpan();
}

ChartResult MainForm::drawChart(qint32 totalDay)
{
    ChartResult result;
    m_picture1->surface().paint([&](DrawingSurface &surface) {
        result = BiorhythmChart::draw(surface, m_context.calendar, totalDay, Module1::PersonName,
                                      Module1::BirthDate);
    });
    return result;
}

bool MainForm::drawSpan(qint32 totalDay)
{
    const ChartResult result = drawChart(totalDay);
    m_picture1->update();
    if (!result.ok())
        return false;
    m_shownTotalDay = totalDay;
    m_picture1->setSpan(
        ChartSpan(m_context.calendar, Module1::BirthDate, totalDay, result.captions));
    enableChartActions(true);
    m_label1->setText(result.captions.span);
    m_label2->setText(result.captions.birth);
    m_label4->setText(result.captions.today);
    m_label5->clear();
    return true;
}

void MainForm::redrawPicture()
{
    // The span shown, into the picture box's new image; the captions stay as they are.
    if (m_shownTotalDay)
        drawChart(*m_shownTotalDay);
}

void MainForm::keepLastSpan()
{
    // The span reaches past the calendar: go back to the one shown before, so the window
    // and TotalDay agree, and say why nothing moved.
    if (m_shownTotalDay) {
        m_totalDay = *m_shownTotalDay;
        drawSpan(m_totalDay);
    } else {
        // Nothing drawn yet (today lies at the end of the calendar): no placeholders.
        m_picture1->surface().paint([](DrawingSurface &surface) { surface.Clear(); });
        m_picture1->setSpan(std::nullopt);
        enableChartActions(false);
        m_picture1->update();
        for (QLabel *label : {m_label1, m_label2, m_label4})
            label->clear();
    }
    m_label5->setText(spanLimitText());
}

void MainForm::openChartMenu(const QPoint &position)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ChartMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The picture, then the critical days (the cursor's moves and their file), then the help.
    menu->addActions(m_chartActions.mid(0, 3));
    menu->addSeparator();
    menu->addActions(m_chartActions.mid(3));
    menu->addSeparator();
    menu->addActions({m_help, m_about});
    // The menu measures each entry without its "&", but Fusion (qt6ct's style too) elides one
    // whose "&" ends a run of Japanese, "書き出す(&E)…", as if the "&" were printed. One "&"
    // wider, the widest entry fits.
    menu->setMinimumWidth(menu->sizeHint().width() +
                          menu->fontMetrics().horizontalAdvance(QLatin1Char('&')));
    menu->popup(m_picture1->mapToGlobal(position));
}

void MainForm::keyPressEvent(QKeyEvent *event)
{
    // No cancel button: Esc does nothing here (QDialog would close the window).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
