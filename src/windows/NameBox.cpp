#include "windows/NameBox.h"

#include <QLineEdit>
#include <limits>

NameBox::NameBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(32767); // the item count is a signed 16-bit number
    // When editing finishes (focus out, Enter) QComboBox selects a listed entry matching the
    // text; here a typed name stays typed, so that a duplicate is stored anew. QComboBox
    // connects to editingFinished in setLineEdit(): the slot before notes the box, the one
    // after undoes the match.
    auto *edit = new QLineEdit(this);
    connect(edit, &QLineEdit::editingFinished, this, &NameBox::noteBeforeMatching);
    setLineEdit(edit);
    connect(edit, &QLineEdit::editingFinished, this, &NameBox::undoMatching);
    // No inline completion (setLineEdit() has just made one): Enter keeps what was typed.
    setCompleter(nullptr);
    // QLineEdit would cut a pasted name at 32,767 characters without a word; the store takes
    // names of any length that fits its file.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    setAttribute(Qt::WA_InputMethodEnabled, true);
    lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &NameBox::leaveSelection);
}

void NameBox::setNames(const QStringList &names)
{
    clear();
    addItems(names);
    setCurrentIndex(-1); // the first name added became the current one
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

void NameBox::noteBeforeMatching()
{
    m_indexBeforeMatching = currentIndex();
    m_textBeforeMatching = currentText();
    m_cursorBeforeMatching = lineEdit()->cursorPosition();
}

void NameBox::undoMatching()
{
    if (currentIndex() == m_indexBeforeMatching && currentText() == m_textBeforeMatching)
        return;
    setCurrentIndex(m_indexBeforeMatching);
    setEditText(m_textBeforeMatching);
    lineEdit()->setCursorPosition(m_cursorBeforeMatching);
}
