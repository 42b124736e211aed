// The settings file under the register: exact texts, writes that lose nothing, damaged
// files, faults of the disk and of permissions, killed and concurrent writers.

#include "PathKinds.h"
#include "RegisterTesting.h"
#include "SmallDisk.h"
#include "register/PersonRegister.h"
#include "register/SettingsFileStore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>
#include <QScopeGuard>

using RegisterTesting::contents;
using RegisterTesting::damagedCopies;
using RegisterTesting::date;
using RegisterTesting::writeContents;

namespace {

const QString app = QStringLiteral("HTL2DB");
const QString childPath = QStringLiteral(REGISTER_CHILD_PATH);

struct ChildResult
{
    int exitCode = -1;
    QString output;
};

ChildResult runChild(const QStringList &args, const QStringList &asUser = {})
{
    QProcess child;
    QStringList command = asUser + QStringList{childPath} + args;
    child.start(command.takeFirst(), command);
    if (!child.waitForFinished(60000))
        child.kill();
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
            QString::fromUtf8(child.readAll())};
}

QStringList storedNames(const QString &path)
{
    SettingsFileStore store(path);
    const Calendar calendar(RegisterTesting::clock(), RegisterTesting::locale());
    return PersonRegister(store, calendar).ReadNames();
}

} // namespace

class TestSettingsFileStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_temp;
    QString m_path;
    Calendar m_calendar{RegisterTesting::clock(), RegisterTesting::locale()};

    QStringList writeSomePeople(int count)
    {
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names.append(QStringLiteral("登録された人 %1").arg(i));
            if (!people.AddPerson(names.last(), date(1980, 1, 1 + i % 28)))
                return {};
        }
        return names;
    }

