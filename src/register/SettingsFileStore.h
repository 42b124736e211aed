#pragma once

#include "register/SettingsStore.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSettings>
#include <memory>
#include <optional>

class IniText;
class QSaveFile;

// The store kept in one settings file of QSettings' own format (on Linux the native one)
// for a single application.
//
// Nothing stored is ever lost:
// - every write replaces the file as a whole (QSaveFile) and counts only once the new
//   version has reached the disk; a failed write leaves the file and this object as they
//   were (QSettings itself would keep a failed value and save it with the next write, so it
//   never writes the file);
// - writes from several processes are serialised by a lock on "<file>.writer-lock", and
//   each write starts from the file as it is then;
// - a file that would not survive QSettings' rewrite unchanged (damaged or edited by hand),
//   or that has entries in a section but none in its companion (setCompanionSection), is
//   first copied aside as "<file>.damaged-<date-time>".
// A file given as a link is written where the link points, so that the link stays.
class SettingsFileStore final : public SettingsStore
{
public:
    SettingsFileStore(const QString &filePath, const QString &application);
    ~SettingsFileStore() override;

    QString ReadValue(const QString &application, const QString &section, const QString &key,
                      const QString &defaultText) override;
    bool WriteValue(const QString &application, const QString &section, const QString &key,
                    const QString &text) override;
    bool withExclusiveAccess(const std::function<bool()> &steps) override;
    void setCompanionSection(const QString &application, const QString &section,
                             const QString &companion) override;
    // All texts in one replacement of the file: all of them are stored, or none.
    bool writeValues(const QString &application, const QList<SettingsWrite> &writes) override;

    // Why the last failed operation failed, in English; empty after a success.
    QString lastError() const { return m_lastError; }

private:
    QSettings &reader();
    void refreshReader(bool force);
    bool accepts(const QString &application, const QString &section, const QString &key) const;
    bool replaceFile(const QList<SettingsWrite> &writes);
    bool isDamaged(const IniText &text) const;
    std::optional<QByteArray> rewrittenByQSettings(const QByteArray &current,
                                                   const QList<SettingsWrite> &writes);
    bool commit(QSaveFile &draft, const QByteArray &bytes, const QDateTime &replacedTime);
    bool copyAside(const QByteArray &current);
    bool fail(const QString &reason);

    QString m_filePath;
    QString m_application;
    QList<std::pair<QString, QString>> m_companions; // section, its companion
    std::unique_ptr<QSettings> m_reader;
    QElapsedTimer m_sinceRefresh;
    int m_exclusiveDepth = 0;
    std::optional<QByteArray> m_lastWritten; // the version this object wrote: it needs no copy
    std::optional<QByteArray> m_lastCopiedAside;
    QString m_lastError;
};
