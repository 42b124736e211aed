#pragma once

#include "chart/BiorhythmChart.h"
#include "windows/AppContext.h"
#include "windows/ChartExport.h"
#include "windows/MainFormAssets.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class PictureBox;
class QAction;
class QKeySequence;
class QLabel;
class QPushButton;

// The chart window: shows the biorhythm chart of the current person over 40 days whose
// left edge lies TotalDay days after the birth date, and moves that span.
class MainForm : public QDialog
{
    Q_OBJECT

public:
    // The icon and the caption font are taken from `assets`, prepared or not.
    explicit MainForm(AppContext &context, const MainFormAssets &assets = MainFormAssets());
    // Creates a chart window, loads it (which draws the chart) and shows it modeless.
    static MainForm *showNew(AppContext &context, const MainFormAssets &assets = MainFormAssets());

    void Form_Load();
    // 0 "<<", 1 "<", 2 ">", 3 ">>", 4 "ジャンプ".
    void Command1_Click(qint16 Index);
    // "終了".
    void Command2_Click();
    // "人の変更".
    void Command3_Click();
    // Draws the chart for the span at TotalDay and sets the caption and status lines; a span
    // past the calendar leaves the one shown before.
    void BioPaint(qint32 TotalDay);

    qint32 totalDay() const { return m_totalDay; }

    // The day cursor to the next (or previous) critical day after the cursor's day, or
    // today's without a cursor; the span moves to the 40 days around it, as a jump does,
    // where it lies outside. Ctrl+Right and Ctrl+Left on the chart, or its menu.
    void goToCriticalDay(bool forward);

    // The dialogs that saving and printing the chart ask (the system's by default; not
    // owned).
    void setDialogs(ChartDialogs *dialogs) { m_export->setDialogs(dialogs); }

signals:
    // "人の変更", before the window closes: a fresh set-up window is to open.
    void setUpRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls(const QFont &captionFont);
    QLabel *legendLabel(int index);
    ChartResult drawChart(qint32 totalDay);
    bool drawSpan(qint32 totalDay);
    void redrawPicture();
    void keepLastSpan();
    // The chart's menu: save, print, copy the span shown, its critical days.
    void openChartMenu(const QPoint &position);
    // The chart's commands with their keys, which its menu lists.
    void buildChartActions();
    QAction *chartAction(const char *name, const QString &text, const QKeySequence &key,
                         QWidget *keysOn, const std::function<void()> &run);
    void enableChartActions(bool enabled);

    AppContext &m_context;
    qint32 m_totalDay = 0;
    std::optional<qint32> m_shownTotalDay; // the span the picture box shows
    ChartExport *m_export = nullptr;

    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_label5 = nullptr;
    PictureBox *m_picture1 = nullptr;
    QPushButton *m_command1[5] = {};
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
    QList<QAction *> m_chartActions; // enabled while a chart is drawn
    QAction *m_help = nullptr;
    QAction *m_about = nullptr;
};
