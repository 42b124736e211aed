// The set-up window over a real settings file: names stored exactly as pasted or refused,
// names of megabytes in the list, birth dates read back under another locale, paths that
// are no register file, and the wait for another copy of the program that holds the lock.
#include "PaintCounter.h"
#include "SetUpControls.h"
#include "WindowsFixture.h"

#include "core/Module1.h"
#include "register/PathKinds.h"
#include "register/RegisterTesting.h"
#include "register/UserSettings.h"
#include "windows/Form1.h"
#include "windows/ListedName.h"
#include "windows/RegisterWait.h"

#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The register on a settings file, which waits for another copy of the program as the
// program's does, with the fixture's messages.
struct FileRegister
{
    FileRegister(WindowsFixture &f, const QString &path, const Calendar &calendar,
                 int lockTimeoutMs = LockWait().timeoutMs)
        : store(openSettingsFile(path, wait.lockWait(lockTimeoutMs))),
          people(*store, calendar), context{calendar, people, f.messages}
    {}

    RegisterWait wait;
    std::unique_ptr<SettingsFileStore> store;
    PersonRegister people;
    AppContext context;
};

QStringList namesIn(const QString &path)
{
    const auto store = openSettingsFile(path);
    const FixedClock clock(WindowsFixture::today);
    const Calendar calendar(clock, QLocale::c());
    return PersonRegister(*store, calendar).ReadNames();
}

QString storedBirth(const QString &path, int entry)
{
    return openSettingsFile(path)->read()->value("Born", QString::number(entry), "-");
}

} // namespace

