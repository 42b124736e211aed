/*
 * Runs the built program as a child process and checks its exit code, its two output streams and
 * what it leaves on the disk. initTestCase comes first: it takes the display out of the
 * environment and renders the reference picture that later tests compare byte for byte. The tests
 * then go through runProgram, which leaves standard output in m_out and standard error in m_err
 * until the next run overwrites them. A slot ending in _data fills the table from which the slot
 * of the same name fetches one row per run. In these tests exit code 0 is success, 1 is work that
 * failed and 2 is a refused command line.
 */
#include "SmallDisk.h"
#include "TestFiles.h"
#include "register/PathKinds.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// One person and one date shared by most runs, so that results can be compared between them. The
// date lies 6290 days after the birth, which the row for chart day 20 relies on. Changing a value
// here changes the captions, day numbers and reference picture expected below.
const QStringList chartArguments = {"--name",     "山田",   "--born",
                                    "1981-10-09", "--date", "1998-12-29"};

// Hidden and System make the listing include dot files, and on Unix also FIFOs, sockets and broken
// links. A temporary file left behind under a hidden name therefore shows up when a test compares
// listings. The names come back sorted, so two lists can be compared directly.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Linux's words, or Windows'.
bool saysTheDiskIsFull(const QString &error)
{
    // Searched for anywhere in the text, since the program puts its own words before the system's
    // reason.
    return error.contains(QStringLiteral("No space left on device")) ||
           error.contains(QStringLiteral("not enough space on the disk")) ||
           error.contains(QStringLiteral("Disk full")); // Wine's
}

} // namespace

