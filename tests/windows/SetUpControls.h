#pragma once

#include "WindowsFixture.h"
#include "windows/Form1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

// The set-up window a test has open, and its controls by their names.
class SetUpControls
{
protected:
    Form1 *form = nullptr;

    QComboBox *combo() const { return control<QComboBox>(form, "Combo1"); }
    QLineEdit *field(const char *name) const { return control<QLineEdit>(form, name); }
    QPushButton *display() const { return control<QPushButton>(form, "Command1"); }
    QPushButton *store() const { return control<QPushButton>(form, "Command2"); }
    void setFields(const QString &year, const QString &month, const QString &day) const
    {
        field("Text1")->setText(year);
        field("Text2")->setText(month);
        field("Text3")->setText(day);
    }
    QStringList fields() const
    {
        return {field("Text1")->text(), field("Text2")->text(), field("Text3")->text()};
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < combo()->count(); ++i)
            names << combo()->itemText(i);
        return names;
    }
};
