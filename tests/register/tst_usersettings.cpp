// Where the program keeps the register: the user's own settings file, or the one given
// with --settings.

#include "PathKinds.h"
#include "RegisterTesting.h"
#include "register/UserSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestUserSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        // Before anything asks QSettings for its folders: it keeps the first answer.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void theUserStoreIsHTL2DBConfInTheConfigFolder()
    {
        const auto store = openUserSettingsStore();
        QVERIFY(store->write({{"Name", "0", "山田"}}));
        const QByteArray text = RegisterTesting::contents(m_config.filePath("HTL2DB.conf"));
        QVERIFY(text.contains("[Name]"));
        QVERIFY(text.contains("山田"));
        QCOMPARE(openUserSettingsStore()->read()->value("Name", "0", "-"), "山田");
    }

    void theUserStoreIsTheFileQSettingsUses()
    {
        QVERIFY(openUserSettingsStore()->write({{"Name", "0", "山田"}}));
        const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "HTL2DB");
        QCOMPARE(settings.value("Name/0").toString(), QStringLiteral("山田"));
        QCOMPARE(QFileInfo(settings.fileName()).canonicalFilePath(),
                 QFileInfo(m_config.filePath("HTL2DB.conf")).canonicalFilePath());
    }

    // Finding the user's file opens nothing: a FIFO there would block QSettings for ever.
    void aFifoAsTheUserStoreIsNotOpened()
    {
        const QString path = m_config.filePath("HTL2DB.conf");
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
