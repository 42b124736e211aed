#pragma once

#include "register/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The texts of a settings file as QSettings reads and writes them. QSettings only reads
// files, and takes a file whose size and time it has seen before for the one it read then:
// each version is handed to it in a scratch file of a new name.
namespace SettingsTexts {

// Section names and keys that QSettings writes and reads as they are (it reads '/' as a group
// and escapes such as "%31" in others).
bool isPlainName(QStringView name);

// A snapshot of the file at `path`, which was found to hold `bytes`.
std::unique_ptr<const StoredTexts> read(const QByteArray &bytes, const QString &path);
// The texts of no file.
std::unique_ptr<const StoredTexts> none();

struct Rewrite
{
    QByteArray next; // QSettings' text of the file with the change; empty on failure
    // QSettings could not read all of `current`, or writes back more of it than the texts
    // changed otherwise than it stands (a comment, a repeated key, a typed value).
    bool damaged = false;
    QString error; // why there is no next text, in English
};
// QSettings' text of `current`, copied at `copyPath`, with the texts that `change` gives for
// it; none larger than `maxSize`. QSettings writes it into the empty file at `nextPath`. Both
// paths are new to this process.
Rewrite rewrite(const QByteArray &current, const QString &copyPath, const QString &nextPath,
                const SettingsStore::Change &change, qint64 maxSize);

} // namespace SettingsTexts