// The built program itself, as a user runs it: no display, and nothing but the command's
// own output.
class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots, and a failure here keeps them from running. That
    // matters because they all need m_environment, and several need m_reference.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Starts from the real environment, so that the program still finds its libraries and
        // locale, and takes out just what could lead it to a display. QT_QPA_PLATFORM goes too: a
        // platform chosen there, such as offscreen, would let the windows open where the tests
        // expect the "no display" error.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // Must be set before the first runProgram, which hands it to each process it starts.
        m_environment = environment;
        // The picture every target below must receive.
        const QString reference = m_dir.filePath(QStringLiteral("reference.png"));
        // The program is its own reference: the tests of other targets check that they receive the
        // same bytes as this regular file, not that the picture looks right.
        QCOMPARE(runProgram(QStringList{"--render", reference} + chartArguments), 0);
        m_reference = TestFiles::contents(reference);
        // The first four bytes of the PNG signature. The hexadecimal escape ends at the P, which
        // is no hex digit, so the literal is the byte 0x89 followed by the three letters.
        QVERIFY(m_reference.startsWith("\x89PNG"));
    }

    // The plain case: a picture in a regular file, the three caption lines on standard output and
    // nothing on standard error.
    void rendersAChart()
    {
        const QString file = m_dir.filePath(QStringLiteral("chart.png"));
        QCOMPARE(runProgram(QStringList{"--render", file, "--scale", "2"} + chartArguments), 0);
        QCOMPARE(m_err, QString());
        const QStringList out = QString::fromUtf8(m_out).split(QLatin1Char('\n'));
        // Splitting text at its line ends gives one piece more than there are ended lines: three
        // captions and the empty piece after the last newline make 4. A missing last newline would
        // give 3.
        QCOMPARE(out.size(), 4); // three lines, each ended
        QVERIFY(out.at(0).startsWith(QStringLiteral("1998年12月10日～1月17日の 山田 ")));
        QVERIFY(out.at(1).startsWith(QStringLiteral("1981年10月9日生まれ。現在 ")));
        QVERIFY(out.at(2).startsWith(QStringLiteral("今日は")));
        // Reads the size from the file's header. The numbers belong to --scale 2, so each is twice
        // the chart's unscaled side: 617 by 161.
        QCOMPARE(QImageReader(file).size(), QSize(1234, 322));
    }

    // 1981 is no leap year, so its February ends on the 28th and the date has the right form but
    // names no day. The refusal has to come before any output: exit code 2, one line that quotes
    // the date, and no file.
    void refusesABirthDateThatIsNoDate()
    {
        const QString file = m_dir.filePath(QStringLiteral("refused.png"));
        QCOMPARE(runProgram({"--render", file, "--name", "x", "--born", "1981-02-29"}), 2);
        QVERIFY(m_out.isEmpty());
        QCOMPARE(m_err.count(QLatin1Char('\n')), 1);
        QVERIFY2(m_err.startsWith(QStringLiteral("biorhythm: ")) &&
                     m_err.contains(QStringLiteral("1981-02-29")),
                 qPrintable(m_err));
        QVERIFY(!QFile::exists(file));
    }

    // What --render does with a target that is not a regular file; it never replaces one.
    void targetsOfOtherKinds_data()
    {
        // The words are those PathKinds::make and whyNot take, with "link to " put before them
        // where the program is to be given a symbolic link. "NUL", "pipe" and "volume" are handled
        // by the test itself or exist only in the Windows rows.
        QTest::addColumn<QString>("make"); // what the test puts at the path
        QTest::addColumn<int>("exitCode");
        // False also for the null device, which succeeds but keeps nothing that could be read
        // back; there only the exit code and the surviving node are checked.
        QTest::addColumn<bool>("receivesTheChart");
        QTest::newRow("fifo") << "fifo" << 0 << true;
        QTest::newRow("link to a fifo") << "link to fifo" << 0 << true;
        QTest::newRow("directory") << "folder" << 1 << false;
        QTest::newRow("socket") << "socket" << 1 << false;
        QTest::newRow("null device") << "char 1,3" << 0 << false;
        QTest::newRow("full device") << "char 1,7" << 1 << false;
        QTest::newRow("link to the full device") << "link to char 1,7" << 1 << false;
        QTest::newRow("block device") << "block" << 1 << false;
#ifdef Q_OS_WIN
        QTest::newRow("the null device") << "NUL" << 0 << false;
        QTest::newRow("a named pipe") << "pipe" << 0 << true;
        QTest::newRow("a volume") << "volume" << 1 << false;
#endif
    }
    void targetsOfOtherKinds()
    {
        QFETCH(QString, make);
        QFETCH(int, exitCode);
        QFETCH(bool, receivesTheChart);
#ifdef Q_OS_WIN
        // Named pipes and devices have names of their own, outside any folder.
        if (make == u"pipe" || make == u"volume") {
            // The process id in the name keeps two test runs on one machine from meeting in the
            // same pipe. The reader has to be listening before the program starts, because a
            // client can open a named pipe only once its server has made it.
            PathKinds::PipeReader pipe(
                QStringLiteral("biorhythm-program-%1").arg(QCoreApplication::applicationPid()));
            QVERIFY(pipe.isListening());
            // Unescaped, the volume's path is \\.\C: and names the device itself, not a folder on
            // it.
            const QString path = make == u"pipe" ? pipe.path() : QStringLiteral("\\\\.\\C:");
            QCOMPARE(runProgram(QStringList{"--render", path} + chartArguments), exitCode);
            QCOMPARE(m_err.isEmpty(), exitCode == 0);
            QVERIFY2(m_err.count(u'\n') <= 1, qPrintable(m_err));
            if (receivesTheChart)
                QCOMPARE(pipe.received(), m_reference);
            // Nothing was made in the test's folder for these two, so the checks of a node and a
            // link below do not apply.
            return;
        }
#endif
        // The row's name is part of the path, so each row gets a node of its own in the folder
        // that all tests share. NUL has to keep its bare name, as that is what makes it the
        // device.
        const QString node =
            make == u"NUL" ? m_dir.filePath(make)
                           : m_dir.filePath(QStringLiteral("node-%1").arg(QTest::currentDataTag()));
        const bool link = make.startsWith(QStringLiteral("link to "));
        // "link to " has 8 characters, so "link to char 1,7" leaves the kind "char 1,7". The node
        // is made first and the link then leads to it.
        const QString kind = link ? make.mid(8) : make;
        // Some kinds cannot be made everywhere, for want of a privilege for example. whyNot gives
        // the reason, and an empty string means that the kind can be made.
        if (const QString why = PathKinds::whyNot(kind); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(PathKinds::make(node, kind));
        QString path = node;
        if (link) {
            // Only the path given to the program changes. The node keeps its name, so that the end
            // of the test can look at the node and at the link separately.
            path = node + QStringLiteral(".png");
            QVERIFY(QFile::link(node, path));
        }

        // A reader at the other end of a pipe, as a shell would attach one.
        QProcess reader;
        // cat copies the FIFO into an ordinary file beside it. It has to be started before the
        // program, since a FIFO passes data on only while both ends are open, and this process is
        // blocked in runProgram meanwhile.
        const QString received = node + QStringLiteral(".received");
        if (kind == u"fifo") {
            reader.setStandardOutputFile(received);
            reader.start(QStringLiteral("cat"), {node});
            QVERIFY(reader.waitForStarted());
        }
        QCOMPARE(runProgram(QStringList{"--render", path} + chartArguments), exitCode);
        // cat ends when the last writer has closed the FIFO. Only then is the received file
        // complete, so it must not be read before this wait.
        if (kind == u"fifo")
            QVERIFY(reader.waitForFinished(10000));
        // Standard error is empty exactly when the run succeeded; with the next check, a failure
        // therefore says one line, neither silence nor several.
        QCOMPARE(m_err.isEmpty(), exitCode == 0);
        QVERIFY2(m_err.count(u'\n') <= 1, qPrintable(m_err));
        if (receivesTheChart)
            QCOMPARE(TestFiles::contents(received), m_reference);
        // The node must still be what it was. A program that writes a temporary file and renames
        // it over the target would leave a regular file here, or in place of the link, and the
        // contents alone would not show it.
        QCOMPARE(PathKinds::kindAt(node), kind);
        QCOMPARE(QFileInfo(path).isSymLink(), link);
    }

    void standardOutput_data()
    {
        QTest::addColumn<QString>("target");
        // An empty format leaves the --format option out, so the row tests what the program
        // chooses by itself.
        QTest::addColumn<QString>("format");
        QTest::newRow("-") << "-"
                           << "";
        QTest::newRow("- as svg") << "-"
                                  << "svg";
#ifndef Q_OS_WIN
        // A path that names the process's own standard output, as /dev/stdout does.
        QTest::newRow("a link to the standard output") << "stdout-link"
                                                       << "";
#endif
    }
    void standardOutput()
    {
        QFETCH(QString, target);
        QFETCH(QString, format);
        if (target != u"-") {
            target = m_dir.filePath(target);
            // The kernel resolves /proc/self for the process that opens the path, so the link
            // leads to the program's own standard output and not to the test's, although the test
            // makes it.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/fd/1"), target));
        }
        QStringList arguments = QStringList{"--render", target} + chartArguments;
        if (!format.isEmpty())
            arguments << "--format" << format;
        QCOMPARE(runProgram(arguments), 0);
        // The reference is a PNG, so an SVG can only be checked by how it begins. For the PNG the
        // comparison is exact, and a single caption byte mixed into the stream would fail it.
        if (format == u"svg")
            QVERIFY(m_out.startsWith("<?xml"));
        else
            QCOMPARE(m_out, m_reference);
        // The captions go beside the picture, not into it.
        QVERIFY2(m_err.startsWith(QStringLiteral("1998年12月10日～1月17日の 山田 ")),
                 qPrintable(m_err));
        // This is the case where a successful run does write to standard error: its three caption
        // lines, each ended.
        QCOMPARE(m_err.count(u'\n'), 3);
    }

    // A disk with no room left: the picture that was there stays as it was, a new one is not
    // left behind empty, and the one line says why.
    void aFullDiskKeepsThePicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("room"); // bytes left free: part of the picture fits
        QTest::newRow("png over a picture") << "keep.png" << true << 0;
        QTest::newRow("png over a picture, a page left") << "keep.png" << true << 4096;
        QTest::newRow("a new png") << "new.png" << false << 0;
        QTest::newRow("svg over a picture, a page left") << "keep.svg" << true << 4096;
        QTest::newRow("a new svg, a page left") << "new.svg" << false << 4096;
    }
    void aFullDiskKeepsThePicture()
    {
        QFETCH(QString, name);
        QFETCH(bool, existing);
        QFETCH(int, room);
        SmallDisk disk(m_dir.filePath(QStringLiteral("disk")));
        if (const QString why = disk.whyNot(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString file = disk.filePath(name);
        // The first picture has another name and no --date, so it differs from the one tried next,
        // and a replacement would show in the comparison. It has to be made while the disk still
        // has room.
        if (existing)
            QCOMPARE(
                runProgram(QStringList{"--render", file, "--name", "B", "--born", "1981-10-09"}),
                0);
        const QByteArray before = TestFiles::contents(file);
        QVERIFY(disk.fillLeaving(room));
        // Listed after the filling, so that whatever the filling itself adds is in both lists.
        // What differs afterwards was left by the program, such as a temporary file.
        const QStringList filesBefore = filesIn(disk.filePath(QString()));

        QCOMPARE(runProgram(QStringList{"--render", file} + chartArguments), 1);
        QVERIFY(m_out.isEmpty()); // no caption lines for a picture not written
        QCOMPARE(m_err.count(u'\n'), 1);
        QVERIFY2(saysTheDiskIsFull(m_err), qPrintable(m_err));
        QCOMPARE(TestFiles::contents(file), before);
        // Checked apart from the contents, because a new file left behind empty could compare
        // equal to one that is not there.
        QCOMPARE(QFile::exists(file), existing);
        QCOMPARE(filesIn(disk.filePath(QString())), filesBefore);
    }

    // The table or the calendar on standard output into a file: a failed one is taken out
    // again, leaving the file as it was before the program wrote to it, also where the
    // writes began at its start and went over what it held.
    void aFullDiskKeepsTheFileTheTableGoesTo_data()
    {
        QTest::addColumn<QStringList>("command");
        // The three ways differ in what has to be undone: "new" goes back to an empty file,
        // "append" to the old length, and "read-write" needs the overwritten bytes back as well.
        QTest::addColumn<QString>("opened"); // "new", "append" or "read-write" (sh's 1<>)
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("room"); // bytes left free: part of the table fits
        // A thousand rows: more than the room left in the file's last page.
        const QStringList csv{"--values", "--days", "1000"};
        // A thousand rows, each with a date of ten characters, come to more than 10000 bytes. With
        // pages of 4096 bytes, a file of 5 bytes has 4091 left in its page, and one free page more
        // makes 8187, so the table cannot fit and the run must fail part of the way.
        const QStringList json{"--values", "--days", "1000", "--format", "json"};
        const QStringList ics{"--ics", "-", "--days", "3000"};
        // The numbers 0 to 1999, each with a space, make 8890 bytes: 6890 digits and 2000 spaces.
        // As no two places in it read alike for long, bytes that were overwritten and not put
        // back, or put back at the wrong offset, show in the comparison.
        QByteArray held;
        for (int i = 0; i < 2000; ++i)
            held += QByteArray::number(i) + ' ';
        QTest::newRow("csv added to a file") << csv << "append" << QByteArray("kept\n") << 0;
        QTest::newRow("json added to a file") << json << "append" << QByteArray("kept\n") << 4096;
        QTest::newRow("csv into a new file, a page left") << csv << "new" << QByteArray() << 4096;
        QTest::newRow("ics added to a file") << ics << "append" << held << 0;
        QTest::newRow("csv over a file's start") << csv << "read-write" << held << 0;
        QTest::newRow("ics over a file's start, a page left")
            << ics << "read-write" << held << 4096;
    }
    void aFullDiskKeepsTheFileTheTableGoesTo()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, opened);
        QFETCH(QByteArray, before);
        QFETCH(int, room);
        SmallDisk disk(m_dir.filePath(QStringLiteral("disk")));
        if (const QString why = disk.whyNot(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString file = disk.filePath(QStringLiteral("table"));
        // Written for each row, the "new" one too, and before the disk is filled. The read-write
        // cases need a file that exists, and the old contents need the room.
        QVERIFY(TestFiles::writeContents(file, before));
        QVERIFY(disk.fillLeaving(room));

        const QStringList arguments = command + chartArguments;
#ifdef Q_OS_WIN
        // A handle at the file's start that writes over it, given as the standard output.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        // Opened without truncating and with the position at the start, so the program's output
        // goes over what the file holds. The handle stays open until the test function ends, and
        // the sharing flags let the contents be read through a second handle before that.
        const HANDLE overwriting =
            CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file).utf16()),
                        GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(overwriting != INVALID_HANDLE_VALUE);
        const auto closeHandle = qScopeGuard([overwriting] { CloseHandle(overwriting); });
#endif
        const int exitCode = runProgram(arguments, [&](QProcess &process) {
            if (opened == u"read-write") {
#ifdef Q_OS_WIN
                // QProcess has no call of its own for passing on an existing handle. The modifier
                // runs just before the process is created, puts the handle in place of standard
                // output and turns inheritance on, without which the handle would mean nothing in
                // the child.
                process.setCreateProcessArgumentsModifier(
                    [overwriting](QProcess::CreateProcessArguments *created) {
                        created->startupInfo->dwFlags |= STARTF_USESTDHANDLES;
                        created->startupInfo->hStdOutput = overwriting;
                        created->inheritHandles = true;
                    });
#else
                // Only a shell opens standard output for reading and writing.
                process.setProgram(QStringLiteral("sh"));
                // After -c and its script, the shell takes the next argument as $0 and the rest as
                // "$@", so the program's path and arguments need no quoting. exec replaces the
                // shell with the program, whose exit code then reaches the test unchanged. 1<>
                // opens at the start without truncating. The file's path stands in single quotes
                // and must not contain one.
                process.setArguments(QStringList{"-c", "exec \"$0\" \"$@\" 1<>'" + file + "'",
                                                 QStringLiteral(BIORHYTHM_EXECUTABLE)} +
                                     arguments);
#endif
                // Standard output is already taken care of here; the call below would redirect it
                // a second time.
                return;
            }
            process.setStandardOutputFile(file, opened == u"new" ? QIODevice::Truncate
                                                                 : QIODevice::Append);
        });
        QCOMPARE(exitCode, 1);
        // For the "new" row this means an empty file: it was there before the program wrote, as
        // the one who opened the redirection made it, so it is emptied and not removed.
        QCOMPARE(TestFiles::contents(file), before);
        QCOMPARE(m_err.count(u'\n'), 1);
#ifdef Q_OS_WIN
        // Wine's C runtime takes the short write of a full disk for an invalid argument.
        QVERIFY2(m_err.startsWith(QStringLiteral("biorhythm: cannot write to standard output: ")),
                 qPrintable(m_err));
#else
        QVERIFY2(saysTheDiskIsFull(m_err), qPrintable(m_err));
#endif
    }

    // The picture and its caption lines, or neither: where the lines cannot be written, the
    // file stays as it was.
    void aFailedCaptionKeepsTheFile_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("over a picture") << true;
        QTest::newRow("a new picture") << false;
    }
    void aFailedCaptionKeepsTheFile()
    {
        QFETCH(bool, existing);
#ifdef Q_OS_WIN
        QSKIP("a device that is always full is Linux's /dev/full");
#endif
        // A folder of its own, because the test compares its whole listing; in the shared one the
        // files of other tests would be in it.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("c.png"));
        if (existing)
            QVERIFY(TestFiles::writeContents(file, "OLD\n"));
        QCOMPARE(runProgram(QStringList{"--render", file} + chartArguments,
                            [](QProcess &process) {
                                // Linux's /dev/full takes the open but fails each write with "No
                                // space left on device", so the picture can be written while the
                                // caption lines cannot.
                                process.setStandardOutputFile(QStringLiteral("/dev/full"));
                            }),
                 1);
        QCOMPARE(m_err.count(u'\n'), 1);
        QVERIFY2(m_err.contains(QStringLiteral("caption lines")), qPrintable(m_err));
        // The exact listing rules out both a new picture and a temporary file left behind: c.png
        // alone where it was there before, otherwise nothing.
        QCOMPARE(filesIn(folder.path()), existing ? QStringList{"c.png"} : QStringList());
        if (existing)
            QCOMPARE(TestFiles::contents(file), QByteArray("OLD\n"));
    }

    // A read-only file is refused, by root too, and stays as it was, its mode with it; a
    // file that may be written keeps its mode when it is replaced.
    void aFilesModeStays_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("a read-only png") << "--render"
                                         << "a.png" << true;
        QTest::newRow("a read-only svg") << "--render"
                                         << "a.svg" << true;
        QTest::newRow("a read-only calendar") << "--ics"
                                              << "a.ics" << true;
        QTest::newRow("a private png") << "--render"
                                       << "b.png" << false;
        QTest::newRow("a private calendar") << "--ics"
                                            << "b.ics" << false;
    }
    void aFilesModeStays()
    {
        QFETCH(QString, option);
        QFETCH(QString, name);
        QFETCH(bool, readOnly);
        const QString file = m_dir.filePath(QStringLiteral("mode-") + name);
        QVERIFY(TestFiles::writeContents(file, "OLD\n"));
        // In octal 0444 for the read-only rows and 0600 for the private ones. 0600 is narrower
        // than what a new file usually gets, so a replacement that did not carry the mode over
        // would show.
        const QFileDevice::Permissions mode =
            readOnly ? QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(QFile::setPermissions(file, mode));
        // Runs however the test ends, also when a check returns early, and makes the file writable
        // again, since Windows does not delete a read-only file and the folder is to be removed at
        // the end. The reference to file holds because file is declared first and so outlives the
        // guard.
        const auto writable = qScopeGuard([&file] {
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        // One condition decides the whole outcome: a read-only file gives exit code 1 and the old
        // contents, a writable one gives 0 and new contents.
        QCOMPARE(runProgram(QStringList{option, file} + chartArguments), readOnly ? 1 : 0);
        if (readOnly) {
            QCOMPARE(m_err.count(u'\n'), 1);
            QVERIFY2(m_err.contains(QStringLiteral("read-only")), qPrintable(m_err));
            QCOMPARE(TestFiles::contents(file), QByteArray("OLD\n"));
        } else {
            QVERIFY(TestFiles::contents(file) != "OLD\n");
        }
#ifndef Q_OS_WIN // only the read-only attribute there
        // What the current user may do is no part of the mode.
        const QFileDevice::Permissions user =
            QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        // Checked in both cases, after the refusal as well as after the replacement.
        QCOMPARE(QFileInfo(file).permissions() & ~user, mode);
#endif
    }

    // A sync that fails is a failed write: the file that was there stays as it was.
    void aFailedSyncKeepsTheFile_data()
    {
        QTest::addColumn<QStringList>("command"); // FILE: the file
        QTest::addColumn<bool>("toStandardOutput");
        QTest::newRow("--render") << QStringList{"--render", "FILE"} << false;
        QTest::newRow("--ics") << QStringList{"--ics", "FILE"} << false;
        QTest::newRow("--values into a file") << QStringList{"--values"} << true;
        QTest::newRow("--ics - into a file") << QStringList{"--ics", "-"} << true;
    }
    void aFailedSyncKeepsTheFile()
    {
#ifndef BIORHYTHM_FAILING_SYNC
        QSKIP("the failing syncs are preloaded into a Linux program");
#else
        QFETCH(QStringList, command);
        QFETCH(bool, toStandardOutput);
        // Without its dashes the option gives the name, so "--render" becomes sync-render.png and
        // "--ics" becomes sync-ics.png. The two standard output rows share sync-out, which the
        // next step writes afresh.
        const QString file = m_dir.filePath(QStringLiteral("sync-%1").arg(
            toStandardOutput ? QStringLiteral("out") : command.constFirst().mid(2) + ".png"));
        QVERIFY(TestFiles::writeContents(file, "OLD\n"));
        // Puts the real path in place of the FILE entry. Done before chartArguments are added, so
        // that only the row's own command is searched.
        command.replaceInStrings(QStringLiteral("FILE"), file);
        // A copy, so that the preloaded syncs reach this run only. The test's own writes and the
        // other tests keep the ordinary ones.
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(BIORHYTHM_FAILING_SYNC));
        // A sanitized program's runtime must come first; the preloaded syncs do not care.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":verify_asan_link_order=0"));
        QCOMPARE(runProgram(command + chartArguments,
                            [&](QProcess &process) {
                                // Replaces the environment runProgram set a moment earlier, as
                                // prepare runs after it. The same environment with LD_PRELOAD
                                // added keeps the display out here too.
                                process.setProcessEnvironment(environment);
                                if (toStandardOutput)
                                    process.setStandardOutputFile(file, QIODevice::Append);
                            }),
                 1);
        QCOMPARE(m_err.count(u'\n'), 1);
        QVERIFY2(m_err.contains(QStringLiteral("Input/output error")), qPrintable(m_err));
        QCOMPARE(TestFiles::contents(file), QByteArray("OLD\n"));
#endif
    }

    // The one-line errors are English in any language, the system's reasons too.
    void theErrorsAreEnglishInAJapaneseLocale()
    {
#ifdef Q_OS_WIN
        QSKIP("the system's texts of errors are asked for in English on Windows");
#endif
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        // Both are needed: localedef is the tool, and the ja_JP file is the source it compiles.
        if (localedef.isEmpty() || !QFile::exists(QStringLiteral("/usr/share/i18n/locales/ja_JP")))
            QSKIP("no localedef and ja_JP source to make a Japanese locale with");
        const QString locales = m_dir.filePath(QStringLiteral("locales"));
        QVERIFY(QDir().mkpath(locales));
        // Compiles the locale into the test's folder, which needs no root. LOCPATH below makes the
        // C library look there, so the machine need not have a Japanese locale installed.
        QCOMPARE(QProcess::execute(localedef, {"-i", "ja_JP", "-f", "UTF-8",
                                               locales + QStringLiteral("/ja_JP.UTF-8")}),
                 0);
        // A link that leads to itself. Opening it fails with a reason from the system, just the
        // kind of text that a locale could translate.
        const QString loop = m_dir.filePath(QStringLiteral("loop.png"));
        QVERIFY(QFile::link(loop, loop));
        QProcessEnvironment japanese = m_environment;
        japanese.insert(QStringLiteral("LOCPATH"), locales);
        japanese.insert(QStringLiteral("LC_ALL"), QStringLiteral("ja_JP.UTF-8"));
        QCOMPARE(runProgram(QStringList{"--render", loop} + chartArguments,
                            [&](QProcess &process) { process.setProcessEnvironment(japanese); }),
                 1);
        QVERIFY2(m_err.contains(QStringLiteral("Too many levels of symbolic links")),
                 qPrintable(m_err));
    }

    // A name may begin with U+FEFF, a byte order mark elsewhere: it is used as it was given.
    void aLeadingByteOrderMarkIsKept()
    {
        const QString bom(QChar(0xFEFF));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QStringList person{"--name",     bom + u'x', "--born",
                                 "1981-10-09", "--date",   "1998-12-29"};
        // The mark comes first in the file's name as well as in the person's, since it is at the
        // start of a text that a decoder would take it for a byte order mark and drop it.
        const QString file = folder.filePath(bom + "a.png");
        QCOMPARE(runProgram(QStringList{"--render", file} + person), 0);
        QVERIFY2(QString::fromUtf8(m_out).contains(QStringLiteral("の ") + bom +
                                                   QStringLiteral("x さん")),
                 m_out.constData());
        // By its name: Qt's listing on Windows drops the mark from the names it reads back.
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(filesIn(folder.path()).size(), 1);
        QVERIFY(QFile::remove(file));
        QCOMPARE(runProgram(QStringList{"--ics", "-", "--days", "30"} + person), 0);
        // The line break before SUMMARY ties the match to the start of a line, so the mark has to
        // follow the colon directly.
        QVERIFY(m_out.contains(("\r\nSUMMARY:" + bom + QStringLiteral("x さん")).toUtf8()));
    }

    // A link is written through, where it leads to a file or to a name not yet taken; a
    // link that leads round in a loop is refused and stays as it was.
    void links_data()
    {
        QTest::addColumn<QString>("leadsTo"); // "file", "nothing" or "a loop"
        QTest::addColumn<int>("exitCode");
        QTest::newRow("to a file") << "file" << 0;
        QTest::newRow("to a name not yet taken") << "nothing" << 0;
        QTest::newRow("in a loop") << "a loop" << 1;
    }
    void links()
    {
        QFETCH(QString, leadsTo);
        QFETCH(int, exitCode);
#ifdef Q_OS_WIN
        QSKIP("a symbolic link on Windows needs a privilege (QFile::link makes a shortcut)");
#endif
        const QString link = m_dir.filePath(QStringLiteral("link-%1.png").arg(leadsTo));
        const QString target = m_dir.filePath(QStringLiteral("target-%1.png").arg(leadsTo));
        // A symbolic link may lead to a name that does not exist, and the "nothing" row leaves it
        // at that: the program has to create the target.
        QVERIFY(QFile::link(target, link));
        if (leadsTo == u"file")
            QVERIFY(PathKinds::make(target, QStringLiteral("file")));
        // The second link leads back, link to target to link, so following either one never
        // arrives at a file.
        if (leadsTo == u"a loop")
            QVERIFY(QFile::link(link, target));
        // Taken before the run, to show afterwards that the refused link was not removed and made
        // again.
        const QString before = PathKinds::fingerprint(link);

        QCOMPARE(runProgram(QStringList{"--render", link} + chartArguments), exitCode);
        // The link still leads where it did, so the picture was written through it and not put in
        // its place.
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        if (exitCode == 0) {
            QCOMPARE(TestFiles::contents(target), m_reference);
        } else {
            QCOMPARE(m_err.count(u'\n'), 1);
            QVERIFY2(m_err.contains(QStringLiteral("symbolic links")), qPrintable(m_err));
            QCOMPARE(PathKinds::fingerprint(link), before);
        }
    }

    // A file name whose bytes are not UTF-8 would be written, or read, under another name.
    void aFileNameThatIsNotUtf8IsRefused_data()
    {
        QTest::addColumn<QString>("option"); // its value is "bad\xff.png"
        QTest::newRow("--render FILE") << "--render";
        QTest::newRow("--render=FILE") << "--render=";
        QTest::newRow("--settings FILE") << "--settings";
    }
    void aFileNameThatIsNotUtf8IsRefused()
    {
        QFETCH(QString, option);
#ifdef Q_OS_WIN
        QSKIP("Windows passes arguments and names files in UTF-16, which Qt reads exactly");
#endif
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Through the shell: QProcess passes only text.
        const QString value = QStringLiteral("\"$(printf 'bad\\377.png')\"");
        // "--render=" is joined to its value into one argument, while "--render" and "--settings"
        // get theirs as the next one, so both ways of giving a value are covered.
        const QString argument = option.endsWith(u'=') ? option + value : option + u' ' + value;
        // The name has no folder in it, so the shell first changes to an empty one: a file written
        // under any name would appear there, and the listing at the end finds none. %2 stands
        // outside the quotes because the shell has to expand it.
        QStringList shell{
            "-c", QStringLiteral("cd '%1' && exec \"$0\" %2 \"$@\"").arg(folder.path(), argument),
            QStringLiteral(BIORHYTHM_EXECUTABLE)};
        if (option.startsWith(u"--render"))
            shell += chartArguments;
        const int exitCode =
            runProgram(shell, [](QProcess &process) { process.setProgram(QStringLiteral("sh")); });
        QCOMPARE(exitCode, 2);
        QVERIFY(m_out.isEmpty());
        // The part before the first equals sign, so "--render=" is looked for as "--render" in the
        // message.
        QVERIFY2(m_err.startsWith(QStringLiteral("biorhythm: ") + option.section(u'=', 0, 0)),
                 qPrintable(m_err));
        QVERIFY(filesIn(folder.path()).isEmpty());
    }

    // Names and paths beyond ASCII reach the program as they were given: on Windows too,
    // whose argv would have them in the ANSI code page.
    void nonAsciiArgumentsArriveAsGiven()
    {
        const QString folder = m_dir.filePath(QStringLiteral("グラフ"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/山田 花子 ☃.png");
        QCOMPARE(runProgram({"--render", file, "--name", "山田 花子 ☃", "--born", "1981-10-09",
                             "--date", "1998-12-29"}),
                 0);
        QCOMPARE(m_err, QString());
        QVERIFY2(QString::fromUtf8(m_out).startsWith(
                     QStringLiteral("1998年12月10日～1月17日の 山田 花子 ☃ さん")),
                 m_out.constData());
        // The exact name read back, spaces and snowman included, shows that the path was not
        // converted through a narrower character set on its way.
        QCOMPARE(filesIn(folder), QStringList{"山田 花子 ☃.png"});
        QCOMPARE(TestFiles::contents(file).left(4), QByteArray("\x89PNG"));
    }

    // What the line asks of the windows is read before the program says there is no display:
    // a bad request is refused as one, and Qt's own options are taken as Qt takes them.
    void windowsArgumentsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Only the beginning is compared. Rows that end in "usage: " also ask that the usage text
        // follows the error line, while the others stop at the line's end.
        QTest::addColumn<QString>("errorBegins");
        // Exit code 1 with this text means that the arguments were accepted and only the display
        // was lacking, so these rows show that Qt's options pass. Exit code 2 means that the line
        // itself was refused.
        const QString noDisplay = QStringLiteral("biorhythm: no display");
        QTest::newRow("an unknown option") << QStringList{"--frobnicate"} << 2
                                           << "biorhythm: unknown or incomplete argument: "
                                              "--frobnicate\nusage: ";
        QTest::newRow("an empty settings file")
            << QStringList{"--settings", ""} << 2 << "biorhythm: --settings needs a file name\n";
        QTest::newRow("an unknown short option")
            << QStringList{"-q"} << 2 << "biorhythm: unknown or incomplete argument: -q\n";
        QTest::newRow("a style without its name")
            << QStringList{"-style"} << 2 << "biorhythm: unknown or incomplete argument: -style\n";
        QTest::newRow("settings without its file")
            << QStringList{"--settings"} << 2
            << "biorhythm: unknown or incomplete argument: --settings\nusage: ";
        // Qt takes its own options out of the line first, and the rest is read after.
        QTest::newRow("an unknown option after Qt's own")
            << QStringList{"-style", "fusion", "--frobnicate"} << 2
            << "biorhythm: unknown or incomplete argument: --frobnicate\n";
        // Qt takes the argument after -stylesheet as its value whatever it looks like. --settings
        // is used up that way and --values is what remains, so the error has to name --values.
        QTest::newRow("-stylesheet taking --settings for its file")
            << QStringList{"-stylesheet", "--settings", "--values"} << 2
            << "biorhythm: unknown or incomplete argument: --values\n";
        QTest::newRow("a value for -reverse")
            << QStringList{"-reverse=yes"} << 2
            << "biorhythm: unknown or incomplete argument: -reverse=yes\n";
        QTest::newRow("a platform named") << QStringList{"-platform", "offscreen", "-q"} << 2
                                          << "biorhythm: unknown or incomplete argument: -q\n";
        QTest::newRow("settings twice, the second without its file")
            << QStringList{"--settings", "a.conf", "--settings"} << 2
            << "biorhythm: unknown or incomplete argument: --settings\n";
        QTest::newRow("an argument after --")
            << QStringList{"--", "extra"} << 2
            << "biorhythm: unknown or incomplete argument: extra\n";
        // A Windows program always has a display: these would open the windows there.
#ifndef Q_OS_WIN
        // X11's own options too, where its display cannot be reached.
        QTest::newRow("-display and an unknown option")
            << QStringList{"-display", ":98765", "-nograb", "-q"} << 2
            << "biorhythm: unknown or incomplete argument: -q\n";
        QTest::newRow("-display alone") << QStringList{"-display", ":98765"} << 1 << noDisplay;
        QTest::newRow("-reverse, not -r -e -v ...") << QStringList{"-reverse"} << 1 << noDisplay;
        QTest::newRow("-style fusion") << QStringList{"-style", "fusion"} << 1 << noDisplay;
        QTest::newRow("-stylesheet with the settings")
            << QStringList{"-stylesheet", "x.qss", "--settings", "x.conf"} << 1 << noDisplay;
        QTest::newRow("--style=fusion") << QStringList{"--style=fusion"} << 1 << noDisplay;
#endif
    }
    void windowsArgumentsWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, errorBegins);
        // Depends on initTestCase having removed the display variables; with a display the
        // accepted rows would open windows and wait until the time limit.
        QCOMPARE(runProgram(arguments), exitCode);
        QVERIFY(m_out.isEmpty());
        QVERIFY2(m_err.startsWith(errorBegins), qPrintable(m_err));
    }

    void helpAllListsQtsOptions()
    {
        QCOMPARE(runProgram({"--help-all"}), 0);
        const QString help = QString::fromUtf8(m_out);
        for (const char *option : {"--render <FILE>", "--style <style>", "--stylesheet <file>",
                                   "--reverse", "--platform <platformName[:options]>"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        QCOMPARE(runProgram({"--help"}), 0);
        // The short help leaves Qt's options out, so the two texts must differ in this.
        QVERIFY(!QString::fromUtf8(m_out).contains(QStringLiteral("--style")));
    }

    void valuesReadBackThroughACsvReader()
    {
#ifdef Q_OS_WIN
        QSKIP("Python's CSV reader is a Linux program here: Wine's Windows processes cannot "
              "start it");
#endif
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QVERIFY2(!python.isEmpty(), "python3 (scripts/setup.sh installs it)");
        QCOMPARE(runProgram(QStringList{"--values"} + chartArguments), 0);
        QCOMPARE(m_err, QString());
        // Kept in a copy, since the JSON run below overwrites m_out.
        const QByteArray csv = m_out;
        // Python's own CSV reader turns the rows into JSON for comparison.
        QProcess reader;
        // DictReader takes the first row for the column names and gives each later row as an
        // object keyed by them. The 40 rows counted below are therefore days, without the heading.
        reader.start(python, {"-c", "import csv, json, sys; "
                                    "print(json.dumps(list(csv.DictReader(sys.stdin))))"});
        QVERIFY(reader.waitForStarted());
        reader.write(csv);
        // Ends the reader's standard input. Without it the script would wait for more rows and the
        // wait below would run out.
        reader.closeWriteChannel();
        QVERIFY(reader.waitForFinished(10000));
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        QCOMPARE(rows.size(), 40);

        QCOMPARE(runProgram(QStringList{"--values", "--format", "json"} + chartArguments), 0);
        const QJsonArray json = QJsonDocument::fromJson(m_out).array();
        QCOMPARE(json.size(), 40);
        for (int i = 0; i < 40; ++i) {
            const QJsonObject fromCsv = rows.at(i).toObject();
            const QJsonObject fromJson = json.at(i).toObject();
            QCOMPARE(fromCsv.value("date").toString(), fromJson.value("date").toString());
            // CSV has only text, so its fields are converted here, while the JSON holds real
            // numbers and truth values. A JSON number written as a string would come out as 0 and
            // fail.
            QCOMPARE(fromCsv.value("daysSinceBirth").toString().toInt(),
                     fromJson.value("daysSinceBirth").toInt());
            for (const char *cycle : {"physical", "emotional", "intellectual"}) {
                // QCOMPARE compares doubles with a small relative tolerance, so the two texts may
                // differ in their last digits.
                QCOMPARE(fromCsv.value(cycle).toString().toDouble(),
                         fromJson.value(cycle).toDouble());
                const QString critical = QLatin1String(cycle) + QStringLiteral("Critical");
                QCOMPARE(fromCsv.value(critical).toString() == u"true",
                         fromJson.value(critical).toBool());
            }
        }
        // The span the chart shows: its day line 20 is the date asked for.
        QCOMPARE(json.at(20).toObject().value("date").toString(), QStringLiteral("1998-12-29"));
        // Row 0 is 20 days before the date, 1998-12-09. From 1981-10-09 to 1998-10-09 are 17 years
        // with 4 leap days, 6209 days, and 61 more lead to December 9: 6270.
        QCOMPARE(json.at(0).toObject().value("daysSinceBirth").toInt(), 6270);
    }

    // The file as a calendar program would read it: through two iCalendar parsers of their
    // own, Debian's python3-icalendar and ical.js (Thunderbird's, from the npm registry). The
    // name is long enough to be folded, with the characters the format escapes and a line
    // break; each event has its reminder.
    void icsReadBackByIcalendarParsers_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::newRow("python3-icalendar") << "python3";
        QTest::newRow("ical.js") << "node";
    }
    void icsReadBackByIcalendarParsers()
    {
        QFETCH(QString, reader);
#ifdef Q_OS_WIN
        QSKIP("the parsers are Linux programs here: Wine's Windows processes cannot start them");
#endif
        const QStringList command = readerCommand(reader);
        // A list of one entry is not a command but the reason why there is none.
        if (command.size() == 1)
            QSKIP(qPrintable(command.constFirst()));
        const QString name =
            QStringLiteral("寿限無寿限無五劫の擦り切れ, 海砂利水魚の水行末; "
                           "雲来末風来末 食う寝る処に住む処 \\ やぶら小路の\n藪柑子");
        // No --date here, because the two runs below need different ones to cover the same days.
        const QStringList person{"--name", name, "--born", "1981-10-09"};
        const QString file = m_dir.filePath(QStringLiteral("days-%1.ics").arg(reader));
        QCOMPARE(runProgram(QStringList{"--ics", file, "--date", "1998-12-29", "--days", "60",
                                        "--remind", "09:30"} +
                            person),
                 0);
        QCOMPARE(m_err, QString());
        QVERIFY(m_out.isEmpty());
        QProcess parser;
        parser.start(command.constFirst(), command.mid(1) + QStringList{file});
        // Also false where the parser could not be started, so this one check covers that too.
        QVERIFY(parser.waitForFinished(30000));
        QVERIFY2(parser.exitCode() == 0, parser.readAllStandardError().constData());
        const QJsonObject calendar =
            QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
        QCOMPARE(calendar.value("version").toString(), QStringLiteral("2.0"));
        QCOMPARE(calendar.value("calscale").toString(), QStringLiteral("GREGORIAN"));
        QVERIFY(calendar.value("prodid").toString().startsWith(QStringLiteral("-//biorhythm//")));

        // The same days as --values marks, from 20 days before its date.
        QCOMPARE(runProgram(QStringList{"--values", "--format", "json", "--date", "1999-01-18",
                                        "--days", "60"} +
                            person),
                 0);
        QStringList critical;
        for (const QJsonValue &row : QJsonDocument::fromJson(m_out).array()) {
            const QJsonObject day = row.toObject();
            // One entry for the day however many cycles are critical on it, as the calendar is
            // expected to have one event for such a day.
            if (day.value("physicalCritical").toBool() || day.value("emotionalCritical").toBool() ||
                day.value("intellectualCritical").toBool())
                critical << day.value("date").toString();
        }
        const QJsonArray events = calendar.value("events").toArray();
        QStringList starts;
        QSet<QString> uids;
        for (const QJsonValue &value : events) {
            const QJsonObject event = value.toObject();
            starts << event.value("start").toString();
            uids << event.value("uid").toString();
            QVERIFY(event.value("allDay").toBool());
            // In iCalendar the end of an all-day event is the first day after it, so an event on
            // 1998-12-29 ends on 1998-12-30.
            QCOMPARE(event.value("end").toString(),
                     QDate::fromString(event.value("start").toString(), Qt::ISODate)
                         .addDays(1)
                         .toString(Qt::ISODate));
            const QString summary = event.value("summary").toString();
            QVERIFY2(summary.startsWith(name + QStringLiteral(" さん 要注意日: ")),
                     qPrintable(summary));
            QVERIFY(event.value("stamp").toString().endsWith(u'Z'));
            const QJsonArray alarms = event.value("alarms").toArray();
            QCOMPARE(alarms.size(), 1);
            const QJsonObject alarm = alarms.first().toObject();
            QCOMPARE(alarm.value("action").toString(), QStringLiteral("DISPLAY"));
            // Seconds from the event's start, which is the beginning of the day: 09:30 is 34200
            // after it. The sign matters, as a negative trigger would ring on the day before.
            QCOMPARE(alarm.value("trigger").toInt(), 9 * 3600 + 30 * 60);
            QCOMPARE(alarm.value("description").toString(), summary);
        }
        // Keeps the comparison below from passing on two empty or nearly empty lists.
        QVERIFY(critical.size() > 10);
        // Compares the order as well: the events have to follow one another by date, as the rows
        // do.
        QCOMPARE(starts, critical);
        // The set drops duplicates, so equal sizes mean that each event has a UID of its own.
        // Calendar programs take events with the same UID for one event.
        QCOMPARE(uids.size(), events.size());
    }

    // Where --ics writes: standard output, a pipe and a device as they are, a new file; a
    // directory is refused, and a folder that is not there fails, as for --render.
    void icsTargets_data()
    {
        QTest::addColumn<QString>("make"); // what the test puts at the path; "" for nothing
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("standard output") << ""
                                         << "-" << 0;
        QTest::newRow("a new file") << ""
                                    << "new.ics" << 0;
#ifndef Q_OS_WIN
        QTest::newRow("fifo") << "fifo"
                              << "fifo" << 0;
#endif
        QTest::newRow("directory") << "folder"
                                   << "folder" << 1;
        QTest::newRow("in no folder") << ""
                                      << "no such folder/days.ics" << 1;
    }
    void icsTargets()
    {
        QFETCH(QString, make);
        QFETCH(QString, name);
        QFETCH(int, exitCode);
        // "-" has to reach the program as it is. The other names get a prefix, which in the last
        // row becomes part of a folder, "ics-no such folder", that nothing creates.
        const QString path =
            name == u"-" ? name : m_dir.filePath(QStringLiteral("ics-%1").arg(name));
        if (!make.isEmpty())
            QVERIFY(PathKinds::make(path, make));
        QProcess reader;
        const QString received = path + QStringLiteral(".received");
        // The reader is attached before the run and awaited after it, for the same reasons as in
        // targetsOfOtherKinds.
        if (make == u"fifo") {
            reader.setStandardOutputFile(received);
            reader.start(QStringLiteral("cat"), {path});
            QVERIFY(reader.waitForStarted());
        }
        QCOMPARE(runProgram(QStringList{"--ics", path, "--days", "30"} + chartArguments), exitCode);
        if (make == u"fifo")
            QVERIFY(reader.waitForFinished(10000));
        QCOMPARE(m_err.isEmpty(), exitCode == 0);
        QVERIFY2(m_err.count(u'\n') <= 1, qPrintable(m_err));
        // The calendar arrives in one of three places: standard output, the file cat copied the
        // FIFO into, or the path itself. It is looked at only after a success, so for the failing
        // rows it does not matter what was read.
        const QByteArray written = name == u"-"      ? m_out
                                   : make == u"fifo" ? TestFiles::contents(received)
                                                     : TestFiles::contents(path);
        if (exitCode == 0) {
            // The first and the last line together show that the calendar was written whole and
            // with the line ends the format asks for.
            QVERIFY(written.startsWith("BEGIN:VCALENDAR\r\n"));
            QVERIFY(written.endsWith("END:VCALENDAR\r\n"));
        }
        // Standard output holds something only when it was the target and the run succeeded;
        // unlike --render, --ics prints no captions beside its file.
        QCOMPARE(m_out.isEmpty(), name != u"-" || exitCode != 0);
        if (!make.isEmpty())
            QCOMPARE(PathKinds::kindAt(path), make);
    }

private:
    // The program and arguments that print a calendar file, the last argument, as JSON; or
    // why it cannot be had, alone.
    static QStringList readerCommand(const QString &reader)
    {
        if (reader == u"python3") {
            // Looks in /usr/bin only, because Debian's package installs its module for the
            // system's Python, and another python3 earlier on the path would not find it.
            const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"),
                                                                  {QStringLiteral("/usr/bin")});
            if (python.isEmpty())
                return {QStringLiteral("no python3 (scripts/setup.sh installs it)")};
            // With -c the arguments after the script start at sys.argv[1], where the caller puts
            // the file. A date without an hour marks an all-day event. The assertion makes a stamp
            // that is not in UTC end the script with an error, which the test sees as a failing
            // exit code. Both scripts have to print the same keys, since one test reads either
            // output.
            return {python, "-c",
                    "import icalendar, json, sys\n"
                    "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                    "def stamp(t):\n"
                    "    assert t.utcoffset().total_seconds() == 0\n"
                    "    return t.strftime('%Y-%m-%dT%H:%M:%SZ')\n"
                    "events = [{'uid': str(e['UID']), 'summary': str(e['SUMMARY']),\n"
                    "           'start': e['DTSTART'].dt.isoformat(),\n"
                    "           'end': e['DTEND'].dt.isoformat(),\n"
                    "           'allDay': not hasattr(e['DTSTART'].dt, 'hour'),\n"
                    "           'stamp': stamp(e['DTSTAMP'].dt),\n"
                    "           'alarms': [{'action': str(a['ACTION']),\n"
                    "                       'trigger': int(a['TRIGGER'].dt.total_seconds()),\n"
                    "                       'description': str(a['DESCRIPTION'])}\n"
                    "                      for a in e.walk('VALARM')]}\n"
                    "          for e in cal.walk('VEVENT')]\n"
                    "print(json.dumps({'version': str(cal['VERSION']),\n"
                    "                  'prodid': str(cal['PRODID']),\n"
                    "                  'calscale': str(cal['CALSCALE']), 'events': events}))\n"};
        }
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
        if (node.isEmpty() || npm.isEmpty())
            return {QStringLiteral("no node and npm (scripts/setup.sh installs them)")};
        // Installed once into the build folder, from the registry.
        const QString folder = QStringLiteral(BIORHYTHM_ICALJS_FOLDER);
        // The package's own file shows that an earlier run has installed it, so later runs need no
        // network.
        if (!QFileInfo::exists(folder + QStringLiteral("/node_modules/ical.js/package.json"))) {
            QProcess install;
            install.start(npm,
                          {"install", "--no-audit", "--no-fund", "--prefix", folder, "ical.js@2"});
            // Three minutes, as the package comes over the network. A failure returns the first
            // line of npm's message as the only entry, so the test is skipped with that reason and
            // does not fail.
            if (!install.waitForFinished(180000) || install.exitCode() != 0)
                return {QStringLiteral("npm could not install ical.js from its registry: ") +
                        QString::fromUtf8(install.readAllStandardError())
                            .trimmed()
                            .section(u'\n', 0, 0)};
        }
        // With -e the arguments after the script start at process.argv[1]: the folder comes first
        // and the file the caller appends second, so folder has to stay last here. The script
        // takes the package's default export where it has one and otherwise the module itself.
        return {node, "-e",
                "const loaded = require(process.argv[1] + '/node_modules/ical.js');\n"
                "const ICAL = loaded.default || loaded;\n"
                "const fs = require('fs');\n"
                "const cal = new ICAL.Component(ICAL.parse(fs.readFileSync(process.argv[2], "
                "'utf8')));\n"
                "const text = (c, name) => c.getFirstPropertyValue(name);\n"
                "const events = cal.getAllSubcomponents('vevent').map(e => ({\n"
                "  uid: text(e, 'uid'), summary: text(e, 'summary'),\n"
                "  start: text(e, 'dtstart').toString(), end: text(e, 'dtend').toString(),\n"
                "  allDay: text(e, 'dtstart').isDate,\n"
                "  stamp: text(e, 'dtstamp').toString(),\n"
                "  alarms: e.getAllSubcomponents('valarm').map(a => ({\n"
                "    action: text(a, 'action'), trigger: text(a, 'trigger').toSeconds(),\n"
                "    description: text(a, 'description')}))}));\n"
                "console.log(JSON.stringify({version: text(cal, 'version'),\n"
                "  prodid: text(cal, 'prodid'), calscale: text(cal, 'calscale'), events}));\n",
                folder};
    }

    // `prepare` may redirect the output or run another program in its place.
    int runProgram(const QStringList &arguments,
                   const std::function<void(QProcess &)> &prepare = {})
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setProgram(QStringLiteral(BIORHYTHM_EXECUTABLE));
        process.setArguments(arguments);
        // Called after the defaults are set and before the start, so what it sets wins. It may
        // change the program, the arguments, the environment or the output.
        if (prepare)
            prepare(process);
        process.start();
        // -1 stands for a program that did not start, crashed or ran for more than 30 seconds, and
        // differs from each exit code the tests expect. m_out and m_err then still hold the
        // previous run's output.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        // Kept as bytes, because it may be a picture. It is empty where prepare sent the output to
        // a file. Standard error is text in each case and is decoded at once.
        m_out = process.readAllStandardOutput();
        m_err = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    // Shared by all tests and removed with its contents when the object is destroyed, so the tests
    // use file names that do not meet.
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    // Set once in initTestCase and only read afterwards.
    QByteArray m_reference;
    QByteArray m_out;
    QString m_err;
};

// Gives the test a QCoreApplication without a GUI, so that it needs no display itself. The include
// below is required because a class with Q_OBJECT is defined in a source file, and its generated
// code has to be compiled together with it.
QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
