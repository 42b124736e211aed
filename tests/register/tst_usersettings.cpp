// Where the program keeps the register: the user's own settings file, or the one given
// with --settings.

#include "RegisterTesting.h"
#include "register/UserSettings.h"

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
        QVERIFY(store->WriteValue("HTL2DB", "Name", "0", "山田"));
        const QByteArray text = RegisterTesting::contents(m_config.filePath("HTL2DB.conf"));
        QVERIFY(text.contains("[Name]"));
        QVERIFY(text.contains("山田"));
        QCOMPARE(openUserSettingsStore()->ReadValue("HTL2DB", "Name", "0", "-"), "山田");
    }

    void aSettingsFileIsUsedInstead()
    {
        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath("portable/register.ini");
        const auto store = openSettingsFile(path);
        QVERIFY(store->WriteValue("HTL2DB", "Born", "0", "1981/10/09"));
        QVERIFY(RegisterTesting::contents(path).contains("[Born]"));
        QCOMPARE(openSettingsFile(path)->ReadValue("HTL2DB", "Born", "0", "-"), "1981/10/09");
        QCOMPARE(openUserSettingsStore()->ReadValue("HTL2DB", "Born", "0", "-"), "-");
    }
};

QTEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