private slots:
    // The scratch copies of readers killed in the tests go with the tests' own folder.
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // Reachable by the children that run as another user.
        QVERIFY(QFile::setPermissions(m_temp.path(), QFile::Permissions(0x7777)));
        for (const char *variable : {"TMPDIR", "TMP", "TEMP"})
            qputenv(variable, QFile::encodeName(m_temp.path()));
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("HTL2DB.conf"));
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
    }

    void readValueGivesTheDefaultForWhatIsMissing()
    {
        SettingsFileStore store(m_path);
        QCOMPARE(store.read()->value("Name", "0", "dflt"), QStringLiteral("dflt"));
        QVERIFY(store.write({{"Name", "0", "first"}}));
        QVERIFY(store.write({{"Name", "0", "second"}}));
        QCOMPARE(store.read()->value("Name", "0", "dflt"), QStringLiteral("second"));
        QCOMPARE(store.read()->value("Name", "1", "dflt"), QStringLiteral("dflt"));
        QCOMPARE(store.read()->value("Other", "0", "dflt"), QStringLiteral("dflt"));
        // QSettings reads '/' as a group and '%' as an escape: such names address other keys.
        for (const QString odd : {"a/b", "a\\b", "%30", "a b"}) {
            QVERIFY2(!store.write({{"Name", odd, "x"}}), qPrintable(odd));
            QVERIFY2(!store.write({{odd, "0", "x"}}), qPrintable(odd));
        }
        QCOMPARE(store.read()->value("Name", "0", "dflt"), QStringLiteral("second"));
    }

    // One replacement of the file stores the last text of a key given twice, on one line.
    void aKeyWrittenTwiceInOneGoKeepsItsLastText()
    {
        SettingsFileStore store(m_path);
        QVERIFY(store.write({{"Born", "0", "old"}}));
        QVERIFY(store.write({{"Name", "0", "first"},
                             {"Born", "0", "first"},
                             {"Name", "0", "second"},
                             {"Born", "0", "second"}}));
        SettingsFileStore other(m_path);
        QCOMPARE(other.read()->value("Name", "0", "-"), QStringLiteral("second"));
        QCOMPARE(other.read()->value("Born", "0", "-"), QStringLiteral("second"));
        // A file with a key given twice would be taken for damaged and copied aside.
        QVERIFY(other.write({{"Name", "1", "x"}}));
        QVERIFY(damagedCopies(m_path).isEmpty());
    }

    void namesComeBackExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Japanese") << QStringLiteral("山田 花子");
        QTest::newRow("emoji") << QStringLiteral("😀👨‍👩‍👧");
        QTest::newRow("blanks only") << QStringLiteral("   ");
        QTest::newRow("full-width blank") << QStringLiteral("\u3000");
        QTest::newRow("leading and trailing blanks") << QStringLiteral("  Ann  ");
        QTest::newRow("equals") << QStringLiteral("a=b=");
        QTest::newRow("semicolon") << QStringLiteral("a;b");
        QTest::newRow("comma") << QStringLiteral("Smith, John");
        QTest::newRow("brackets") << QStringLiteral("[Born]");
        QTest::newRow("closing bracket") << QStringLiteral("]");
        QTest::newRow("backslash") << QStringLiteral("a\\b\\");
        QTest::newRow("quotes") << QStringLiteral("\"quoted\" 'single'");
        QTest::newRow("one quote") << QStringLiteral("\"");
        QTest::newRow("tab") << QStringLiteral("a\tb");
        QTest::newRow("control characters") << QStringLiteral("a\u0001\u001f\u007fb");
        QTest::newRow("line break") << QStringLiteral("line\nnext\r\nthird");
        QTest::newRow("at sign first") << QStringLiteral("@Variant(x)");
        QTest::newRow("two at signs first") << QStringLiteral("@@x");
        QTest::newRow("10,000 characters") << QString(10000, QChar(u'長'));
        QTest::newRow("missing-name text in capitals") << QStringLiteral("SDFLBMHBLRTHBLBNLG");
        QTest::newRow("missing-name text with a blank") << QStringLiteral("sdflbmhblrthblbnlg ");
        QTest::newRow("40,000 characters") << QString(40000, QChar(u'a'));
        QTest::newRow("byte order mark first") << QStringLiteral("\uFEFFAnn");
        QTest::newRow("byte order marks only") << QStringLiteral("\uFEFF\uFEFF");
        QTest::newRow("byte order mark before a hex digit") << QStringLiteral("\uFEFF1f");
        QTest::newRow("byte order mark before an at sign") << QStringLiteral("\uFEFF@x");
        QTest::newRow("byte order mark after a backslash") << QStringLiteral("\\\uFEFF");
        QTest::newRow("byte order mark inside") << QStringLiteral("A\uFEFFB\uFEFF");
        QTest::newRow("NUL character") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("non-character U+FFFE") << QStringLiteral("\uFFFEx");
    }
    void namesComeBackExactly()
    {
        QFETCH(QString, name);
        // Each by a store of its own, which checks the file it did not write before its
        // first write: what one store wrote must never look damaged to the next.
        const auto addAlone = [&](const QString &person, const CalendarDate &born) {
            SettingsFileStore store(m_path);
            return PersonRegister(store, m_calendar).AddPerson(person, born);
        };
        // A clean file has its lines edited; a damaged one (here a comment) is written
        // by QSettings.
        for (const QByteArray &start : {QByteArray(), QByteArray("; note\n")}) {
            QFile::remove(m_path);
            if (!start.isEmpty())
                QVERIFY(writeContents(m_path, start));
            QVERIFY(addAlone(name, date(1981, 10, 9)));
            QVERIFY(addAlone(QStringLiteral("after"), date(1982, 1, 2)));
            // Added by another process, so nothing cached in this one can hide the file.
            const ChildResult child = runChild({"addone", m_path, "third"});
            QCOMPARE(child.exitCode, 0);
            QCOMPARE(storedNames(m_path), QStringList({name, "after", "third"}));
            QCOMPARE(damagedCopies(m_path).size(), start.isEmpty() ? 0 : 1);
            for (const QString &copy : damagedCopies(m_path))
                QFile::remove(m_dir.filePath(copy));
        }
    }

    void damagedFilesAreCopiedAsideBeforeTheFirstWrite_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<QStringList>("readable");
        QTest::addColumn<bool>("copied");

        const QByteArray born = "[Born]\n0=1990/01/02\n1=1991/02/03\n";
        QTest::newRow("line without equals") << "[Name]\n0=Alice\nno equals here\n1=Bob\n" + born
                                             << QStringList{"Alice", "Bob"} << true;
        QTest::newRow("unclosed section")
            << QByteArray("[Name]\n0=Alice\n1=Bob\n[Born\n0=1990/01/02\n")
            << QStringList{"Alice", "Bob"} << true;
        QTest::newRow("stray quote")
            << "[Name]\n0=Al\"ice\n1=Bob\n" + born
            << QStringList{"Alice\n1=Bob\n[Born]\n0=1990/01/02\n1=1991/02/03\n"} << true;
        QTest::newRow("not UTF-8")
            << "[Name]\n0=Al\xff\xfeice\n1=Bob\n" + born
            << QStringList{QStringLiteral("Al\uFFFD\uFFFDice"), "Bob"} << true;
        // QSettings writes these back as they are: nothing in them is lost.
        QTest::newRow("empty file") << QByteArray() << QStringList{} << false;
        QTest::newRow("names whose birth dates vanished")
            << QByteArray("[Name]\n0=Alice\n1=Bob\n") << QStringList{"Alice", "Bob"} << false;
        QTest::newRow("list value")
            << "[Name]\n0=Smith, John\n1=Bob\n" + born << QStringList{"Smith, John", "Bob"} << true;
        QTest::newRow("variant value") << "[Name]\n0=@Variant(\\0\\0\\0\\x7f\\0\\0)\n1=Bob\n" + born
                                       << QStringList{"", "Bob"} << true;
        QTest::newRow("quoted variant value")
            << "[Name]\n0=\"@Invalid()\"\n1=Bob\n" + born << QStringList{"", "Bob"} << true;
        QTest::newRow("escaped key")
            << "[Name]\n0=Alice\n%31=Bob\n" + born << QStringList{"Alice", "Bob"} << true;
        QTest::newRow("escaped section")
            << "[Nam%65]\n0=Alice\n1=Bob\n" + born << QStringList{"Alice", "Bob"} << true;
        QTest::newRow("line continued by a backslash")
            << "[Name]\n0=Alice\\\n1=Bob\n" + born << QStringList{"Alice1=Bob"} << true;
        // QSettings keeps one value of a repeated key and drops the other with its save.
        QTest::newRow("repeated key")
            << "[Name]\n0=Alice\n1=Bob\n1=Carol\n" + born << QStringList{"Alice", "Carol"} << true;
        QTest::newRow("repeated section with the same key")
            << QByteArray("[Name]\n0=Alice\n[Born]\n0=1990/01/02\n[Name]\n0=Zed\n")
            << QStringList{"Zed"} << true;
        // Nothing is lost here, but the file is not edited line by line: it is rewritten by
        // QSettings, so it is kept as it was.
        QTest::newRow("repeated section with other keys")
            << QByteArray("[Name]\n0=Alice\n[Born]\n0=1990/01/02\n[Name]\n1=Bob\n")
            << QStringList{"Alice", "Bob"} << true;
        QTest::newRow("comment line") << "; kept by hand\n[Name]\n0=Alice\n1=Bob\n" + born
                                      << QStringList{"Alice", "Bob"} << true;
        QTest::newRow("comment after a value")
            << "[Name]\n0=Alice ; the first\n1=Bob\n" + born << QStringList{"Alice", "Bob"} << true;

        QByteArray junk(4096, '\0');
        QRandomGenerator random(20261220);
        for (char &byte : junk)
            byte = char(random.bounded(256));
        QTest::newRow("binary junk") << junk << QStringList{} << true;

        QTest::newRow("a line of 10 MB")
            << "[Name]\n0=" + QByteArray(10 * 1024 * 1024, 'x') + "\n1=Bob\n" + born
            << QStringList{QString(10 * 1024 * 1024, u'x'), "Bob"} << false;
        QTest::newRow("birth date naming no date")
            << QByteArray("[Born]\n0=not a date\n\n[Name]\n0=Alice\n") << QStringList{"Alice"}
            << false;
        // QSettings ends a line at a carriage return too: the line that holds entry 2
        // holds that one only, and the other birth dates stay.
        QTest::newRow("carriage returns as line ends")
            << QByteArray(
                   "[Name]\n0=Alice\n1=Bob\n[Born]\n2=1992/03/04\r0=1990/01/02\r1=1991/02/03\n")
            << QStringList{"Alice", "Bob"} << false;
        QTest::newRow("blanks around the equals signs")
            << "[Name]\n0 = Alice\n1\t=Bob\n\n" + born << QStringList{"Alice", "Bob"} << false;
        QTest::newRow("clean file written by hand")
            << "[Name]\n0=Alice\n1=Bob\n\n" + born << QStringList{"Alice", "Bob"} << false;
        QTest::newRow("clean file without a line break at its end")
            << "[Name]\n0=Alice\n1=Bob\n\n" + born.chopped(1) << QStringList{"Alice", "Bob"}
            << false;
    }
    void damagedFilesAreCopiedAsideBeforeTheFirstWrite()
    {
        QFETCH(QByteArray, fixture);
        QFETCH(QStringList, readable);
        QFETCH(bool, copied);
        QVERIFY(writeContents(m_path, fixture));

        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        const QStringList before = people.ReadNames();
        if (!QTest::currentDataTag() || QByteArray(QTest::currentDataTag()) != "binary junk")
            QCOMPARE(before, readable);
        QList<std::optional<CalendarDate>> datesBefore;
        for (int i = 0; i < before.size(); ++i)
            datesBefore.append(people.ReadBirthDate(qint16(i)));

        QVERIFY(damagedCopies(m_path).isEmpty());
        QVERIFY2(people.AddPerson("New", date(2000, 1, 1)), qPrintable(store.lastError()));
        QVERIFY(people.AddPerson("Newer", date(2000, 1, 2)));

        const QStringList copies = damagedCopies(m_path);
        QCOMPARE(copies.size(), copied ? 1 : 0);
        if (copied)
            QCOMPARE(contents(m_dir.filePath(copies.first())), fixture);

        // Everything readable before is still there, in its place, with its birth date.
        const QStringList after = storedNames(m_path);
        QCOMPARE(after, before + QStringList({"New", "Newer"}));
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(people.ReadBirthDate(qint16(i)), datesBefore[i]);
        QCOMPARE(people.ReadBirthDate(qint16(before.size())), date(2000, 1, 1));
    }

    // A damaged file is written again by QSettings: a new text in it reads back exactly as
    // in any other file, one that QSettings' reading would change (a byte order mark first)
    // included.
    void aTextInADamagedFileReadsBackExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ordinary name") << QStringLiteral("Ann");
        QTest::newRow("byte order mark first") << QStringLiteral("\uFEFFAnn");
    }
    void aTextInADamagedFileReadsBackExactly()
    {
        QFETCH(QString, name);
        const QByteArray fixture = "[Name]\n0=Smith, John\n[Born]\n0=1990/01/02\n";
        QVERIFY(writeContents(m_path, fixture));
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QVERIFY2(people.AddPerson(name, date(2000, 1, 1)), qPrintable(store.lastError()));
        QCOMPARE(storedNames(m_path), QStringList({"Smith, John", name}));
        QCOMPARE(damagedCopies(m_path).size(), 1);
    }

    void aBirthTextNamingNoDateSurvivesARewrite()
    {
        QVERIFY(writeContents(m_path, "[Born]\n0=not a date\n\n[Name]\n0=Alice\n"));
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QVERIFY(people.AddPerson("Bob", date(2000, 1, 1)));
        QCOMPARE(store.read()->value("Born", "0", "-"), QStringLiteral("not a date"));
        QCOMPARE(people.ReadBirthDate(0), std::nullopt);
    }

    // A file in QSettings' own plain form is read in one pass of the store's own: it must give
    // the names QSettings gives key by key, for the lines of files edited by hand too. A
    // comment before the first line, which changes no text, leaves a file to QSettings.
    void theListReadsWhatQSettingsReads_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        const auto names = [](const QByteArray &lines) {
            return "[Born]\n0=1990/01/02\n\n[Name]\n" + lines;
        };
        QTest::newRow("plain") << names("0=Alice\n1=Bob Lee\n2=山田 花子\n");
        QTest::newRow("quoted") << names("0=\"Alice\"\n1=\"  Bob  \"\n2=\"a,b;c=d\"\n");
        QTest::newRow("blanks around") << names("0=  Alice  \n1= \"Bob\" \n2 = Carol\n");
        QTest::newRow("tabs") << names("0=a\tb\n1=\ta\t\n2=\"\tc\"\n");
        QTest::newRow("form feed at the end") << names("0=Alice\f\n1=\"Bob\"\f\n");
        QTest::newRow("after the closing quote") << names("0=\"Al\"ice\n1=Bob\n");
        QTest::newRow("escapes") << names("0=a\\tb\n1=\"a\\\"b\"\n2=\\x41\\102\n");
        QTest::newRow("equals in the text") << names("0=a=b\n1==\n");
        QTest::newRow("empty texts") << names("0=\n1=\"\"\n2=x\n");
        QTest::newRow("at signs") << names("0=@@x\n1=\"@@y\"\n2=@Invalid()\n3=@z\n");
        QTest::newRow("byte order marks") << names("0=\xEF\xBB\xBF"
                                                   "Ann\n1=\"\xEF\xBB\xBF\"\n2=A\xEF\xBB\xBF\n");
        QTest::newRow("carriage returns") << names("0=Alice\r\n1=Bob\r2=Carol\n");
        // Each alone in a file otherwise plain.
        QTest::newRow("blanks around a text") << names("0= Alice\n1=Bob \n2=Carol\n");
        QTest::newRow("byte order mark first") << names("0=\xEF\xBB\xBF"
                                                        "Ann\n1=A\xEF\xBB\xBF\n");
        QTest::newRow("at sign first") << names("0=@@x\n1=@Invalid()\n2=Bob\n");
        QTest::newRow("list without blanks") << names("0=a,b\n1=Bob\n");
        QTest::newRow("comment after a text") << names("0=Alice ; the first\n1=Bob\n");
        QTest::newRow("escape") << names("0=a\\tb\n1=Bob\n");
        QTest::newRow("carriage return") << names("0=Alice\r1=Bob\n2=Carol\n");
        QTest::newRow("repeated key, plain") << names("0=Alice\n1=Bob\n1=Carol\n");
        QTest::newRow("repeated section, plain")
            << QByteArray("[Name]\n0=Alice\n1=Bob\n[Born]\n0=1990/01/02\n[Name]\n1=Carol\n2=Dan\n");
        QTest::newRow("a gap") << names("0=Alice\n1=Bob\n3=Dan\n");
        QTest::newRow("keys out of order") << names("2=Carol\n0=Alice\n1=Bob\n");
        QTest::newRow("keys that are no entry numbers")
            << names("00=x\n01=y\n-1=z\n0=Alice\nname=n\n1=Bob\n");
        QTest::newRow("the stop text") << names("0=Alice\n1=sdflbmhblrthblbnlg\n2=Carol\n");
        QTest::newRow("the stop text quoted")
            << names("0=Alice\n1=\"sdflbmhblrthblbnlg\"\n2=Carol\n");
        QByteArray more;
        for (int i = 0; i <= PersonRegister::maxEntries; ++i)
            more += QByteArray::number(i) + "=P\n";
        QTest::newRow("more names than the list holds") << names(more);
        QTest::newRow("numbers only in another section")
            << QByteArray("[Other]\n0=Alice\n1=Bob\n[Name]\nx=1\n");
        QTest::newRow("entries before any section") << QByteArray("0=Alice\n[Name]\n1=Bob\n");
        // Not plain: read by QSettings key by key, as it reads them.
        QTest::newRow("comment") << names("; by hand\n0=Alice\n1=Bob\n");
        QTest::newRow("list") << names("0=Smith, John\n1=Bob\n");
        QTest::newRow("repeated section")
            << QByteArray("[Name]\n0=Alice\n[Born]\n0=1990/01/02\n[Name]\n1=Bob\n");
        QTest::newRow("repeated key") << names("0=Alice\n1=Bob\n1=Carol\n");
        QTest::newRow("repeated key in another section")
            << QByteArray("[Born]\n0=x\n0=y\n[Name]\n0=Alice\n1=Bob\n");
        QTest::newRow("escaped key") << names("0=Alice\n%31=Bob\n");
        QTest::newRow("line continued") << names("0=Alice\\\n1=Bob\n");
        QTest::newRow("stray quote") << names("0=Al\"ice\n1=Bob\n2=\"x\n");
        QTest::newRow("not UTF-8") << names("0=Al\xff\xfeice\n1=Bob\n");
        QTest::newRow("empty file") << QByteArray();
    }
    void theListReadsWhatQSettingsReads()
    {
        QFETCH(QByteArray, fixture);
        // A file of its own: QSettings would take one of the same size and time of change
        // for the one it read before.
        const QString path = m_dir.filePath(QString::number(qHash(fixture)) + ".conf");
        QVERIFY(writeContents(path, fixture));
        const QString byQSettings = m_dir.filePath(QString::number(qHash(fixture)) + "-c.conf");
        QVERIFY(writeContents(byQSettings, "; read by QSettings\n" + fixture));
        QCOMPARE(storedNames(path), storedNames(byQSettings));
    }

    // Dotfile set-ups keep the settings file as a link to elsewhere: the link must stay,
    // and its target receive every write, with the lock and the copies next to it.
    void aLinkedSettingsFileIsWrittenThroughTheLink_data()
    {
        QTest::addColumn<QString>("linkText");    // "@" stands for the target's absolute path
        QTest::addColumn<QString>("secondLink");  // a link between, or none
        QTest::addColumn<QByteArray>("existing"); // the target's text, or none
        QTest::addColumn<QStringList>("names");
        QTest::newRow("relative link to a damaged file")
            << "dotfiles/HTL2DB.conf" << QString()
            << QByteArray("; mine\n[Name]\n0=Alice\n[Born]\n0=1990/01/02\n")
            << QStringList{"Alice", "New"};
        QTest::newRow("absolute link to a file not there yet")
            << "@" << QString() << QByteArray() << QStringList{"New"};
        QTest::newRow("link to a link")
            << "between.conf"
            << "dotfiles/HTL2DB.conf" << QByteArray("[Name]\n0=Alice\n[Born]\n0=1990/01/02\n")
            << QStringList{"Alice", "New"};
    }
    void aLinkedSettingsFileIsWrittenThroughTheLink()
    {
        QFETCH(QString, linkText);
        QFETCH(QString, secondLink);
        QFETCH(QByteArray, existing);
        QFETCH(QStringList, names);
#ifdef Q_OS_WIN
        QSKIP("a symbolic link on Windows needs a privilege (QFile::link makes a shortcut)");
#else
        const QString target = m_dir.filePath(QStringLiteral("dotfiles/HTL2DB.conf"));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("dotfiles"))));
        if (!existing.isEmpty())
            QVERIFY(writeContents(target, existing));
        if (linkText == QStringLiteral("@"))
            linkText = target;
        QVERIFY(::symlink(QFile::encodeName(linkText).constData(),
                          QFile::encodeName(m_path).constData()) == 0);
        if (!secondLink.isEmpty()) {
            QVERIFY(::symlink(QFile::encodeName(secondLink).constData(),
                              QFile::encodeName(m_dir.filePath(linkText)).constData()) == 0);
        }

        {
            SettingsFileStore store(m_path);
            PersonRegister people(store, m_calendar);
            QVERIFY2(people.AddPerson("New", date(2000, 1, 1)), qPrintable(store.lastError()));
        }
        QVERIFY(QFileInfo(m_path).isSymLink());
        if (!secondLink.isEmpty())
            QVERIFY(QFileInfo(m_dir.filePath(linkText)).isSymLink());
        QCOMPARE(storedNames(target), names);
        QCOMPARE(storedNames(m_path), names);
        QVERIFY(QFile::exists(target + QStringLiteral(".writer-lock")));
        QVERIFY(!QFile::exists(m_path + QStringLiteral(".writer-lock")));
        QVERIFY(damagedCopies(m_path).isEmpty());
        QCOMPARE(damagedCopies(target).size(), existing.startsWith(';') ? 1 : 0);
