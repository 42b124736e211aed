#pragma once

#include <QList>
#include <QString>

// What the help and the version information tell of this copy of the program.
struct ProgramInfo
{
    QString version;
    QString licence;      // the text of its LICENSE
    QString registerFile; // the file the people are stored in
};

// The help window's text and the version information, in Japanese, as HTML: what the mouse
// and the keys do in each window, what each message means, and where the people are
// stored. The README's table of messages says the same in English.
namespace HelpText {

// A message the program shows, as the help lists it.
struct MessageRow
{
    QString title; // empty for the chart window's status line, which is no box
    QString text;  // its first line, with (名前), (ファイル) and (理由) for what varies
    QString meaning;
};
QList<MessageRow> messages();

QString help(const ProgramInfo &program);
QString about(const ProgramInfo &program);

} // namespace HelpText
