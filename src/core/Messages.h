#pragma once

#include "core/Platform.h"

#include <QString>

// Every message box the program shows, as data in one place.
enum class MessageId
{
    DisplayFutureDate,  // "表示": the birth date lies after today
    DisplayInvalidDate, // "表示": any failure of the command
    RegisterNoName,     // "データベース登録/更新": the name box is empty
    RegisterFutureDate, // "データベース登録/更新": the birth date lies after today
    RegisterAdded,      // "データベース登録/更新": a new person has been stored
    RegisterUpdated, // "データベース登録/更新": a listed person's birth date was replaced
    RegisterInvalidData, // "データベース登録/更新": any failure of the command
    JumpInvalidDate,     // "ジャンプ": any failure of the command
    SaveFailed,          // the chart's "画像として保存…": the file could not be written
    PrintFailed, // the chart's "印刷…": the printer, or the PDF file printed into, failed
    ExportFailed, // the chart's "要注意日を書き出す…": the calendar file could not be written
};

enum class MessageIcon
{
    Warning,
    Information,
};

struct Message
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::Warning;

    friend bool operator==(const Message &, const Message &) = default;
};

// The message for `id`; `name` is used by RegisterAdded and RegisterUpdated only.
Message message(MessageId id, const QString &name = QString());
// The message for `id` with the file that could not be written and why, a line each.
Message writeFailure(MessageId id, const QString &file, const QString &reason);
// Why a write failed, in Japanese for the causes a user meets; `systemText` (the system's
// own, in English) for any other.
QString causeText(Platform::Cause cause, const QString &systemText);

// Asked, under the save dialog's title, before a name given its suffix by the dialog
// replaces the file `fileName`.
QString replaceQuestion(const QString &fileName);
// The chart window's status line where the span would leave the calendar.
QString spanLimitText();