#endif
    }

    // A text that the file would give back otherwise, or that would take the file past the
    // size the store reads, is refused, and the file stays as it was.
    void textsThatWouldNotReadBackAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + u'x' << "UTF-16";
        QTest::newRow("lone low surrogate") << u'x' + QString(QChar(0xDC00)) << "UTF-16";
        QTest::newRow("surrogates in the wrong order")
            << QString(QChar(0xDC00)) + QChar(0xD800) << "UTF-16";
        // 22,400,000 characters of three bytes each: 67.2 MB.
        QTest::newRow("past 64 MiB") << QString(22400000, QChar(u'長')) << "64 MiB";
    }
    void textsThatWouldNotReadBackAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const QStringList names = writeSomePeople(2);
        const QByteArray before = contents(m_path);
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QVERIFY(!people.AddPerson(text, date(1980, 2, 3)));
        QVERIFY2(store.lastError().contains(reason), qPrintable(store.lastError()));
        QVERIFY(!store.write({{"Born", "0", text}}));
        QCOMPARE(contents(m_path), before);
        QCOMPARE(people.ReadNames(), names);
        QVERIFY(damagedCopies(m_path).isEmpty());
    }

    // Only a regular file of a register's size is read or written. Whatever else is at the
    // path reads as an empty register without blocking or reading without end, takes no
    // write, and stays as it was, with nothing new beside it (no lock, no draft, no copy).
    void whatIsNoRegisterFileIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");   // PathKinds::make, or "circle"
        QTest::addColumn<int>("links");      // links on the way to it
        QTest::addColumn<QString>("reason"); // in the store's reason
        QTest::newRow("fifo") << "fifo" << 0 << "named pipe";
        QTest::newRow("link to a fifo") << "fifo" << 1 << "named pipe";
        QTest::newRow("link to a link to a fifo") << "fifo" << 2 << "named pipe";
        QTest::newRow("folder") << "folder" << 0 << "folder";
        QTest::newRow("socket") << "socket" << 0 << "socket";
        QTest::newRow("null device") << "char 1,3" << 0 << "character device";
        QTest::newRow("link to the null device") << "char 1,3" << 1 << "character device";
        QTest::newRow("link to the zero device") << "char 1,5" << 1 << "character device";
        QTest::newRow("block device") << "block" << 0 << "block device";
        QTest::newRow("file of 64 MiB and a byte")
            << "file of 67108865 bytes" << 0 << "67108865 bytes";
        QTest::newRow("link to a file of 100 MiB")
            << "file of 104857600 bytes" << 1 << "104857600 bytes";
        QTest::newRow("links in a circle") << "circle" << 0 << "cannot be examined";
