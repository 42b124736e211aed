#pragma once

#include "core/Messages.h"
#include "windows/AppContext.h"

#include <QDialog>

class CalendarDate;
class NameBox;
class QLineEdit;
class QPushButton;

// The set-up window: picks or types the person, stores people in the register and opens
// the chart window.
class Form1 : public QDialog
{
    Q_OBJECT

public:
    explicit Form1(AppContext &context);
    ~Form1() override;
    // Creates a set-up window, loads it and shows it modeless.
    static Form1 *showNew(AppContext &context);

    void Form_Load();
    // Refills the name box from the register.
    void RefCom();
    void Combo1_LostFocus();
    // "表示": sets the shared values and opens the chart window.
    void Command1_Click();
    // "データベース登録/更新": adds a person or changes a stored birth date.
    void Command2_Click();

signals:
    // "表示" accepted the fields: Module1's PersonName and BirthDate are set, and this window
    // closes once the chart window is open.
    void chartRequested();
    // Once, after the first paint: the idle time to warm what the chart window needs.
    void waitingForInput();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();
    void focusChanged(QWidget *old, QWidget *now);
    void showMessage(MessageId id, const QString &name = QString());
    // Adds the typed person (entry -1) or rewrites the picked entry's birth date.
    bool writeRegister(int entry, const CalendarDate &born);
    // The list entry of the person just added under `name`; -1 where it is not listed.
    int findAdded(const QString &name) const;
    void pickStored(int entry);
    void fillStoredDate(int entry);

    AppContext &m_context;
    NameBox *m_combo1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QLineEdit *m_text3 = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
    // The name box had the focus last; its popup and message boxes do not count as leaving.
    bool m_nameBoxHasFocus = false;
    bool m_opening = false; // "表示" opened the chart window and this window is closing
    bool m_painted = false;
};
