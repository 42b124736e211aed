#include "windows/NameBox.h"

#include <QLineEdit>

NameBox::NameBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(32767); // the item count is a signed 16-bit number
    // No inline completion: Enter must keep exactly what was typed.
    setCompleter(nullptr);
    // QComboBox selects a listed entry whose text matches the typed text when editing
    // finishes; a typed name stays a typed name here, so a duplicate is stored anew.
    disconnect(lineEdit(), SIGNAL(editingFinished()), this, SLOT(_q_editingFinished()));
    setAttribute(Qt::WA_InputMethodEnabled, true);
    lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &NameBox::leaveSelection);
}

void NameBox::clearAll()
{
    clear();
    clearEditText();
}

bool NameBox::owns(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void NameBox::leaveSelection(const QString &typed)
{
    if (currentIndex() == -1)
        return;
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(-1); // this empties the text, which the user has just typed
    setEditText(typed);
    lineEdit()->setCursorPosition(cursor);
}
