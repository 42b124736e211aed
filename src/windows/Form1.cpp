#include "windows/Form1.h"

#include "core/Calendar.h"
#include "core/Module1.h"
#include "register/PersonRegister.h"
#include "windows/Controls.h"
#include "windows/HelpWindow.h"
#include "windows/ListedName.h"
#include "windows/MessagePresenter.h"
#include "windows/NameBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

Form1::Form1(AppContext &context)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("バイオリズム [初期設定]"));
    Controls::fixClientSize(this, 4830, 2490);
    buildControls();
    HelpWindow::addHelpKey(this, m_context.program);
    Controls::centreOnScreen(this);
    connect(qApp, &QApplication::focusChanged, this, &Form1::focusChanged);
}

Form1::~Form1()
{
    // QApplication::focusChanged fires while the child widgets are destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &Form1::focusChanged);
}

Form1 *Form1::showNew(AppContext &context)
{
    auto *form = new Form1(context);
    form->Form_Load();
    form->show();
    return form;
}

void Form1::buildControls()
{
    using Controls::label;
    label(this, "Label1", QStringLiteral("お名前"), {60, 180, 615, 255}, Qt::AlignRight);
    m_combo1 = new NameBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setAccessibleName(QStringLiteral("お名前")); // the label beside it
    m_combo1->setGeometry(Controls::place({720, 120, 3975, 300}));

    QGroupBox *frame =
        Controls::frame(this, "Frame1", QStringLiteral("生年月日"), {120, 660, 4575, 1155});
    // The frame holds the jump dialog's date row, 60 twips right and 180 lower.
    const Controls::DateFields fields = Controls::dateRow(frame, {60, 180});
    m_text1 = fields.year;
    m_text2 = fields.month;
    m_text3 = fields.day;

    m_command2 = Controls::button(this, "Command2", QStringLiteral("データベース登録/更新"),
                                  {900, 1980, 2415, 375});
    m_command1 =
        Controls::button(this, "Command1", QStringLiteral("表示"), {3420, 1980, 1275, 375});
    m_command1->setDefault(true);

    setTabOrder(m_combo1, m_text1);
    setTabOrder(m_text1, m_text2);
    setTabOrder(m_text2, m_text3);
    setTabOrder(m_text3, m_command1);
    setTabOrder(m_command1, m_command2);
    m_combo1->setFocus();

    connect(m_command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(m_command2, &QPushButton::clicked, this, &Form1::Command2_Click);
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    // No cancel button: Esc does nothing here (QDialog would close the window).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form1::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (std::exchange(m_painted, true))
        return;
    // Queued, so that it runs after this first frame is flushed to the screen.
    QTimer::singleShot(0, this, &Form1::waitingForInput);
}

void Form1::focusChanged(QWidget *, QWidget *now)
{
    // Only a move to another control of this window leaves the name box: its popup, a
    // message box or a deactivated window (no focus widget) do not. Reported once.
    if (!now || now->window() != this)
        return;
    if (m_combo1->owns(now)) {
        m_nameBoxHasFocus = true;
        return;
    }
    if (std::exchange(m_nameBoxHasFocus, false))
        Combo1_LostFocus();
}

void Form1::showMessage(MessageId id, const QString &name)
{
    m_context.messages.show(this, message(id, name));
}

void Form1::Form_Load()
{
    RefCom();
}

void Form1::RefCom()
{
    QStringList names = m_context.people.ReadNames();
    // A name of megabytes (edited into the file) is listed cut short; its entry number
    // still finds its birth date.
    for (QString &name : names)
        name = ListedName::of(name);
    m_combo1->setNames(names);
}

void Form1::Combo1_LostFocus()
{
    fillStoredDate(m_combo1->currentIndex());
}

void Form1::fillStoredDate(int entry)
{
    if (entry == -1)
        return;
    // A stored text that names no date leaves the fields as they are.
    const auto born = m_context.people.ReadBirthDate(qint16(entry));
    if (!born)
        return;
    m_text1->setText(QString::number(born->year()));
    m_text2->setText(QString::number(born->month()));
    m_text3->setText(QString::number(born->day()));
}

void Form1::Command1_Click()
{
    if (m_opening)
        return; // a second click handled while the chart window loads
    const Calendar &calendar = m_context.calendar;
    Module1::PersonName = m_combo1->currentText();
    const auto born = calendar.DateFromFields(m_text1->text(), m_text2->text(), m_text3->text());
    if (!born) {
        showMessage(MessageId::DisplayInvalidDate);
        return;
    }
    Module1::BirthDate = *born;
    const auto lived = calendar.DaysBetween(calendar.Today(), Module1::BirthDate);
    if (!lived) {
        showMessage(MessageId::DisplayInvalidDate);
        return;
    }
    if (*lived < 0) {
        showMessage(MessageId::DisplayFutureDate);
        return;
    }
    m_opening = true;
    emit chartRequested();
    close();
}

void Form1::Command2_Click()
{
    const Calendar &calendar = m_context.calendar;
    const int entry = m_combo1->currentIndex();
    if (m_combo1->currentText().isEmpty()) {
        showMessage(MessageId::RegisterNoName);
        return;
    }
    const auto born = calendar.DateFromFields(m_text1->text(), m_text2->text(), m_text3->text());
    const auto age = born ? calendar.DaysBetween(calendar.Today(), *born) : std::nullopt;
    if (!age) {
        showMessage(MessageId::RegisterInvalidData);
        return;
    }
    if (*age < 0) {
        showMessage(MessageId::RegisterFutureDate);
        return;
    }
    if (!writeRegister(entry, *born)) {
        showMessage(MessageId::RegisterInvalidData);
        return;
    }
    const QString name = m_combo1->currentText();
    showMessage(entry == -1 ? MessageId::RegisterAdded : MessageId::RegisterUpdated, name);
    RefCom();
    pickStored(entry == -1 ? findAdded(name) : entry);
}

int Form1::findAdded(const QString &name) const
{
    // AddPerson appends to the list as it stood under the lock, which another copy of the
    // program may have changed: the new person is the last entry of that name.
    const QString listed = ListedName::of(name);
    for (int entry = m_combo1->count() - 1; entry >= 0; --entry) {
        if (m_combo1->itemText(entry) == listed)
            return entry;
    }
    return -1;
}

void Form1::pickStored(int entry)
{
    // The person just stored stays picked, so that "表示" shows their chart and a second
    // store updates them; the fields show the date as it was stored.
    if (entry < 0 || entry >= m_combo1->count())
        return;
    m_combo1->setCurrentIndex(entry);
    fillStoredDate(entry);
}

bool Form1::writeRegister(int entry, const CalendarDate &born)
{
    if (entry == -1)
        return m_context.people.AddPerson(m_combo1->currentText(), born);
    return m_context.people.UpdateBirthDate(qint16(entry), born);
}
