#pragma once

#include "register/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The texts of a settings file as QSettings reads and writes them. QSettings reads and writes
// only files, and answers from what it read before for a file of the same size and time: each
// version handed to it here goes into a scratch file of a new name.
namespace SettingsTexts {

// Section names and keys that QSettings writes and reads as they are (it reads '/' as a group
// and escapes such as "%31" in others).
bool isPlainName(QStringView name);

// Where the scratch files go: a folder that the system empties where there is one (the
// session's runtime folder, in memory), else the temporary folder.
QString scratchFolder();

// The texts of the file at `path`, which was found to hold `bytes`, read from a scratch copy
// named after `scratchTemplate` (a QTemporaryFile template).
std::unique_ptr<const StoredTexts> read(const QByteArray &bytes, const QString &path,
                                        const QString &scratchTemplate);
// The texts of no file.
std::unique_ptr<const StoredTexts> none();

struct Rewrite
{
    QByteArray next; // QSettings' version of the file, read back; empty where there is none
    // QSettings could not read the file in full, or writes back more of it than the texts
    // written otherwise than it stands (but for what its reading ignores).
    bool changesMore = false;
    QString error; // why there is no version, in English
};
// QSettings' version of `current` with the texts that `change` gives for it, made in scratch
// files named after `scratchTemplate` (a QTemporaryFile template) and read back; with
// `compare`, whether it changes more than those. None that would be larger than `maxSize`.
Rewrite rewrite(const QByteArray &current, const SettingsStore::Change &change,
                const QString &scratchTemplate, bool compare, qint64 maxSize);

} // namespace SettingsTexts