class TestSetupRegister : public QObject, protected SetUpControls
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    QTemporaryDir m_dir;
    QString m_path;
    void open(FileRegister &on)
    {
        closeForm();
        form = Form1::showNew(on.context);
        QVERIFY(activate(form));
    }
    void closeForm()
    {
        delete form;
        form = nullptr;
    }
    void pasteName(const QString &name)
    {
        QGuiApplication::clipboard()->setText(name);
        combo()->setFocus(Qt::TabFocusReason);
        combo()->lineEdit()->selectAll();
        QTest::keyClick(combo(), Qt::Key_Delete);
        QTest::keyClick(combo()->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    }
    void pickAndLeave(int entry)
    {
        combo()->setFocus(Qt::MouseFocusReason);
        combo()->setCurrentIndex(entry);
        QTest::keyClick(combo(), Qt::Key_Tab); // leaving the box fills the stored date
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_path = m_dir.filePath(QStringLiteral("HTL2DB.conf"));
        f = std::make_unique<WindowsFixture>();
    }
    void cleanup()
    {
        closeForm();
        f.reset();
    }

    // A name reported as stored reads back exactly as pasted, or it is refused with the
    // register's error box and nothing is written.
    void pastedNamesAreStoredExactlyOrRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        QTest::newRow("ordinary") << QStringLiteral("鈴木 一郎") << true;
        // Past QLineEdit's default limit of 32,767, which cut it without a word.
        QTest::newRow("40,000 characters") << QString(40000, QChar(u'長')) << true;
        QTest::newRow("byte order mark first") << QStringLiteral("\uFEFF鈴木") << true;
        QTest::newRow("the missing-name text") << QStringLiteral("sdflbmhblrthblbnlg") << false;
        QTest::newRow("the missing-name text in capitals")
            << QStringLiteral("SDFLBMHBLRTHBLBNLG") << true;
        QTest::newRow("the missing-name text inside a name")
            << QStringLiteral("Xsdflbmhblrthblbnlg") << true;
        QTest::newRow("lone surrogate") << QStringLiteral("A") + QChar(0xD800) << false;
    }
    void pastedNamesAreStoredExactlyOrRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, stored);
        FileRegister on(*f, m_path, f->calendar);
        open(on);
        pasteName(name);
        QCOMPARE(combo()->currentText(), name);
        setFields("1980", "2", "3");
        click(store());
        if (stored) {
            QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::RegisterAdded, name)});
            QCOMPARE(namesIn(m_path), QStringList{name});
            QCOMPARE(listed(), QStringList{ListedName::of(name)});
        } else {
            QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::RegisterInvalidData)});
            QVERIFY(!QFile::exists(m_path));
            QCOMPARE(combo()->currentText(), name);
            QCOMPARE(combo()->count(), 0);
        }
    }

    // Opening the list and picking the entry cost what they cost for any name; the entry
    // still finds its birth date, and "表示" draws for the name as the box shows it.
    void aNameOfMegabytesIsListedCutShort()
    {
        const QString huge(8 * 1024 * 1024, u'x');
        const QByteArray fixture = "[Name]\n0=Alice\n1=" + huge.toLatin1() +
                                   "\n2=Bob\n\n[Born]\n0=1990/01/02\n1=1980/02/03\n2=1970/05/06\n";
        QVERIFY(RegisterTesting::writeContents(m_path, fixture));
        FileRegister on(*f, m_path, f->calendar);
        open(on);
        const QString shown = ListedName::of(huge);
        QCOMPARE(shown.size(), ListedName::maxLength + 1);
        QCOMPARE(listed(), QStringList({"Alice", shown, "Bob"}));
        pickAndLeave(1);
        QCOMPARE(combo()->currentText(), shown);
        QCOMPARE(fields(), QStringList({"1980", "2", "3"}));
        QCOMPARE(RegisterTesting::contents(m_path), fixture);

        // A new birth date replaces that entry's date only; the name stays as it was stored.
        field("Text3")->setText("4");
        click(store());
        QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::RegisterUpdated, shown)});
        QCOMPARE(namesIn(m_path), QStringList({"Alice", huge, "Bob"}));
        QCOMPARE(storedBirth(m_path, 1), QStringLiteral("1980/02/04"));

        pickAndLeave(1);
        click(display());
        QCOMPARE(Module1::PersonName, shown);
        QCOMPARE(Module1::BirthDate, *CalendarDate::fromYmd(1980, 2, 4));
        form = nullptr; // closed by "表示"
        deleteClosedWindows();
    }

    // Stored under one locale, a birth date fills the same fields when the program starts
    // again under another.
    void birthDatesFillTheSameFieldsUnderAnotherLocale_data()
    {
        QTest::addColumn<QString>("writtenUnder");
        QTest::addColumn<QString>("readUnder");
        QTest::newRow("en_US, then en_GB") << "en_US"
                                           << "en_GB";
        QTest::newRow("en_US, then ja_JP") << "en_US"
                                           << "ja_JP";
        QTest::newRow("en_US, then de_DE") << "en_US"
                                           << "de_DE";
        QTest::newRow("en_GB, then en_US") << "en_GB"
                                           << "en_US";
        QTest::newRow("ja_JP, then en_US") << "ja_JP"
                                           << "en_US";
        QTest::newRow("de_DE, then ar_EG") << "de_DE"
                                           << "ar_EG";
    }
    void birthDatesFillTheSameFieldsUnderAnotherLocale()
    {
        QFETCH(QString, writtenUnder);
        QFETCH(QString, readUnder);
        {
            const Calendar writing(f->clock, QLocale(writtenUnder));
            FileRegister on(*f, m_path, writing);
            open(on);
            pasteName(QStringLiteral("Ann"));
            setFields("1980", "2", "3");
            click(store());
            QCOMPARE(f->messages.shown,
                     QList<Message>{message(MessageId::RegisterAdded, QStringLiteral("Ann"))});
            closeForm();
        }
        QCOMPARE(storedBirth(m_path, 0), QStringLiteral("1980/02/03"));

        const Calendar reading(f->clock, QLocale(readUnder));
        FileRegister later(*f, m_path, reading);
        open(later);
        QCOMPARE(listed(), QStringList{"Ann"});
        pickAndLeave(0);
        QCOMPARE(fields(), QStringList({"1980", "2", "3"}));
        closeForm();
    }

    // What is no register file gives an empty list, and the register command its error box;
    // nothing at the path changes.
    void aPathThatIsNoRegisterFileGivesAnEmptyList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("link");
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("link to the null device") << "char 1,3" << true;
        QTest::newRow("file of 65 MiB") << "file of 68157440 bytes" << false;
