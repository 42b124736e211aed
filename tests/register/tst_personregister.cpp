// The register's layout in the store and its four operations.

#include "RegisterTesting.h"
#include "mock/MemorySettingsStore.h"
#include "register/PersonRegister.h"
#include "register/SettingsFileStore.h"

#include <QTemporaryDir>
#include <QTest>

using RegisterTesting::date;

namespace {
const QString nameSection = QStringLiteral("Name");
const QString bornSection = QStringLiteral("Born");
const QString missing = QStringLiteral("<missing>");
} // namespace

class TestPersonRegister : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<SettingsFileStore> m_store;
    Calendar m_calendar{RegisterTesting::clock(), RegisterTesting::locale()};
    std::unique_ptr<PersonRegister> m_people;

    QString stored(const QString &section, int key)
    {
        return m_store->read()->value(section, QString::number(key), missing);
    }
    void put(const QString &section, int key, const QString &text)
    {
        QVERIFY(m_store->write({{section, QString::number(key), text}}));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("HTL2DB.conf"));
        QFile::remove(m_path);
        m_store = std::make_unique<SettingsFileStore>(m_path);
        m_people = std::make_unique<PersonRegister>(*m_store, m_calendar);
    }

    void emptyStoreGivesEmptyListAndFirstAddUsesKeyZero()
    {
        QVERIFY(m_people->ReadNames().isEmpty());
        QVERIFY(m_people->AddPerson(QStringLiteral("山田太郎"), date(1981, 10, 9)));
        QCOMPARE(stored(nameSection, 0), QStringLiteral("山田太郎"));
        QCOMPARE(stored(bornSection, 0), QStringLiteral("1981/10/09"));
    }

    void namesComeBackInTheOrderAdded()
    {
        const QStringList names = {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(m_people->AddPerson(names[i], date(1990, 1, i + 1)));
        QCOMPARE(m_people->ReadNames(), names);
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(stored(nameSection, i), names[i]);
            QCOMPARE(m_people->ReadBirthDate(qint16(i)), date(1990, 1, i + 1));
        }
        QCOMPARE(stored(nameSection, 3), missing);
    }

    void updateRewritesOnlyThatBirthDate()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_people->AddPerson(QStringLiteral("P%1").arg(i), date(1990, 1, 1)));
        QVERIFY(m_people->UpdateBirthDate(1, date(1970, 5, 6)));
        QCOMPARE(stored(bornSection, 1), QStringLiteral("1970/05/06"));
        QCOMPARE(stored(nameSection, 1), QStringLiteral("P1"));
        QCOMPARE(stored(bornSection, 0), QStringLiteral("1990/01/01"));
        QCOMPARE(stored(bornSection, 2), QStringLiteral("1990/01/01"));
        QCOMPARE(m_people->ReadNames(), (QStringList{"P0", "P1", "P2"}));
    }

    void sameNameTwiceIsTwoEntries()
    {
        QVERIFY(m_people->AddPerson(QStringLiteral("Ann"), date(1990, 1, 1)));
        QVERIFY(m_people->AddPerson(QStringLiteral("Ann"), date(1991, 1, 1)));
        QCOMPARE(m_people->ReadNames(), (QStringList{"Ann", "Ann"}));
        QCOMPARE(m_people->ReadBirthDate(1), date(1991, 1, 1));
    }

    void missingBirthDateReadsAsTheDefault()
    {
        put(nameSection, 0, QStringLiteral("No date"));
        QCOMPARE(m_people->ReadBirthDate(0), date(1981, 10, 9));
    }

    void birthTextNamingNoDateFails()
    {
        put(nameSection, 0, QStringLiteral("X"));
        put(bornSection, 0, QStringLiteral("sometime"));
        QCOMPARE(m_people->ReadBirthDate(0), std::nullopt);
        QCOMPARE(m_people->ReadBirthDate(-1), std::nullopt);
    }

    void readingStopsAtTheFirstGap()
    {
        for (int key : {0, 1, 3})
            put(nameSection, key, QStringLiteral("N%1").arg(key));
        QCOMPARE(m_people->ReadNames(), (QStringList{"N0", "N1"}));
    }

    void theMissingNameTextEndsTheListButACaseVariantDoesNot()
    {
        put(nameSection, 0, QStringLiteral("first"));
        put(nameSection, 1, QStringLiteral("SDFLBMHBLRTHBLBNLG"));
        put(nameSection, 2, QStringLiteral("sdflbmhblrthblbnlg"));
        put(nameSection, 3, QStringLiteral("never read"));
        QCOMPARE(m_people->ReadNames(), (QStringList{"first", "SDFLBMHBLRTHBLBNLG"}));
    }

    // A key holding the missing-name text (edited into the file) reads as missing, so the
    // list count points at it: the next person must go there, where it is read, not one
    // key further.
    void aKeyHoldingTheMissingNameTextIsFree()
    {
        QVERIFY(m_people->AddPerson(QStringLiteral("Alice"), date(1990, 1, 1)));
        put(nameSection, 1, QStringLiteral("sdflbmhblrthblbnlg"));
        put(bornSection, 1, QStringLiteral("1991/01/01"));
        QCOMPARE(m_people->ReadNames(), (QStringList{"Alice"}));
        QVERIFY(m_people->AddPerson(QStringLiteral("Bob"), date(1992, 1, 1)));
        QCOMPARE(m_people->ReadNames(), (QStringList{"Alice", "Bob"}));
        QCOMPARE(m_people->ReadBirthDate(1), date(1992, 1, 1));
        QCOMPARE(stored(nameSection, 2), missing);
    }

    // The missing-name text, stored, would end the list there and hide everyone after it:
    // it is refused. Any other text is a name, that one in capitals or inside a name too.
    void theMissingNameTextIsNeverStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        QTest::newRow("exactly") << QStringLiteral("sdflbmhblrthblbnlg") << false;
        QTest::newRow("in capitals") << QStringLiteral("SDFLBMHBLRTHBLBNLG") << true;
        QTest::newRow("one capital") << QStringLiteral("Sdflbmhblrthblbnlg") << true;
        QTest::newRow("with a blank after it") << QStringLiteral("sdflbmhblrthblbnlg ") << true;
        QTest::newRow("inside a name") << QStringLiteral("xsdflbmhblrthblbnlgx") << true;
        QTest::newRow("cut short") << QStringLiteral("sdflbmhblrthblbnl") << true;
    }
    void theMissingNameTextIsNeverStored()
    {
        QFETCH(QString, name);
        QFETCH(bool, stored);
        MemorySettingsStore memory;
        PersonRegister people(memory, m_calendar);
        QVERIFY(people.AddPerson(QStringLiteral("Alice"), date(1990, 1, 1)));
        QCOMPARE(people.AddPerson(name, date(1991, 1, 1)), stored);
        QCOMPARE(memory.writeCount(), stored ? 4 : 2);
        QVERIFY(people.AddPerson(QStringLiteral("Bob"), date(1992, 1, 1)));
        QCOMPARE(people.ReadNames(),
                 stored ? (QStringList{"Alice", name, "Bob"}) : (QStringList{"Alice", "Bob"}));
    }

    // Birth dates are stored as "yyyy/MM/dd" whatever the locale (the user's short format
    // would read as another day, or none, under another one), and read back as the same day
    // under every locale.
    void birthDatesReadTheSameUnderEveryLocale_data()
    {
        QTest::addColumn<QString>("writtenUnder");
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QString>("storedText");
        for (const char *locale : {"en_US", "en_GB", "ja_JP", "de_DE", "ar_EG", "fa_IR", "C"}) {
            QTest::addRow("%s, 3 February 1980", locale)
                << locale << QDate(1980, 2, 3) << QStringLiteral("1980/02/03");
        }
        QTest::newRow("en_US, the first day") << "en_US" << QDate(100, 1, 1) << "0100/01/01";
        QTest::newRow("en_GB, the last day") << "en_GB" << QDate(9999, 12, 31) << "9999/12/31";
        QTest::newRow("de_DE, 12 November 2001") << "de_DE" << QDate(2001, 11, 12) << "2001/11/12";
    }
    void birthDatesReadTheSameUnderEveryLocale()
    {
        QFETCH(QString, writtenUnder);
        QFETCH(QDate, born);
        QFETCH(QString, storedText);
        const CalendarDate birthDate = *CalendarDate::fromQDate(born);
        const Calendar writing(RegisterTesting::clock(), QLocale(writtenUnder));
        PersonRegister people(*m_store, writing);
        QVERIFY(people.AddPerson(QStringLiteral("Added"), birthDate));
        QVERIFY(people.AddPerson(QStringLiteral("Updated"), date(2000, 1, 1)));
        QVERIFY(people.UpdateBirthDate(1, birthDate));
        QCOMPARE(stored(bornSection, 0), storedText);
        QCOMPARE(stored(bornSection, 1), storedText);
        for (const char *locale : {"en_US", "en_GB", "ja_JP", "de_DE", "ar_EG", "fa_IR", "C",
                                   "ko_KR", "zh_CN", "hu_HU", "nl_NL"}) {
            const Calendar reading(RegisterTesting::clock(), QLocale(QString::fromLatin1(locale)));
            const PersonRegister later(*m_store, reading);
            QVERIFY2(later.ReadBirthDate(0) == birthDate, locale);
            QVERIFY2(later.ReadBirthDate(1) == birthDate, locale);
        }
    }

    void keysArePlainDecimal()
    {
        for (int i = 0; i <= 10; ++i)
            QVERIFY(m_people->AddPerson(QStringLiteral("P%1").arg(i), date(2000, 1, 1)));
        QCOMPARE(stored(nameSection, 10), QStringLiteral("P10"));
        QCOMPARE(stored(bornSection, 10), QStringLiteral("2000/01/01"));
        for (const QString odd : {"010", "+10", "01"})
            QVERIFY2(m_store->read()->value(nameSection, odd, missing) == missing, qPrintable(odd));
        QVERIFY(RegisterTesting::contents(m_path).contains("\n10="));
        QCOMPARE(m_people->ReadNames().size(), 11);
    }

    // Two copies of the program list one person; each then adds someone under item
    // count 1. The second must not overwrite the first one's addition.
    void aTakenKeyMovesTheNewPersonToTheNextFreeKey()
    {
        QVERIFY(m_people->AddPerson(QStringLiteral("Zero"), date(1990, 1, 1)));
        SettingsFileStore otherStore(m_path);
        PersonRegister other(otherStore, m_calendar);
        QCOMPARE(other.ReadNames().size(), 1);
        QVERIFY(m_people->AddPerson(QStringLiteral("Mine"), date(1991, 1, 1)));
        QVERIFY(other.AddPerson(QStringLiteral("Theirs"), date(1992, 1, 1)));
        QCOMPARE(m_people->ReadNames(), (QStringList{"Zero", "Mine", "Theirs"}));
        QCOMPARE(m_people->ReadBirthDate(1), date(1991, 1, 1));
        QCOMPARE(m_people->ReadBirthDate(2), date(1992, 1, 1));
    }

    void theRegisterHoldsAtMost32767People()
    {
        QByteArray text = "[Name]\n";
        for (int i = 0; i < PersonRegister::maxEntries; ++i)
            text += QByteArray::number(i) + "=P" + QByteArray::number(i) + '\n';
        text += "[Born]\n0=2000/01/01\n";
        QVERIFY(RegisterTesting::writeContents(m_path, text));
        QCOMPARE(m_people->ReadNames().size(), 32767);
        QVERIFY(!m_people->AddPerson(QStringLiteral("One more"), date(2000, 1, 1)));
        // Nor is a birth date written for an entry the list cannot have.
        for (const qint16 outside : {qint16(32767), qint16(-1)})
            QVERIFY(!m_people->UpdateBirthDate(outside, date(2000, 1, 1)));
        QCOMPARE(RegisterTesting::contents(m_path), text);
        QVERIFY(m_people->UpdateBirthDate(32766, date(2001, 1, 1)));
        QCOMPARE(m_people->ReadBirthDate(32766), date(2001, 1, 1));
    }

    // Over a store that cannot write in one go, the name goes first, then the birth date;
    // a failure ends it there, and a name stored without its birth date reads with the
    // default one.
    void aStoreWithoutBatchesGetsTheNameFirst_data()
    {
        QTest::addColumn<int>("failingWrite"); // 0: none
        QTest::addColumn<QStringList>("written");
        QTest::newRow("both written") << 0 << QStringList{"Name/1", "Born/1"};
        QTest::newRow("the name fails") << 1 << QStringList{};
        QTest::newRow("the birth date fails") << 2 << QStringList{"Name/1"};
    }
    void aStoreWithoutBatchesGetsTheNameFirst()
    {
        QFETCH(int, failingWrite);
        QFETCH(QStringList, written);
        MemorySettingsStore memory;
        PersonRegister people(memory, m_calendar);
        QVERIFY(people.AddPerson(QStringLiteral("A"), date(1990, 1, 1)));
        QCOMPARE(memory.writeOrder(), (QStringList{"Name/0", "Born/0"}));

        if (failingWrite > 0)
            memory.failOnlyWrite(failingWrite);
        // Entry 0 is taken by now: "B" goes to the next free key.
        QCOMPARE(people.AddPerson(QStringLiteral("B"), date(1991, 2, 3)), failingWrite == 0);
        QCOMPARE(memory.writeOrder().mid(2), written);
        QCOMPARE(people.ReadNames(),
                 written.isEmpty() ? QStringList{"A"} : (QStringList{"A", "B"}));
        QCOMPARE(memory.contains(bornSection, QStringLiteral("1")),
                 written.contains(QStringLiteral("Born/1")));
        QCOMPARE(people.ReadBirthDate(1), failingWrite == 0 ? date(1991, 2, 3) : date(1981, 10, 9));

        memory.setFailWrites(true);
        QVERIFY(!people.AddPerson(QStringLiteral("C"), date(1990, 1, 1)));
        QVERIFY(!people.UpdateBirthDate(0, date(1990, 1, 1)));
        QCOMPARE(memory.writeOrder().mid(2), written);
        QCOMPARE(people.ReadBirthDate(0), date(1990, 1, 1));
    }
};

QTEST_GUILESS_MAIN(TestPersonRegister)
#include "tst_personregister.moc"
