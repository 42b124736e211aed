// Where the program keeps the register: the user's own settings file, or the one given
// with --settings.

#include "PathKinds.h"
#include "RegisterTesting.h"
#include "register/UserSettings.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The user's configuration folder, as the environment names it, and the file's name there.
#ifdef Q_OS_WIN
const char *const configVariable = "APPDATA";
const QString userFile = QStringLiteral("HTL2DB.ini");
#else
const char *const configVariable = "XDG_CONFIG_HOME";
const QString userFile = QStringLiteral("HTL2DB.conf");
#endif

} // namespace

class TestUserSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    QByteArray m_givenConfig; // as the test was started

private slots:
    void initTestCase()
    {
        // Before anything asks QSettings for its folders: it keeps the first answer.
        QVERIFY(m_config.isValid());
        m_givenConfig = qgetenv(configVariable);
        qputenv(configVariable, QFile::encodeName(QDir::toNativeSeparators(m_config.path())));
    }

    void theUserStoreIsInTheConfigFolderTheEnvironmentNames()
    {
        const auto store = openUserSettingsStore();
        QCOMPARE(store->filePath(), QFileInfo(m_config.filePath(userFile)).absoluteFilePath());
        QVERIFY2(store->write({{"Name", "0", "山田"}}), qPrintable(store->lastError()));
        const QByteArray text = RegisterTesting::contents(m_config.filePath(userFile));
        // The same text as on every system: a file carried from one to the other reads alike.
        QCOMPARE(text, QByteArray("[Name]\n0=山田\n"));
        QCOMPARE(openUserSettingsStore()->read()->value("Name", "0", "-"), "山田");
    }

    void theUserStoreIsTheFileQSettingsUses()
    {
#ifdef Q_OS_WIN
        // QSettings asks Windows for the roaming application data folder, which %APPDATA%
        // names as the test was started: only looked at, not written.
        qputenv(configVariable, m_givenConfig);
        const auto restore = qScopeGuard([this] {
            qputenv(configVariable, QFile::encodeName(QDir::toNativeSeparators(m_config.path())));
        });
        const QSettings settings(QSettings::IniFormat, QSettings::UserScope, "HTL2DB");
        QCOMPARE(openUserSettingsStore()->filePath(), QFileInfo(settings.fileName()).filePath());
        QCOMPARE(QDir::toNativeSeparators(QFileInfo(settings.fileName()).path()),
                 QString::fromLocal8Bit(m_givenConfig));
#else
        QVERIFY(openUserSettingsStore()->write({{"Name", "0", "山田"}}));
        const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "HTL2DB");
        QCOMPARE(settings.value("Name/0").toString(), QStringLiteral("山田"));
        QCOMPARE(QFileInfo(settings.fileName()).canonicalFilePath(),
                 QFileInfo(m_config.filePath(userFile)).canonicalFilePath());
#endif
    }

    // A portable copy on Windows: HTL2DB.ini beside the program, once the user has put one
    // there, holds the people; elsewhere, and without it, the user's own file does.
    void aFileBesideTheProgramIsUsedOnWindows()
    {
        const QString besideProgram =
            QCoreApplication::applicationDirPath() + QStringLiteral("/HTL2DB.ini");
        QVERIFY(!QFileInfo::exists(besideProgram));
        QCOMPARE(openUserSettingsStore()->filePath(),
                 QFileInfo(m_config.filePath(userFile)).absoluteFilePath());
        QFile file(besideProgram);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Born]\n0=1981/10/09\n\n[Name]\n0=持ち歩き\n");
        file.close();
        const auto remove = qScopeGuard([&] { QFile::remove(besideProgram); });
        const auto store = openUserSettingsStore();
#ifdef Q_OS_WIN
        QCOMPARE(store->filePath(), QFileInfo(besideProgram).absoluteFilePath());
        QCOMPARE(store->read()->value("Name", "0", "-"), QStringLiteral("持ち歩き"));
#else
        QCOMPARE(store->filePath(), QFileInfo(m_config.filePath(userFile)).absoluteFilePath());
#endif
    }

    // Finding the user's file opens nothing: a FIFO there would block QSettings for ever.
    void aFifoAsTheUserStoreIsNotOpened()
    {
        if (const QString why = PathKinds::whyNot(QStringLiteral("fifo")); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString path = m_config.filePath(userFile);
        const QString saved = m_config.filePath("saved.conf");
        QVERIFY(!QFile::exists(path) || QFile::rename(path, saved));
        QVERIFY(PathKinds::make(path, QStringLiteral("fifo")));
        const auto store = openUserSettingsStore();
        QVERIFY2(store->unusableReason().contains(QStringLiteral("named pipe")),
                 qPrintable(store->unusableReason()));
        QCOMPARE(store->read()->value("Name", "0", "-"), QStringLiteral("-"));
        QVERIFY(QFile::remove(path));
        QVERIFY(!QFile::exists(saved) || QFile::rename(saved, path));
    }

    void aSettingsFileIsUsedInstead()
    {
        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath("portable/register.ini");
        const auto store = openSettingsFile(path);
        QVERIFY(store->write({{"Born", "0", "1981/10/09"}}));
        QVERIFY(RegisterTesting::contents(path).contains("[Born]"));
        QCOMPARE(openSettingsFile(path)->read()->value("Born", "0", "-"), "1981/10/09");
        QCOMPARE(openUserSettingsStore()->read()->value("Born", "0", "-"), "-");
    }
};

QTEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