#ifdef Q_OS_WIN
        // The file's own name in its folder: Windows' null device.
        QTest::newRow("NUL") << "NUL" << 0 << "character device";
#endif
    }
    void whatIsNoRegisterFileIsLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(int, links);
        QFETCH(QString, reason);
        if (const QString why = PathKinds::whyNot(kind); !why.isEmpty())
            QSKIP(qPrintable(why));
#ifdef Q_OS_WIN
        if (links > 0 || kind == u"circle")
            QSKIP("a symbolic link on Windows needs a privilege (QFile::link makes a shortcut)");
        if (kind == u"NUL")
            m_path = m_dir.filePath(kind);
#endif
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        if (kind == u"circle") {
            QVERIFY(QFile::link(m_path + QStringLiteral(".2"), m_path));
            QVERIFY(QFile::link(m_path, m_path + QStringLiteral(".2")));
        } else {
            QString at = links == 0 ? m_path : elsewhere + QStringLiteral("/node");
            QVERIFY(PathKinds::make(at, kind));
            for (int link = links; link > 0; --link) {
                const QString from = link == 1 ? m_path : at + QStringLiteral(".link");
                QVERIFY(QFile::link(at, from));
                at = from;
            }
        }
        const QString before = PathKinds::fingerprint(m_path);

        SettingsFileStore store(m_path);
        const QString why = store.unusableReason();
        QVERIFY2(why.startsWith(m_path) && why.contains(reason), qPrintable(why));
        // Links in a circle lead nowhere: the reason names where the given link points.
        if (kind == u"circle")
            QVERIFY2(why.contains(QStringLiteral("(a link to %1.2)").arg(m_path)), qPrintable(why));
        PersonRegister people(store, m_calendar);
        QCOMPARE(people.ReadNames(), QStringList());
        QCOMPARE(store.read()->value("Name", "0", "-"), QStringLiteral("-"));
        QVERIFY(!people.AddPerson(QStringLiteral("Ann"), date(1980, 2, 3)));
        QVERIFY2(store.lastError().contains(reason), qPrintable(store.lastError()));
        QVERIFY(!people.UpdateBirthDate(0, date(1980, 2, 3)));
        QVERIFY(!store.write({{"Born", "0", "1980/02/03"}}));
        QCOMPARE(PathKinds::fingerprint(m_path), before);
    }

    // The size is the only limit of a regular file; a missing one is made by the first write.
    void registerFilesAreUsed_data()
    {
        QTest::addColumn<QString>("kind"); // "missing", or PathKinds::make
        QTest::addColumn<bool>("link");
        QTest::newRow("missing file") << "missing" << false;
        QTest::newRow("link to a missing file") << "missing" << true;
        QTest::newRow("regular file") << "file" << false;
        QTest::newRow("file of exactly 64 MiB") << "file of 67108864 bytes" << false;
    }
    void registerFilesAreUsed()
    {
        QFETCH(QString, kind);
        QFETCH(bool, link);
#ifdef Q_OS_WIN
        if (link)
            QSKIP("a symbolic link on Windows needs a privilege (QFile::link makes a shortcut)");
#endif
        const QString target = link ? m_dir.filePath(QStringLiteral("target.conf")) : m_path;
        if (kind != u"missing")
            QVERIFY(PathKinds::make(target, kind));
        if (link)
            QVERIFY(QFile::link(target, m_path));
        SettingsFileStore store(m_path);
        QCOMPARE(store.unusableReason(), QString());
        if (kind.startsWith(u"file of"))
            return; // reading 64 MiB of zeros shows nothing more
        PersonRegister people(store, m_calendar);
        const QStringList before = people.ReadNames();
        QVERIFY2(people.AddPerson(QStringLiteral("Ann"), date(1980, 2, 3)),
                 qPrintable(store.lastError()));
        QCOMPARE(storedNames(target), before + QStringList{"Ann"});
    }

    // What the path names is looked at again with every look at the disk: a FIFO put in
    // the file's place while the program runs is left alone too, and a file put back is used.
    void aFifoPutInTheFilesPlaceIsLeftAlone()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no FIFO in a folder");
