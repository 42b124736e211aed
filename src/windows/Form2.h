#pragma once

#include "windows/AppContext.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The jump dialog: a date typed as year, month and day becomes the chart position that
// puts it in the middle of the span, handed back through Module1::JumpDay.
class Form2 : public QDialog
{
    Q_OBJECT

public:
    Form2(AppContext &context, QWidget *parent);

    // "ジャンプ": sets JumpDay and closes, or reports a bad date and stays open.
    void Command1_Click();
    // "中止": closes without touching JumpDay.
    void Command2_Click();

private:
    void buildControls();

    AppContext &m_context;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QLineEdit *m_text3 = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
};
