#include "core/OutputFile.h"
#include "register/PathKinds.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

Q_DECLARE_METATYPE(Platform::Cause)

namespace {

// A C runtime handle on `path`, as a shell opens standard output: `>>` appends, `1<>` writes
// from the start over what is there.
int openAsShellDoes(const QString &path, bool append)
{
    const int flags = O_WRONLY | O_CREAT | (append ? O_APPEND : 0);
#ifdef Q_OS_WIN
    return ::_wopen(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                    flags | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(QFile::encodeName(path).constData(), flags, 0644);
#endif
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

} // namespace

class TestOutputFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A file on standard output: what a committed output leaves, and that an abandoned one
    // leaves the file exactly as it was, the bytes it overwrote put back.
    void standardOutputFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("append");
        QTest::addColumn<qint64>("start"); // where the handle stands when the output opens
        QTest::addColumn<QByteArrayList>("writes");
        QTest::addColumn<QByteArray>("committed");
        const QByteArray digits("0123456789");
        QTest::newRow("over the start, shorter")
            << digits << false << qint64(0) << QByteArrayList{"abc"} << QByteArray("abc3456789");
        QTest::newRow("over the start, past the end")
            << QByteArray("0123") << false << qint64(0) << QByteArrayList{"abcdefgh"}
            << QByteArray("abcdefgh");
        QTest::newRow("from the middle, in pieces")
            << digits << false << qint64(4) << QByteArrayList{"ab", "cd", "efgh"}
            << QByteArray("0123abcdefgh");
        QTest::newRow("appended") << QByteArray("kept\n") << true << qint64(0)
                                  << QByteArrayList{"abc", "def"} << QByteArray("kept\nabcdef");
        QTest::newRow("into an empty file")
            << QByteArray() << false << qint64(0) << QByteArrayList{"abc"} << QByteArray("abc");
        // Saved and restored a block of a MiB at a time.
        const QByteArray big = randomBytes(3 * 1024 * 1024 + 17);
        const QByteArray over = randomBytes(2 * 1024 * 1024 + 5);
        QTest::newRow("megabytes over megabytes")
            << big << false << qint64(100) << QByteArrayList{over.left(1000), over.mid(1000)}
            << big.left(100) + over + big.mid(100 + over.size());
    }
    void standardOutputFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, append);
        QFETCH(qint64, start);
        QFETCH(QByteArrayList, writes);
        QFETCH(QByteArray, committed);
        for (const bool commit : {false, true}) {
            const QString path = m_dir.filePath(QStringLiteral("out-%1-%2")
                                                    .arg(QTest::currentDataTag())
                                                    .arg(commit ? "committed" : "abandoned"));
            QVERIFY(TestFiles::writeContents(path, before));
            const int handle = openAsShellDoes(path, append);
            QVERIFY(handle >= 0);
            QFile out;
            QVERIFY(out.open(handle, QIODevice::WriteOnly | QIODevice::Unbuffered,
                             QFileDevice::AutoCloseHandle));
            QVERIFY(out.seek(start));
            {
                OutputFile output(QStringLiteral("-"), &out);
                QCOMPARE(output.kind(), OutputFile::Kind::StandardOutput);
                QVERIFY(output.open());
                for (const QByteArray &bytes : std::as_const(writes))
                    QVERIFY2(output.write(bytes), qPrintable(output.errorString()));
                if (commit)
                    QVERIFY2(output.commit(), qPrintable(output.errorString()));
            }
            out.close();
            const QByteArray after = TestFiles::contents(path);
            QCOMPARE(after.size(), commit ? committed.size() : before.size());
            QVERIFY(after == (commit ? committed : before));
        }
    }

    // A regular file is replaced whole at commit(), and stays as it was, with no draft beside
    // it, where the output is abandoned.
    void regularFileIsReplacedWhole_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("commit");
        QTest::newRow("a file, committed") << true << true;
        QTest::newRow("a file, abandoned") << true << false;
        QTest::newRow("a new file, committed") << false << true;
        QTest::newRow("a new file, abandoned") << false << false;
    }
    void regularFileIsReplacedWhole()
    {
        QFETCH(bool, exists);
        QFETCH(bool, commit);
        const QDir folder(m_dir.filePath(QTest::currentDataTag()));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString path = folder.filePath(QStringLiteral("chart.png"));
        if (exists)
            QVERIFY(TestFiles::writeContents(path, "old picture"));
        {
            OutputFile output(path);
            QCOMPARE(output.kind(), OutputFile::Kind::RegularFile);
            QVERIFY2(output.open(), qPrintable(output.errorString()));
            QVERIFY(output.write("new "));
            QVERIFY(output.write("picture"));
            QVERIFY2(output.sync(), qPrintable(output.errorString()));
            // Synced, but not yet in place.
            QCOMPARE(TestFiles::contents(path), exists ? QByteArray("old picture") : QByteArray());
            if (commit)
                QVERIFY2(output.commit(), qPrintable(output.errorString()));
        }
        QCOMPARE(QFile::exists(path), exists || commit);
        if (exists || commit)
            QCOMPARE(TestFiles::contents(path),
                     commit ? QByteArray("new picture") : QByteArray("old picture"));
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot),
                 exists || commit ? QStringList{"chart.png"} : QStringList());
    }

    // What is refused before anything is written, in English and by its cause; the path stays
    // as it was.
    void refusals_data()
    {
        QTest::addColumn<QString>("make"); // a PathKinds kind, "loop", "read-only" or "in none"
        QTest::addColumn<QString>("mentions");
        QTest::addColumn<Platform::Cause>("cause");
        QTest::newRow("a folder") << "folder" << "a folder, not a regular file"
                                  << Platform::Cause::NotAFile;
        QTest::newRow("a read-only file") << "read-only" << "read-only" << Platform::Cause::ReadOnly;
        QTest::newRow("in a folder that is not there")
            << "in none" << QString() << Platform::Cause::NoFolder;
#ifndef Q_OS_WIN
        QTest::newRow("a socket") << "socket" << "a socket, not a regular file"
                                  << Platform::Cause::NotAFile;
        QTest::newRow("a link loop") << "loop" << QString() << Platform::Cause::LinkLoop;
#endif
    }
    void refusals()
    {
        QFETCH(QString, make);
        QFETCH(QString, mentions);
        QFETCH(Platform::Cause, cause);
        QString path = m_dir.filePath(QStringLiteral("refused-%1").arg(QTest::currentDataTag()));
        if (make == u"loop") {
            QVERIFY(QFile::link(path + QStringLiteral(".other"), path));
            QVERIFY(QFile::link(path, path + QStringLiteral(".other")));
        } else if (make == u"read-only") {
            QVERIFY(TestFiles::writeContents(path, "kept"));
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        } else if (make == u"in none") {
            path += QStringLiteral("/chart.png");
        } else {
            QVERIFY(PathKinds::make(path, make));
        }
        const QString before = PathKinds::fingerprint(path);
        OutputFile output(path);
        QVERIFY(!output.open());
        QVERIFY2(output.errorString().contains(mentions), qPrintable(output.errorString()));
        QCOMPARE(output.cause(), cause);
        QCOMPARE(output.kind() == OutputFile::Kind::Unsupported,
                 make != u"read-only" && make != u"in none");
        QCOMPARE(PathKinds::fingerprint(path), before);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