#else
        const QStringList names = writeSomePeople(2);
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QCOMPARE(people.ReadNames(), names);
        const QString saved = m_dir.filePath(QStringLiteral("saved.conf"));
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        QVERIFY(QFile::rename(m_path, saved));
        QVERIFY(PathKinds::make(fifo, QStringLiteral("fifo")));
        QVERIFY(::rename(QFile::encodeName(fifo).constData(),
                         QFile::encodeName(m_path).constData()) == 0);
        const QString before = PathKinds::fingerprint(m_path);
        QCOMPARE(people.ReadNames(), QStringList());
        QVERIFY(!people.AddPerson(QStringLiteral("Ann"), date(1980, 2, 3)));
        QVERIFY(!people.UpdateBirthDate(0, date(1980, 2, 3)));
        QVERIFY2(store.unusableReason().contains(QStringLiteral("named pipe")),
                 qPrintable(store.unusableReason()));
        QCOMPARE(PathKinds::fingerprint(m_path), before);

        QVERIFY(QFile::remove(m_path));
        QVERIFY(QFile::rename(saved, m_path));
        QCOMPARE(people.ReadNames(), names);
        QCOMPARE(store.unusableReason(), QString());
        QVERIFY(people.AddPerson(QStringLiteral("Ann"), date(1980, 2, 3)));