#ifdef Q_OS_WIN
        QTest::newRow("the null device") << "NUL" << false;
#endif
    }
    void aPathThatIsNoRegisterFileGivesAnEmptyList()
    {
        QFETCH(QString, kind);
        QFETCH(bool, link);
        if (const QString why = PathKinds::whyNot(kind); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (kind == u"NUL")
            m_path = m_dir.filePath(kind); // the device, in any folder
        const QString node = link ? m_dir.filePath(QStringLiteral("node")) : m_path;
        QVERIFY(PathKinds::make(node, kind));
        if (link)
            QVERIFY(QFile::link(node, m_path));
        const QString before = PathKinds::fingerprint(m_path);
        FileRegister on(*f, m_path, f->calendar);
        open(on);
        QCOMPARE(combo()->count(), 0);
        pasteName(QStringLiteral("Ann"));
        setFields("1980", "2", "3");
        click(store());
        QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::RegisterInvalidData)});
        QCOMPARE(combo()->currentText(), QStringLiteral("Ann"));
        QCOMPARE(PathKinds::fingerprint(m_path), before);
    }

    // While another copy of the program holds the lock, the window paints under a wait
    // cursor, and what the user does meanwhile (clicks, keys, the close box) starts nothing;
    // then the person is stored, or the register's error box tells the time-out.
    void theWindowStaysAliveWhileTheLockIsHeld_data()
    {
        QTest::addColumn<int>("letGoAfterMs"); // 0: never
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("let go after 400 ms") << 400 << 10000;
        QTest::newRow("held past a time-out of 600 ms") << 0 << 600;
    }
    void theWindowStaysAliveWhileTheLockIsHeld()
    {
        QFETCH(int, letGoAfterMs);
        QFETCH(int, timeoutMs);
        QVERIFY(
            RegisterTesting::writeContents(m_path, "[Name]\n0=Alice\n\n[Born]\n0=1990/01/02\n"));
        const QByteArray before = RegisterTesting::contents(m_path);
        RegisterTesting::HeldWriterLock lock(m_path);
        QVERIFY(lock.isHeld());
        FileRegister on(*f, m_path, f->calendar, timeoutMs);
        open(on);
        pasteName(QStringLiteral("Ann"));
        setFields("1980", "2", "3");

        PaintCounter painted(form);
        int ticks = 0;
        QList<Qt::CursorShape> cursors;
        QTimer meanwhile;
        connect(&meanwhile, &QTimer::timeout, this, [&] {
            ++ticks;
            const QCursor *cursor = QGuiApplication::overrideCursor();
            cursors << (cursor ? cursor->shape() : Qt::ArrowCursor);
            form->update();
            if (ticks == 3) {
                click(store());   // a second register command
                click(display()); // "表示"
                pressKey(Qt::Key_Return);
                typeText(combo(), QStringLiteral("x"));
                form->close();
            }
        });
        meanwhile.start(20);
        if (letGoAfterMs > 0)
            QTimer::singleShot(letGoAfterMs, this, [&lock] { lock.letGo(); });
        const QSignalSpy chartRequests(form, &Form1::chartRequested);
        click(store());
        meanwhile.stop();

        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY2(painted.paints() > 0, "the window did not paint while it waited");
        QCOMPARE(cursors, QList<Qt::CursorShape>(cursors.size(), Qt::WaitCursor));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(chartRequests.size(), 0);
        QVERIFY(form->isVisible());
        if (letGoAfterMs > 0) {
            QCOMPARE(f->messages.shown,
                     QList<Message>{message(MessageId::RegisterAdded, QStringLiteral("Ann"))});
            QCOMPARE(namesIn(m_path), QStringList({"Alice", "Ann"}));
        } else {
            QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::RegisterInvalidData)});
            QCOMPARE(RegisterTesting::contents(m_path), before);
            QCOMPARE(combo()->currentText(), QStringLiteral("Ann"));
        }
        form->removeEventFilter(&painted);
    }
};

QTEST_MAIN(TestSetupRegister)
#include "tst_setupregister.moc"
