#pragma once

#include <QComboBox>

// The set-up window's editable name box. Typing leaves no list entry selected (even when
// the typed text equals a listed name), Enter never adds the text to the list and goes
// on to the window's default button, and emptying the list empties the text too. The
// input method is on, for names in Japanese.
class NameBox : public QComboBox
{
    Q_OBJECT

public:
    explicit NameBox(QWidget *parent = nullptr);

    // The list becomes `names`; the text is empty and no entry selected.
    void setNames(const QStringList &names);
    // True for the box itself and its line edit.
    bool owns(const QWidget *widget) const;

private:
    void leaveSelection(const QString &typed);
    void noteBeforeMatching();
    void undoMatching();

    // The box as editing left it, before QComboBox matched the text to the list.
    int m_indexBeforeMatching = -1;
    QString m_textBeforeMatching;
    int m_cursorBeforeMatching = 0;
};