#endif
    }

    // While another copy of the program holds the lock, a write runs the wait step again and
    // again, and gives up after the time-out.
    void aWriteWaitsForTheLock_data()
    {
        QTest::addColumn<int>("letGoAfter"); // wait steps; 0: never
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("let go while waiting") << 25 << 10000;
        QTest::newRow("held past the time-out") << 0 << 300;
    }
    void aWriteWaitsForTheLock()
    {
        QFETCH(int, letGoAfter);
        QFETCH(int, timeoutMs);
        const QStringList names = writeSomePeople(1);
        const QByteArray before = contents(m_path);
        RegisterTesting::HeldWriterLock lock(m_path);
        QVERIFY(lock.isHeld());

        int steps = 0;
        int ends = 0;
        SettingsFileStore store(m_path, {[&] {
                                             if (++steps == letGoAfter)
                                                 lock.letGo();
                                         },
                                         [&] { ++ends; }, timeoutMs});
        QElapsedTimer waited;
        waited.start();
        PersonRegister people(store, m_calendar);
        const bool stored = people.AddPerson(QStringLiteral("Bob"), date(1980, 2, 3));
        QCOMPARE(stored, letGoAfter > 0);
        QCOMPARE(ends, 1); // the windows stop waiting once, either way
        if (stored) {
            QCOMPARE(steps, letGoAfter);
            QCOMPARE(storedNames(m_path), names + QStringList{"Bob"});
        } else {
            QVERIFY(waited.elapsed() >= timeoutMs);
            QVERIFY2(steps >= 10, qPrintable(QString::number(steps)));
            QVERIFY2(store.lastError().contains(QStringLiteral("locked")),
                     qPrintable(store.lastError()));
            QCOMPARE(contents(m_path), before);
        }
    }

    // Permissions mean nothing to root, so these run in a child as nobody.
    void failedWritesKeepWhatWasStored_data()
    {
        QTest::addColumn<QFile::Permissions>("filePermissions");
        QTest::addColumn<QFile::Permissions>("folderPermissions");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("lockFileThere");
        QTest::addColumn<QString>("reason"); // in the child's message
        const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions folderReadOnly =
            readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QTest::newRow("writable (the child can write at all)") << all << all << true << true << "";
        QTest::newRow("read-only file") << readOnly << all << false << true << "read-only";
        QTest::newRow("folder without write permission")
            << all << folderReadOnly << false << true << "Permission denied";
        QTest::newRow("folder without write permission, no lock file yet")
            << all << folderReadOnly << false << false << "Permission denied";
        // The renamed file is in place, though the folder cannot be opened to sync it: a
        // failure reported then would have the caller add the person a second time.
        const QFile::Permissions folderUnreadable =
            all & ~(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QTest::newRow("folder that cannot be opened")
            << all << folderUnreadable << true << true << "";
    }
    void failedWritesKeepWhatWasStored()
    {
        QFETCH(QFile::Permissions, filePermissions);
        QFETCH(QFile::Permissions, folderPermissions);
        QFETCH(bool, succeeds);
        QFETCH(bool, lockFileThere);
        QFETCH(QString, reason);

        QStringList asUser;
#ifdef Q_OS_WIN
        // The read-only attribute is a file's; a folder's permissions are in its access
        // control list, which QFile::setPermissions() leaves alone.
        if (!folderPermissions.testFlag(QFile::WriteOwner) ||
            !folderPermissions.testFlag(QFile::ReadOwner))
            QSKIP("a folder's permissions on Windows are its access control list");
#else
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                QSKIP("running as root without setpriv: cannot test permissions");
            asUser = {setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        }
#endif
        // The child must be reachable by nobody, wherever the build folder lies.
        QTemporaryDir outside(QDir::tempPath() + QStringLiteral("/register-perm-XXXXXX"));
        QVERIFY(outside.isValid());
        QVERIFY(QFile::setPermissions(outside.path(), QFile::Permissions(0x7777)));
        const QString folder = outside.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(folder));
        m_path = folder + QStringLiteral("/HTL2DB.conf");
        const QStringList names = writeSomePeople(3);
        QCOMPARE(names.size(), 3);
        if (!lockFileThere)
            QVERIFY(QFile::remove(m_path + QStringLiteral(".writer-lock")));
        const QByteArray before = contents(m_path);
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const QString child = outside.filePath(QStringLiteral("register_child"));
        QVERIFY(QFile::copy(childPath, child));

        QVERIFY(QFile::setPermissions(m_path, filePermissions));
        QVERIFY(QFile::setPermissions(folder, folderPermissions));
        QProcess process;
        QStringList command = asUser + QStringList{child, "update", m_path, "1"};
        process.start(command.takeFirst(), command);
        QVERIFY(process.waitForFinished(30000));
        const QString output = QString::fromUtf8(process.readAll());
        QFile::setPermissions(folder, QFile::Permissions(0x7777));
        QFile::setPermissions(m_path, QFile::Permissions(0x7777));
        QCOMPARE(process.exitCode(), succeeds ? 0 : 1);
        QVERIFY2(!output.isEmpty(), "the child said nothing");
        QVERIFY2(output.contains(reason), qPrintable(output));

        QCOMPARE(storedNames(m_path), names);
        if (succeeds) {
            QVERIFY(contents(m_path) != before);
        } else {
            QCOMPARE(contents(m_path), before);
            // Nor is a draft left behind.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
        }
    }

    void aFullDiskKeepsWhatWasStored()
    {
        SmallDisk disk(m_dir.filePath(QStringLiteral("disk")));
        if (const QString why = disk.whyNot(); !why.isEmpty())
            QSKIP(qPrintable(why));

        m_path = disk.filePath(QStringLiteral("HTL2DB.conf"));
        const int count = 250;
        const QStringList names = writeSomePeople(count);
        QCOMPARE(names.size(), count);
        const QByteArray before = contents(m_path);
        QVERIFY(before.size() > 2 * 4096);

        // Fill the disk: a page left, no room for a second copy of the register.
        QVERIFY(disk.fillLeaving(4096));

        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        // Nothing of a failed write may linger in this process either, to be listed or
        // saved with the next write.
        QVERIFY(!people.AddPerson(QStringLiteral("no room"), date(2000, 1, 1)));
        // The system's own words for a full disk, not "Unknown error".
#ifdef Q_OS_WIN
        const QString fullDisk = QStringLiteral("disk"); // Windows' and Wine's texts
#else
        const QString fullDisk = QStringLiteral("No space left on device");
#endif
        QVERIFY2(store.lastError().contains(fullDisk, Qt::CaseInsensitive),
                 qPrintable(store.lastError()));
        QVERIFY(!people.UpdateBirthDate(3, date(2000, 1, 1)));
        QCOMPARE(contents(m_path), before);
        QCOMPARE(people.ReadNames(), names);
        QCOMPARE(storedNames(m_path), names);

        QVERIFY(disk.makeRoom());
        QVERIFY2(people.AddPerson(QStringLiteral("room again"), date(2000, 1, 1)),
                 qPrintable(store.lastError()));
        QCOMPARE(storedNames(m_path), names + QStringList({"room again"}));
    }

    // A write puts a copy of the file, QSettings' new version and the draft beside it, and
    // QSettings' save can report success where the disk took only part of it. Wherever in
    // that the disk runs out of room, a write stores all or nothing.
    void aDiskFillingDuringAWriteKeepsWhatWasStored_data()
    {
        QTest::addColumn<int>("freePages");
        for (int pages = 0; pages <= 8; ++pages)
            QTest::addRow("%d pages free", pages) << pages;
    }
    void aDiskFillingDuringAWriteKeepsWhatWasStored()
    {
        QFETCH(int, freePages);
        SmallDisk disk(m_dir.filePath(QStringLiteral("disk")));
        if (const QString why = disk.whyNot(); !why.isEmpty())
            QSKIP(qPrintable(why));
        m_path = disk.filePath(QStringLiteral("HTL2DB.conf"));
        const int count = 250;
        const QStringList names = writeSomePeople(count);
        QCOMPARE(names.size(), count);
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        const QByteArray before = contents(m_path);
        QVERIFY(before.size() > 2 * 4096);

        QVERIFY(disk.fillLeaving(freePages * 4096));
        if (people.AddPerson(QStringLiteral("Ann"), date(2000, 1, 1)))
            QCOMPARE(storedNames(m_path), names + QStringList{"Ann"});
        else
            QCOMPARE(contents(m_path), before);
        QVERIFY(disk.makeRoom());
        QVERIFY2(people.AddPerson(QStringLiteral("Bob"), date(2000, 1, 1)),
                 qPrintable(store.lastError()));
        QCOMPARE(storedNames(m_path).mid(0, count), names);
        QCOMPARE(storedNames(m_path).last(), QStringLiteral("Bob"));
    }

    // The copy of a damaged file is kept though the write after it fails for want of room,
    // and the same file is not copied again once there is room.
    void aDamagedFileIsCopiedAsideOnceThoughItsWriteFails()
    {
        SmallDisk disk(m_dir.filePath(QStringLiteral("disk")));
        if (const QString why = disk.whyNot(); !why.isEmpty())
            QSKIP(qPrintable(why));

        m_path = disk.filePath(QStringLiteral("HTL2DB.conf"));
        QByteArray fixture = "; kept by hand\n[Name]\n";
        for (int i = 0; i < 300; ++i)
            fixture += QByteArray::number(i) + "=Someone with a longer name " +
                       QByteArray::number(i) + '\n';
        fixture += "[Born]\n0=1990/01/02\n";
        QVERIFY(writeContents(m_path, fixture));
        QVERIFY(fixture.size() > 2 * 4096);

        // Room for the write's two scratch files and the copy aside, not for the new version
        // beside them.
        const qint64 copyPages = (fixture.size() + 4095) / 4096;
        QVERIFY(disk.fillLeaving((3 * copyPages + 1) * 4096));

        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QVERIFY(!people.AddPerson(QStringLiteral("no room"), date(2000, 1, 1)));
        QVERIFY(!people.UpdateBirthDate(1, date(2000, 1, 1)));
        QCOMPARE(contents(m_path), fixture);
        QCOMPARE(damagedCopies(m_path).size(), 1);

        QVERIFY(disk.makeRoom());
        QVERIFY2(people.AddPerson(QStringLiteral("room again"), date(2000, 1, 1)),
                 qPrintable(store.lastError()));
        const QStringList copies = damagedCopies(m_path);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(contents(disk.filePath(copies.first())), fixture);
        QCOMPARE(people.ReadNames().size(), 301);
    }

    // Another copy of the program writes while this one runs: the next look at the register
    // sees what it wrote, however soon after.
    void aReadSeesWhatAnotherCopyJustWrote()
    {
        QStringList names = writeSomePeople(2);
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QProcess other;
        other.start(childPath, {"serve", m_path});
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));
        const auto ask = [&](const QByteArray &command) {
            other.write(command + '\n');
            return other.waitForReadyRead(30000) ? other.readLine().trimmed() : QByteArray();
        };
        QCOMPARE(people.ReadBirthDate(1), date(1980, 1, 2));
        QCOMPARE(ask("update 1"), QByteArray("ok"));
        QCOMPARE(people.ReadBirthDate(1), date(2001, 2, 3));
        for (const QString name : {"Ann", "Bob", "Carol"}) {
            QCOMPARE(people.ReadNames(), names);
            QCOMPARE(ask("addone " + name.toUtf8()), QByteArray("ok"));
            names.append(name);
            QCOMPARE(people.ReadNames(), names);
        }
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(30000));
    }

    // A copy of the register lives only while QSettings reads it: after a read, and after a
    // write over a damaged file, the temporary folder holds nothing of it, and the file's
    // folder only the file, its lock and the one copy of the damaged version.
    void readsAndWritesLeaveNoCopiesBehind()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const char *const variables[] = {"TMPDIR", "TMP", "TEMP"};
        QList<QByteArray> before;
        for (const char *variable : variables) {
            before.append(qgetenv(variable));
            qputenv(variable, QFile::encodeName(temp.path()));
        }
        const auto restore = qScopeGuard([&] {
            for (int i = 0; i < 3; ++i)
                qputenv(variables[i], before[i]);
        });
        if (QFileInfo(QDir::tempPath()) != QFileInfo(temp.path()))
            QSKIP("the temporary folder does not follow TMPDIR, TMP or TEMP here");
        QVERIFY(writeContents(m_path, "; by hand\n[Name]\n0=Alice\n[Born]\n0=1990/01/02\n"));
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QVERIFY(people.AddPerson(QStringLiteral("Bob"), date(2000, 1, 1)));
        QCOMPARE(people.ReadNames(), QStringList({"Alice", "Bob"}));
        QCOMPARE(
            QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
        QCOMPARE(
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList(
                {"HTL2DB.conf", damagedCopies(m_path).value(0), "HTL2DB.conf.writer-lock"}));
    }

    // A birth date changed by another copy keeps the file's size, and on a file system with a
    // coarse clock (FAT's two seconds) its time too: a reading must see it all the same, for
    // names that QSettings must unquote as for plain ones.
    void aChangeKeepingSizeAndTimeIsSeen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Sato Ichiro");
        QTest::newRow("comma") << QStringLiteral("Sato, Ichiro");
        QTest::newRow("semicolon") << QStringLiteral("Sato; Ichiro");
        QTest::newRow("quote") << QStringLiteral("Sato \"Ichiro\"");
        QTest::newRow("backslash") << QStringLiteral("Sato\\Ichiro");
        QTest::newRow("blanks at its ends") << QStringLiteral(" Sato ");
        QTest::newRow("at sign first") << QStringLiteral("@Sato");
    }
    void aChangeKeepingSizeAndTimeIsSeen()
    {
        QFETCH(QString, name);
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QVERIFY(people.AddPerson(name, date(2000, 1, 5)));
        QCOMPARE(people.ReadNames(), QStringList{name});
        QCOMPARE(people.ReadBirthDate(0), date(2000, 1, 5));

        const QFileInfo before(m_path);
        const QDateTime time = before.lastModified();
        SettingsFileStore otherStore(m_path);
        QVERIFY(PersonRegister(otherStore, m_calendar).UpdateBirthDate(0, date(2001, 2, 3)));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        file.close();
        const QFileInfo after(m_path);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), time);

        QCOMPARE(people.ReadBirthDate(0), date(2001, 2, 3));
        QVERIFY(people.UpdateBirthDate(0, date(2002, 3, 4)));
        QCOMPARE(PersonRegister(otherStore, m_calendar).ReadBirthDate(0), date(2002, 3, 4));
    }

    // The file replaced by a shorter one (a backup copied back) while the window lists more:
    // a new person goes where the next reading lists them.
    void anAddAfterTheFileShrankIsListed()
    {
        QStringList names = writeSomePeople(2);
        const QByteArray backup = contents(m_path);
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QVERIFY(people.AddPerson(QStringLiteral("Third"), date(2000, 1, 1)));
        QVERIFY(people.AddPerson(QStringLiteral("Fourth"), date(2000, 1, 1)));
        QCOMPARE(people.ReadNames().size(), 4);
        QVERIFY(writeContents(m_path, backup));
        QVERIFY(people.AddPerson(QStringLiteral("New Person"), date(2000, 1, 1)));
        QCOMPARE(people.ReadNames(), names + QStringList{"New Person"});
        QCOMPARE(store.read()->value("Name", "2", "-"), QStringLiteral("New Person"));
        QCOMPARE(store.read()->value("Name", "4", "-"), QStringLiteral("-"));
    }

    // Root may write any file; the register takes a file without its owner's write permission
    // as read-only all the same, and leaves its bytes and its mode.
    void aReadOnlyFileIsRefusedToEveryone()
    {
        writeSomePeople(2);
        const QByteArray before = contents(m_path);
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(m_path, readOnly));
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QVERIFY(!people.AddPerson(QStringLiteral("Ann"), date(2000, 1, 1)));
        QVERIFY(!people.UpdateBirthDate(0, date(2000, 1, 1)));
        QVERIFY2(store.lastError().contains(QStringLiteral("read-only")),
                 qPrintable(store.lastError()));
        QCOMPARE(contents(m_path), before);
        // Without the bits that tell what this user may do.
        QCOMPARE(QFile::permissions(m_path) & ~QFile::Permissions(0x0F00), readOnly);
        QVERIFY(QFile::setPermissions(m_path, readOnly | QFile::WriteOwner));
        QVERIFY(people.AddPerson(QStringLiteral("Ann"), date(2000, 1, 1)));
    }

    // One reading of a file whatever was read before: a name whose UTF-8 the end of the file
    // cuts off reads the same before and after a write.
    void aNameCutOffAtTheEndReadsTheSameAfterAWrite()
    {
        QVERIFY(writeContents(m_path, "[Born]\n0=1990/01/02\n\n[Name]\n0=\xe5\xb1\xb1\xe7\x94"));
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        const QStringList before = people.ReadNames();
        QCOMPARE(before.size(), 1);
        QVERIFY(before.first().startsWith(u'山'));
        QVERIFY(people.AddPerson(QStringLiteral("Ann"), date(2000, 1, 1)));
        QCOMPARE(people.ReadNames(), before + QStringList{"Ann"});
    }

    // A file whose name holds the characters of a wildcard keeps its own copies and drafts
    // apart from another register's: one copy of its damage, none taken from the other's, and
    // its killed writer's draft removed.
    void aNameWithWildcardCharactersKeepsItsOwnCopies()
    {
        const QByteArray damage = "; by hand\n[Name]\n0=Alice\n[Born]\n0=1990/01/02\n";
        m_path = m_dir.filePath(QStringLiteral("a[b].conf"));
        const QString other = m_dir.filePath(QStringLiteral("ab.conf.damaged-20260101-000000"));
        QVERIFY(writeContents(other, damage));
        QVERIFY(writeContents(m_path, damage));
        QVERIFY(writeContents(m_path + QStringLiteral(".writer-draft"), "[Name]\n0=Half"));
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        QVERIFY2(people.AddPerson(QStringLiteral("Bob"), date(2000, 1, 1)),
                 qPrintable(store.lastError()));
        QVERIFY(people.AddPerson(QStringLiteral("Carol"), date(2000, 1, 1)));
        QStringList own = QDir(m_dir.path()).entryList(QDir::Files);
        own.removeIf([](const QString &name) { return !name.startsWith(u"a[b].conf.damaged-"); });
        QCOMPARE(own.size(), 1);
        QCOMPARE(contents(m_dir.filePath(own.first())), damage);
        QCOMPARE(contents(other), damage);
        QVERIFY(!QFile::exists(m_path + QStringLiteral(".writer-draft")));
        QCOMPARE(people.ReadNames(), QStringList({"Alice", "Bob", "Carol"}));
    }

    // Each distinct damaged content is copied once: a second damage after the first copy
    // has one of its own.
    void successiveDamagesHaveACopyEach()
    {
        const QList<QByteArray> damages = {"; first\n[Name]\n0=Alice\n[Born]\n0=1990/01/02\n",
                                           "; second\n[Name]\n0=Bob\n[Born]\n0=1991/02/03\n"};
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        for (qsizetype i = 0; i < damages.size(); ++i) {
            QVERIFY(writeContents(m_path, damages[i]));
            QVERIFY(people.AddPerson(QStringLiteral("New"), date(2000, 1, 1)));
            QVERIFY(people.AddPerson(QStringLiteral("Newer"), date(2000, 1, 1)));
            const QStringList copies = damagedCopies(m_path);
            QCOMPARE(copies.size(), i + 1);
            QSet<QByteArray> kept;
            for (const QString &copy : copies)
                kept.insert(contents(m_dir.filePath(copy)));
            QVERIFY(kept.contains(damages[i]));
        }
    }

    // QSettings' own order, whatever order the file had, and so the same on every system.
    void aWriteOrdersTheSectionsAlphabetically()
    {
        QVERIFY(writeContents(m_path, "[Name]\n0=Alice\n\n[Born]\n0=1990/01/02\n"));
        SettingsFileStore store(m_path);
        QVERIFY(
            PersonRegister(store, m_calendar).AddPerson(QStringLiteral("Bob"), date(2000, 1, 1)));
        QCOMPARE(contents(m_path),
                 QByteArray("[Born]\n0=1990/01/02\n1=2000/01/01\n\n[Name]\n0=Alice\n1=Bob\n"));
        QVERIFY(damagedCopies(m_path).isEmpty());
    }

    // The first write into folders that did not exist makes each of them last in the folder
    // that holds it, not only the innermost.
    void theFirstWriteSyncsEveryFolderItMade()
    {
#ifdef Q_OS_WIN
        QSKIP("NTFS has no folder to sync: a rename there is written through");
#endif
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed (scripts/setup.sh installs it)");
        const QString top = m_dir.filePath(QStringLiteral("new"));
        const QString log = m_dir.filePath(QStringLiteral("fsync.log"));
        QProcess traced;
        traced.start(strace, {"-f", "-qq", "-y", "-e", "trace=fsync", "-o", log, childPath,
                              "addone", top + QStringLiteral("/deeper/HTL2DB.conf"), "Ann"});
        QVERIFY(traced.waitForFinished(60000));
        const QByteArray said = traced.readAllStandardError();
        if (traced.exitCode() != 0 && said.contains("ptrace"))
            QSKIP(
                qPrintable(QStringLiteral("strace cannot trace here: ") + QString::fromUtf8(said)));
        QCOMPARE(traced.exitCode(), 0);
        const QByteArray synced = contents(log);
        for (const QString &folder : {top + QStringLiteral("/deeper"), top, m_dir.path()}) {
            const QByteArray name = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
            QVERIFY2(synced.contains('<' + name + ">)"), synced.constData());
        }
    }

    // Writers killed at any moment of the first write of a file edited by hand (the copy, the
    // scratch files, the draft, the replacement) leave one copy of it, whole; the next writer
    // removes their drafts and scratch files, and the user's own files beside it stay.
    void killedFirstWritesLeaveOneCopyAndNoDrafts()
    {
        QByteArray fixture = "; kept by hand\n[Name]\n";
        for (int i = 0; i < 20000; ++i)
            fixture += QByteArray::number(i) + "=Someone " + QByteArray::number(i) + '\n';
        fixture += "[Born]\n0=1990/01/02\n";
        const QStringList mine = {"HTL2DB.conf.backup", "HTL2DB.conf.Xa81Qz", "HTL2DB.conf~"};
        for (const QString &name : mine)
            QVERIFY(writeContents(m_dir.filePath(name), "[Name]\n0=Mine\n"));

        // How long a writer takes from its start to its end, to be killed in between.
        QVERIFY(writeContents(m_path, fixture));
        QElapsedTimer whole;
        whole.start();
        QCOMPARE(runChild({"addone", m_path, "Ann"}).exitCode, 0);
        const int wholeMs = int(whole.elapsed());
        QRandomGenerator random(1221);
        int killed = 0;
        // A writer may run quicker than the one timed: rounds go on until six were killed.
        for (int round = 0; round < 12 || (killed < 6 && round < 120); ++round) {
            QVERIFY(writeContents(m_path, fixture)); // the same content edited by hand again
            QProcess child;
            child.start(childPath, {"addone", m_path, "Ann"});
            QVERIFY(child.waitForStarted());
            QTest::qWait(int(random.bounded(0, wholeMs)));
            // SIGKILL on Linux, TerminateProcess on Windows: no chance to tidy up.
            if (child.state() == QProcess::Running) {
                child.kill();
                ++killed;
            }
            child.waitForFinished(30000);
            QCOMPARE(child.state(), QProcess::NotRunning);
        }
        QVERIFY2(killed >= 6, qPrintable(QString::number(killed)));
        QVERIFY(writeContents(m_path, fixture));
        // A draft as a killed writer leaves it.
        QVERIFY(writeContents(m_path + QStringLiteral(".writer-draft"), "[Name]\n0=Half"));
        const ChildResult last = runChild({"addone", m_path, "Ann"});
        QVERIFY2(last.exitCode == 0, qPrintable(last.output));

        const QStringList copies = damagedCopies(m_path);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(contents(m_dir.filePath(copies.first())), fixture);
        QStringList expected =
            mine + copies + QStringList{"HTL2DB.conf", "HTL2DB.conf.writer-lock"};
        expected.sort();
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (const QString &name : mine)
            QCOMPARE(contents(m_dir.filePath(name)), QByteArray("[Name]\n0=Mine\n"));
        QCOMPARE(storedNames(m_path).size(), 20001);
    }

    // A writer killed at any moment leaves a file from which everyone stored reads back.
    void killedWritersLoseNoOne()
    {
        const int kills = 60;
        QRandomGenerator random(1220);
        QSet<QString> confirmed;
        for (int round = 0; round < kills; ++round) {
            const QStringList before = storedNames(m_path);
            QProcess child;
            child.start(childPath,
                        {"add", m_path, QStringLiteral("k%1").arg(round), "1000", "1", "1"});
            // Once it has stored someone it writes without pause: kill it somewhere in that.
            QVERIFY(child.waitForReadyRead(30000));
            QTest::qWait(int(random.bounded(0, 25)));
            const bool running = child.state() == QProcess::Running;
            child.kill(); // SIGKILL on Linux, TerminateProcess on Windows
            child.waitForFinished(10000);
            QCOMPARE(child.state(), QProcess::NotRunning);
            const QString output = QString::fromUtf8(child.readAllStandardOutput());
            QVERIFY2(running, qPrintable(QStringLiteral("the child ended by itself: ") + output));
            // Windows' C runtime ends the child's lines with \r\n.
            for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
                if (line.startsWith(QStringLiteral("stored ")))
                    confirmed.insert(line.mid(7).trimmed());
            }
            const QStringList after = storedNames(m_path);
            QCOMPARE(after.mid(0, before.size()), before);
            for (const QString &name : std::as_const(confirmed))
                QVERIFY2(after.contains(name), qPrintable(name));
        }
        QVERIFY(confirmed.size() >= kills);
        // A file replaced as a whole is never found damaged.
        QVERIFY(damagedCopies(m_path).isEmpty());
    }

    void concurrentWritersLoseNoOne()
    {
        const int writers = 4;
        const int each = 100;
        QList<QProcess *> children;
        for (int w = 0; w < writers; ++w) {
            auto *child = new QProcess(this);
            // Each reads the list only every 7 additions, as a copy of the program
            // left open would: its item counts are often taken by then.
            child->start(childPath, {"add", m_path, QStringLiteral("w%1").arg(w),
                                     QString::number(each), "7", QString::number(w + 1)});
            children.append(child);
        }
        for (QProcess *child : children) {
            QVERIFY(child->waitForFinished(120000));
            QCOMPARE(child->exitCode(), 0);
        }
        const QStringList names = storedNames(m_path);
        QCOMPARE(names.size(), writers * each);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), writers * each);
        SettingsFileStore store(m_path);
        PersonRegister people(store, m_calendar);
        for (int i = 0; i < names.size(); ++i) {
            const int writer = names[i].mid(1, 1).toInt();
            QCOMPARE(people.ReadBirthDate(qint16(i)), date(2000, 1, writer + 1));
        }
        qDeleteAll(children);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFileStore)
#include "tst_settingsfilestore.moc"
