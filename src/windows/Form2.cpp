#include "windows/Form2.h"

#include "chart/ChartSpan.h"
#include "core/Calendar.h"
#include "core/Module1.h"
#include "windows/Controls.h"
#include "windows/HelpWindow.h"
#include "windows/MessagePresenter.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Form2::Form2(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context)
{
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ジャンプ"));
    setWindowIcon(QIcon()); // none, not the chart window's

    setModal(true);
    Controls::fixClientSize(this, 4260, 1425);
    buildControls();
    HelpWindow::addHelpKey(this, m_context.program);
    // Centred on the screen, not over the chart window that opens it.
    Controls::centreOnScreen(this);
}

void Form2::buildControls()
{
    const Controls::DateFields fields = Controls::dateRow(this);
    m_text1 = fields.year;
    m_text2 = fields.month;
    m_text3 = fields.day;
    m_command2 =
        Controls::button(this, "Command2", QStringLiteral("中止"), {1380, 1020, 1335, 315});
    m_command1 =
        Controls::button(this, "Command1", QStringLiteral("ジャンプ"), {2820, 1020, 1335, 315});
    m_command1->setDefault(true);

    // Day first: the reverse of the fields' order on screen.
    setTabOrder(m_text3, m_text2);
    setTabOrder(m_text2, m_text1);
    setTabOrder(m_text1, m_command1);
    setTabOrder(m_command1, m_command2);
    m_text3->setFocus();

    connect(m_command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(m_command2, &QPushButton::clicked, this, &Form2::Command2_Click);
}

void Form2::Command1_Click()
{
    const Calendar &calendar = m_context.calendar;
    const auto date = calendar.DateFromFields(m_text1->text(), m_text2->text(), m_text3->text());
    const auto days = date ? calendar.DaysBetween(*date, Module1::BirthDate) : std::nullopt;
    if (!days) {
        m_context.messages.show(this, message(MessageId::JumpInvalidDate));
        return;
    }
    // The calendar spans fewer than 3.7 million days, so this cannot overflow.
    Module1::JumpDay = *days - ChartSpan::middleLine;
    close();
}

void Form2::Command2_Click()
{
    close();
}
