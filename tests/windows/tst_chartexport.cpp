// The chart's menu: it opens on a right click, the menu key and Shift+F10; it saves the
// chart as the built program's --render --captions writes it, prints it onto a landscape
// page and copies it to the clipboard; it moves the day cursor to the critical days and
// writes the coming ones as the program's --ics does. Its keys do the same from anywhere
// in the window.
#include "RecordingChartDialogs.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "WindowsFixture.h"
#include "register/PathKinds.h"

#include "chart/UiFont.h"
#include "windows/MainForm.h"
#include "windows/PictureBox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <QTimer>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

Q_DECLARE_METATYPE(ChartPicture::Format)

namespace {

using Keys = QList<QKeyCombination>;

const QDate born(1981, 10, 9);

// Runs `action` on the modal dialog of type T once it is open. Whatever the action does,
// the dialog is closed afterwards, so that no test waits on it.
template <class T> void whenModalOpens(std::function<void(T *)> action)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        // Open and active, as a user finds it: keys go to it from now on.
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
            return;
        poll->stop();
        poll->deleteLater();
        action(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(5);
}

// Types the name into the dialog's file name field, as a user does: what the dialog does
// with its own line edit while it has the focus is left to it.
void typeFileName(QFileDialog *dialog, const QString &name)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, name);
    QCOMPARE(edit->text(), name);
}

// Picks the filter in the dialog's list of file types with the keyboard, as a user does.
void chooseFilter(QFileDialog *dialog, const QString &filter)
{
    for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
        if (box->findText(filter) < 0)
            continue;
        box->setFocus();
        while (box->currentText() != filter && box->currentIndex() + 1 < box->count())
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentText() != filter && box->currentIndex() > 0)
            QTest::keyClick(box, Qt::Key_Up);
    }
    QCOMPARE(dialog->selectedNameFilter(), filter);
}

QList<QMenu *> openMenus()
{
    QList<QMenu *> menus;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget);
            menu && menu->isVisible() && menu->objectName() == u"ChartMenu")
            menus << menu;
    }
    return menus;
}

// What the built program writes for the span around `date`, with the captions, as the
// chart window saves and copies it: on the fixture's today, which the captions name.
QByteArray rendered(const QString &file, const QString &date, int scale = 1)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAKETIME_LIBRARY));
    environment.insert(QStringLiteral("FAKETIME"),
                       WindowsFixture::today.toString(QStringLiteral("'@'yyyy-MM-dd 12:00:00")));
    // A sanitizer build wants its runtime first; the preloaded clock comes before it.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       qEnvironmentVariable("ASAN_OPTIONS") +
                           QStringLiteral(":verify_asan_link_order=0"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BIORHYTHM_EXECUTABLE),
                  {"--render", file, "--captions", "--name", "山田太郎", "--born", "1981-10-09",
                   "--date", date, "--scale", QString::number(scale)});
    if (!program.waitForFinished(30000) || program.exitCode() != 0)
        return QByteArray();
    return TestFiles::contents(file);
}

// What the built program's --ics writes for the year from `date`, with `more` arguments.
QByteArray ics(const QString &file, const QString &date, const QStringList &more = {})
{
    QProcess program;
    program.start(
        QStringLiteral(BIORHYTHM_EXECUTABLE),
        QStringList{"--ics", file, "--name", "山田太郎", "--born", "1981-10-09", "--date", date} +
            more);
    if (!program.waitForFinished(30000) || program.exitCode() != 0)
        return QByteArray();
    return TestFiles::contents(file);
}

// A calendar file without its time stamps, which say when it was made.
QByteArray withoutStamps(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    lines.removeIf([](const QByteArray &line) { return line.startsWith("DTSTAMP:"); });
    return lines.join('\n');
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

} // namespace

class TestChartExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    std::unique_ptr<RecordingChartDialogs> dialogs;
    std::unique_ptr<QTemporaryDir> dir;
    QPointer<MainForm> chart;

    PictureBox *picture() const { return control<PictureBox>(chart, "Picture1"); }
    QString path(const QString &name) const { return dir->filePath(name); }
    // Through the window, as the system delivers it: Qt makes the context menu event there.
    void rightClick(const QPoint &at)
    {
        QTest::mouseClick(chart->windowHandle(), Qt::RightButton, {}, picture()->mapTo(chart, at));
    }
    void press(const QKeyCombination key)
    {
        QTest::keyClick(chart->windowHandle(), key.key(), key.keyboardModifiers());
    }
    QMenu *rightClickMenu()
    {
        rightClick(QPoint(100, 50));
        const QList<QMenu *> menus = openMenus();
        return menus.size() == 1 ? menus.first() : nullptr;
    }
    // Chooses a command of the chart's menu as a user does, and lets it run.
    void choose(const char *action)
    {
        QMenu *menu = rightClickMenu();
        QVERIFY(menu);
        QAction *item = nullptr;
        for (QAction *listed : menu->actions()) // some are the window's, shared with its keys
            item = listed->objectName() == QLatin1String(action) ? listed : item;
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(openMenus().isEmpty());
        QCoreApplication::sendPostedEvents(chart, QEvent::MetaCall);
    }
    void useSystemDialogs(SystemChartDialogs &system) { chart->setDialogs(&system); }
    // The screen's ratio, which the saved and the copied picture are drawn at (a second run
    // of this test has QT_SCALE_FACTOR=2).
    int screenScale() const { return qCeil(chart->devicePixelRatioF()); }

private slots:
    // The fonts the program's start-up gives the windows, in which the page's captions are
    // drawn as --render draws them.
    void initTestCase() { UiFont::installSubstitutions(); }
    void init()
    {
        f = std::make_unique<WindowsFixture>();
        dialogs = std::make_unique<RecordingChartDialogs>();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        chart = f->openChartWindow(QStringLiteral("山田太郎"), born);
        QVERIFY(chart);
        chart->setDialogs(dialogs.get());
    }
    void cleanup()
    {
        for (QMenu *menu : openMenus())
            menu->close();
        f.reset();
    }

    void theMenuOpens_data()
    {
        QTest::addColumn<Keys>("keys"); // none: a right click at (100, 50)
        QTest::addColumn<QPoint>("at"); // in the picture box
        QTest::newRow("right click") << Keys() << QPoint(100, 50);
        QTest::newRow("menu key") << Keys{Qt::Key_Menu} << QPoint(308, 80);
        QTest::newRow("Shift+F10") << Keys{Qt::Key_F10 | Qt::ShiftModifier} << QPoint(308, 80);
        QTest::newRow("Shift+F10 at the day cursor")
            << Keys{Qt::Key_Home, Qt::Key_F10 | Qt::ShiftModifier} << QPoint(15, 80);
    }
    void theMenuOpens()
    {
        QFETCH(Keys, keys);
        QFETCH(QPoint, at);
        if (keys.isEmpty())
            rightClick(at);
        for (const QKeyCombination key : keys)
            press(key);
        const QList<QMenu *> menus = openMenus();
        QCOMPARE(menus.size(), 1);
        QStringList texts;
        QStringList shortcuts;
        for (QAction *action : menus.first()->actions()) {
            texts << action->text();
            shortcuts << action->shortcut().toString();
            QVERIFY(action->isEnabled());
        }
        QCOMPARE(texts,
                 (QStringList{"画像として保存(&S)…", "印刷(&P)…", "コピー(&C)", "",
                              "次の要注意日へ(&N)", "前の要注意日へ(&B)", "要注意日を書き出す(&E)…",
                              "", "ヘルプ(&H)", "バージョン情報(&A)"}));
        // The menu lists the keys of its commands.
        QCOMPARE(shortcuts, (QStringList{"Ctrl+S", "Ctrl+P", "Ctrl+C", "", "Ctrl+Right",
                                         "Ctrl+Left", "", "", "F1", ""}));
        QCOMPARE(menus.first()->pos(), picture()->mapToGlobal(at));
        // The cursor stays while its menu is open.
        QCOMPARE(picture()->cursorLine().has_value(), keys.contains(QKeyCombination(Qt::Key_Home)));
        QTest::keyClick(menus.first(), Qt::Key_Escape);
        QTRY_VERIFY(openMenus().isEmpty());
        QVERIFY(chart->isVisible()); // Esc closed the menu only
    }

    // Ctrl+S, Ctrl+P and Ctrl+C wherever the window's focus is, and the menu's letters, do
    // what the menu's commands do.
    void theKeysDoWhatTheMenuDoes_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("focus"); // the control that has it
        QTest::addColumn<bool>("menu");     // the keys go to the open menu
        QTest::addColumn<QString>("done");  // "saved", "printed" or "copied"
        QTest::newRow("Ctrl+S") << Keys{Qt::ControlModifier | Qt::Key_S} << "Picture1" << false
                                << "saved";
        QTest::newRow("Ctrl+P") << Keys{Qt::ControlModifier | Qt::Key_P} << "Picture1" << false
                                << "printed";
        QTest::newRow("Ctrl+C") << Keys{Qt::ControlModifier | Qt::Key_C} << "Picture1" << false
                                << "copied";
        QTest::newRow("Ctrl+S on a button")
            << Keys{Qt::ControlModifier | Qt::Key_S} << "Command1_2" << false << "saved";
        QTest::newRow("Ctrl+C on a button")
            << Keys{Qt::ControlModifier | Qt::Key_C} << "Command2" << false << "copied";
        QTest::newRow("S in the menu") << Keys{Qt::Key_S} << "Picture1" << true << "saved";
        QTest::newRow("P in the menu") << Keys{Qt::Key_P} << "Picture1" << true << "printed";
        QTest::newRow("C in the menu") << Keys{Qt::Key_C} << "Picture1" << true << "copied";
    }
    void theKeysDoWhatTheMenuDoes()
    {
        QFETCH(Keys, keys);
        QFETCH(QString, focus);
        QFETCH(bool, menu);
        QFETCH(QString, done);
        QVERIFY(activate(chart));
        chart->findChild<QWidget *>(focus)->setFocus();
        QGuiApplication::clipboard()->clear();
        const QString file = path(QStringLiteral("saved.png"));
        dialogs->saveChoice = SaveChoice{file, ChartPicture::Format::Png};
        dialogs->pdfFile = path(QStringLiteral("printed.pdf"));
        QMenu *open = menu ? rightClickMenu() : nullptr;
        for (const QKeyCombination key : keys) {
            if (open)
                QTest::keyClick(open, key.key(), key.keyboardModifiers());
            else
                press(key);
        }
        QTRY_VERIFY(openMenus().isEmpty());
        QCoreApplication::sendPostedEvents(chart, QEvent::MetaCall);
        QCOMPARE(dialogs->suggestedNames.size(), done == u"saved" ? 1 : 0);
        QCOMPARE(TestFiles::contents(file).startsWith("\x89PNG"), done == u"saved");
        QCOMPARE(dialogs->printOrientations.size(), done == u"printed" ? 1 : 0);
        QCOMPARE(QGuiApplication::clipboard()->image().size(),
                 done == u"copied" ? QSize(617, 217) * screenScale() : QSize(0, 0));
        QVERIFY(f->messages.shown.isEmpty());
        QVERIFY(chart->isVisible()); // no key of the window's own went astray
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void saveWritesWhatRenderWrites_data()
    {
        QTest::addColumn<ChartPicture::Format>("format");
        QTest::addColumn<int>("moves");    // clicks on "<"
        QTest::addColumn<QString>("date"); // the middle of the span, for --render
        QTest::addColumn<QString>("suggested");
        using F = ChartPicture::Format;
        QTest::newRow("png") << F::Png << 0 << "2024-05-15"
                             << "バイオリズム_山田太郎_2024-04-26.png";
        QTest::newRow("svg") << F::Svg << 0 << "2024-05-15"
                             << "バイオリズム_山田太郎_2024-04-26.png";
        QTest::newRow("png, five days back") << F::Png << 1 << "2024-05-10"
                                             << "バイオリズム_山田太郎_2024-04-21.png";
    }
    void saveWritesWhatRenderWrites()
    {
        QFETCH(ChartPicture::Format, format);
        QFETCH(int, moves);
        QFETCH(QString, date);
        QFETCH(QString, suggested);
        for (int i = 0; i < moves; ++i)
            click(control<QPushButton>(chart, "Command1_1"));
        const QString file = path(QStringLiteral("saved.") + ChartPicture::suffix(format));
        dialogs->saveChoice = SaveChoice{file, format};
        choose("SavePicture");
        QCOMPARE(dialogs->suggestedNames, QStringList{suggested});
        const QByteArray saved = TestFiles::contents(file);
        QVERIFY(!saved.isEmpty());
        const int scale = format == ChartPicture::Format::Png ? screenScale() : 1;
        const QByteArray expected = rendered(
            path(QStringLiteral("rendered.") + ChartPicture::suffix(format)), date, scale);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(saved, expected);
        QVERIFY(f->messages.shown.isEmpty());
    }

    void aCancelledSaveWritesNothing()
    {
        dialogs->saveChoice.reset();
        choose("SavePicture");
        QCOMPARE(dialogs->suggestedNames.size(), 1);
        QVERIFY(QDir(dir->path()).isEmpty());
        QVERIFY(f->messages.shown.isEmpty());
    }

    void aSaveThatFailsIsReported()
    {
        const QString file = path(QStringLiteral("no such folder/chart.png"));
        dialogs->saveChoice = SaveChoice{file, ChartPicture::Format::Png};
        choose("SavePicture");
        QCOMPARE(f->messages.shown.size(), 1);
        const Message &shown = f->messages.shown.first();
        QCOMPARE(shown.title, QStringLiteral("保存エラー"));
        QCOMPARE(shown.icon, MessageIcon::Warning);
        QVERIFY(shown.text.startsWith(QStringLiteral("画像を保存できませんでした。\n") + file));
        QCOMPARE(f->messages.parents.first(), chart.data());
        QVERIFY(QDir(dir->path()).isEmpty());
    }

    void saveThroughTheFileDialog_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written"); // empty: cancelled
        QTest::addColumn<QByteArray>("begins");
        const QString png = SystemChartDialogs::nameFilter(ChartPicture::Format::Png);
        const QString svg = SystemChartDialogs::nameFilter(ChartPicture::Format::Svg);
        QTest::newRow("png") << png << "chart"
                             << "chart.png" << QByteArray("\x89PNG");
        QTest::newRow("svg") << svg << "chart"
                             << "chart.svg" << QByteArray("<?xml");
        QTest::newRow("a picture's suffix typed: kept, with its format")
            << svg << "chart.png"
            << "chart.png" << QByteArray("\x89PNG");
        QTest::newRow("the other picture's suffix typed") << png << "keep.svg"
                                                          << "keep.svg" << QByteArray("<?xml");
        QTest::newRow("another suffix: the filter's is added")
            << png << "chart.v2"
            << "chart.v2.png" << QByteArray("\x89PNG");
        QTest::newRow("its suffix in capitals") << png << "chart.PNG"
                                                << "chart.PNG" << QByteArray("\x89PNG");
        QTest::newRow("cancelled") << png << "chart"
                                   << "" << QByteArray();
    }
    void saveThroughTheFileDialog()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, begins);
        SystemChartDialogs system;
        useSystemDialogs(system);
        QString offered;
        whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
            offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            chooseFilter(dialog, filter);
            typeFileName(dialog, path(typed));
            if (!written.isEmpty())
                QMetaObject::invokeMethod(dialog, "accept"); // as its Save button does
        });
        choose("SavePicture");
        QCOMPARE(offered, QStringLiteral("バイオリズム_山田太郎_2024-04-26.png"));
        const QStringList files = QDir(dir->path()).entryList(QDir::Files);
        QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
        if (!written.isEmpty())
            QVERIFY(TestFiles::contents(path(written)).startsWith(begins));
    }

    // The dialog asked about the name it gave; the name with the suffix added is asked
    // about before it replaces a file, and declined, the dialog comes again with it.
    void aNameWithTheSuffixAddedIsAskedAbout_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replaced") << true;
        QTest::newRow("declined") << false;
    }
    void aNameWithTheSuffixAddedIsAskedAbout()
    {
        QFETCH(bool, replace);
        const QString existing = path(QStringLiteral("keep.v2.png"));
        QVERIFY(TestFiles::writeContents(existing, "kept"));
        SystemChartDialogs system;
        useSystemDialogs(system);
        QString asked;
        QString offeredAgain;
        whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
            chooseFilter(dialog, SystemChartDialogs::nameFilter(ChartPicture::Format::Png));
            typeFileName(dialog, path(QStringLiteral("keep.v2")));
            whenModalOpens<QMessageBox>([&](QMessageBox *question) {
                asked = question->text();
                if (!replace) {
                    whenModalOpens<QFileDialog>([&](QFileDialog *again) {
                        offeredAgain = again->selectedFiles().value(0);
                    }); // and cancelled
                }
                question->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            QMetaObject::invokeMethod(dialog, "accept");
        });
        choose("SavePicture");
        QVERIFY2(asked.contains(QStringLiteral("keep.v2.png")), qPrintable(asked));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"keep.v2.png"});
        if (replace) {
            QVERIFY(TestFiles::contents(existing).startsWith("\x89PNG"));
        } else {
            QCOMPARE(TestFiles::contents(existing), QByteArray("kept"));
            QCOMPARE(offeredAgain, existing);
        }
        QVERIFY(f->messages.shown.isEmpty());
    }

    // What is at the chosen path is written as --render writes it: a pipe is written into
    // where a program reads from it, a link is written through, and what cannot be written
    // stays as it was, with the reason in the message, in Japanese.
    void saveFollowsTheRulesOfRender_data()
    {
        QTest::addColumn<QString>("make");    // what the test puts at the path
        QTest::addColumn<QString>("refusal"); // empty: written
        QTest::newRow("a folder") << "folder"
                                  << "ファイルではありません。";
#ifdef Q_OS_WIN
        QTest::newRow("a named pipe with a reader") << "pipe with a reader"
                                                    << "";
        QTest::newRow("the null device") << "NUL"
                                         << "";
#else
        QTest::newRow("a pipe with a reader") << "fifo with a reader"
                                              << "";
        QTest::newRow("a pipe without a reader") << "fifo"
                                                 << "パイプから読み取るプログラムがありません。";
        QTest::newRow("a link to a file") << "link to a file"
                                          << "";
        QTest::newRow("a link in a loop") << "link in a loop"
                                          << "シンボリックリンクが循環しています。";
#endif
    }
    void saveFollowsTheRulesOfRender()
    {
        QFETCH(QString, make);
        QFETCH(QString, refusal);
        const QByteArray expected = rendered(path(QStringLiteral("rendered.png")),
                                             QStringLiteral("2024-05-15"), screenScale());
#ifdef Q_OS_WIN
        // A pipe's name is no file's; NUL, in any folder, is the null device.
        PathKinds::PipeReader pipe(
            QStringLiteral("biorhythm-chartexport-%1").arg(QCoreApplication::applicationPid()));
        if (make != u"folder") {
            QVERIFY(pipe.isListening());
            dialogs->saveChoice =
                SaveChoice{make == u"NUL" ? path(make) : pipe.path(), ChartPicture::Format::Png};
            choose("SavePicture");
            QVERIFY2(f->messages.shown.isEmpty(), qPrintable(f->messages.shown.value(0).text));
            if (make == u"NUL")
                QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"rendered.png"});
            else
                QCOMPARE(pipe.received(), expected);
            return;
        }
#endif
        const QString target = path(QStringLiteral("target.png"));
        const QString chosen = path(QStringLiteral("chosen.png"));
        int reader = -1;
        if (make == u"folder") {
            QVERIFY(PathKinds::make(chosen, make));
#ifndef Q_OS_WIN
        } else if (make.startsWith(u"fifo")) {
            QVERIFY(PathKinds::make(chosen, QStringLiteral("fifo")));
            if (make.endsWith(u"reader"))
                reader = ::open(QFile::encodeName(chosen).constData(), O_RDONLY | O_NONBLOCK);
        } else {
            QVERIFY(QFile::link(target, chosen));
            if (make == u"link to a file")
                QVERIFY(PathKinds::make(target, QStringLiteral("file")));
            else
                QVERIFY(QFile::link(chosen, target));
#endif
        }
        const auto closeReader = qScopeGuard([reader] {
#ifndef Q_OS_WIN
            if (reader >= 0)
                ::close(reader);
#endif
        });
        const QString before = PathKinds::fingerprint(chosen);

        dialogs->saveChoice = SaveChoice{chosen, ChartPicture::Format::Png};
        choose("SavePicture");
        if (make.startsWith(u"fifo") || make == u"folder")
            QCOMPARE(PathKinds::kindAt(chosen), make.section(u' ', 0, 0));
        else
            QCOMPARE(QFileInfo(chosen).symLinkTarget(), target);
        if (!refusal.isEmpty()) {
            QCOMPARE(PathKinds::fingerprint(chosen), before);
            QCOMPARE(f->messages.shown.size(), 1);
            QCOMPARE(f->messages.shown.first().title, QStringLiteral("保存エラー"));
            QVERIFY2(f->messages.shown.first().text.contains(refusal),
                     qPrintable(f->messages.shown.first().text));
            return;
        }
        QVERIFY(f->messages.shown.isEmpty());
        QByteArray received;
#ifndef Q_OS_WIN
        if (reader >= 0) {
            char buffer[4096];
            for (qint64 n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
                received.append(buffer, n);
        } else
#endif
        {
            received = TestFiles::contents(target);
        }
        QCOMPARE(received, expected);
    }

    // A disk with no room left: the file that was there stays as it was, a new one is not
    // left behind empty, and the message says why.
    void aFullDiskKeepsTheFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("title");
        QTest::newRow("save over a picture") << "SavePicture"
                                             << "keep.png" << true << "保存エラー";
        QTest::newRow("save a new picture") << "SavePicture"
                                            << "new.png" << false << "保存エラー";
        QTest::newRow("print over a PDF") << "PrintChart"
                                          << "keep.pdf" << true << "印刷エラー";
        QTest::newRow("print a new PDF") << "PrintChart"
                                         << "new.pdf" << false << "印刷エラー";
    }
    void aFullDiskKeepsTheFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(bool, existing);
        QFETCH(QString, title);
        SmallDisk disk(path(QStringLiteral("disk")));
        if (const QString why = disk.whyNot(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString file = disk.filePath(name);
        const QByteArray before = existing ? QByteArray(10000, 'k') : QByteArray();
        if (existing)
            QVERIFY(TestFiles::writeContents(file, before));
        QVERIFY(disk.fillLeaving(4096)); // a page: part of the file fits
        const QStringList filesBefore = QDir(disk.filePath(QString())).entryList(QDir::Files);

        dialogs->saveChoice = SaveChoice{file, ChartPicture::Format::Png};
        dialogs->pdfFile = file;
        choose(command.toLatin1().constData());
        QCOMPARE(f->messages.shown.size(), 1);
        const Message &shown = f->messages.shown.first();
        QCOMPARE(shown.title, title);
        QVERIFY2(shown.text.endsWith(file + QStringLiteral("\nディスクに空きがありません。")),
                 qPrintable(shown.text));
        QCOMPARE(TestFiles::contents(file), before);
        QCOMPARE(QDir(disk.filePath(QString())).entryList(QDir::Files), filesBefore);
    }

    void printsOntoALandscapePage()
    {
        dialogs->pdfFile = path(QStringLiteral("chart.pdf"));
        choose("PrintChart");
        QCOMPARE(dialogs->printOrientations, {QPageLayout::Landscape});
        const QByteArray pdf = TestFiles::contents(dialogs->pdfFile);
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(f->messages.shown.isEmpty());
        // One page, wider than high, as its own words say.
        QCOMPARE(pdf.count("/Type /Page\n"), 1);
        const qsizetype box = pdf.indexOf("/MediaBox [");
        QVERIFY(box > 0);
        const QList<QByteArray> corners =
            pdf.mid(box + 11, pdf.indexOf(']', box) - box - 11).simplified().split(' ');
        QCOMPARE(corners.size(), 4);
        QVERIFY2(corners.at(2).toDouble() > corners.at(3).toDouble(),
                 corners.join(' ').constData());

#ifdef Q_OS_WIN
        QSKIP("poppler's pdftoppm, which draws the page, is a Linux program: Wine's Windows "
              "processes cannot start it");
#endif
        // The page as poppler draws it.
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"),
                       {"-png", "-r", "50", "-singlefile", dialogs->pdfFile, path("page")});
        QVERIFY2(pdftoppm.waitForFinished(30000) && pdftoppm.exitCode() == 0,
                 "pdftoppm (poppler-utils) must be installed");
        const QImage page(path(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        QVERIFY(page.width() > page.height());

        // The chart: the rows mostly black, one block of them, four times as wide as high.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < page.height(); ++y) {
            int black = 0;
            for (int x = 0; x < page.width(); ++x)
                black += isBlack(page.pixel(x, y));
            if (black > page.width() / 2) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        QVERIFY(top > 0);
        const int left = [&] {
            int x = 0;
            while (x < page.width() && !isBlack(page.pixel(x, (top + bottom) / 2)))
                ++x;
            return x;
        }();
        const int width = page.width() - 2 * left; // centred across the page
        QVERIFY2(qAbs(double(bottom - top + 1) / width - 161.0 / 617.0) < 0.02,
                 qPrintable(QStringLiteral("%1 x %2").arg(width).arg(bottom - top + 1)));
        QVERIFY(width > page.width() * 9 / 10); // scaled to the page
        int red = 0, yellow = 0, cyan = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x < left + width; ++x) {
                const QColor c = page.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
                yellow += c.red() > 180 && c.green() > 180 && c.blue() < 90;
                cyan += c.red() < 90 && c.green() > 180 && c.blue() > 180;
            }
        }
        QVERIFY(red > 100 && yellow > 100 && cyan > 100);
        // The caption lines above it.
        int ink = 0;
        for (int y = 0; y < top - 2; ++y)
            for (int x = left + width / 4; x < left + 3 * width / 4; ++x)
                ink += isBlack(page.pixel(x, y));
        QVERIFY(ink > 100);
    }

    void aCancelledPrintPrintsNothing()
    {
        dialogs->pdfFile.clear();
        choose("PrintChart");
        QCOMPARE(dialogs->printOrientations.size(), 1);
        QVERIFY(QDir(dir->path()).isEmpty());
        QVERIFY(f->messages.shown.isEmpty());
    }

    void theSystemsPrintDialogOffersALandscapePage()
    {
#ifdef Q_OS_WIN
        QSKIP("the print dialog on Windows is the system's own, and takes only the printers "
              "Windows has (none under a test's Wine)");
#endif
        SystemChartDialogs system;
        useSystemDialogs(system);
        bool landscape = false;
        whenModalOpens<QPrintDialog>([&](QPrintDialog *dialog) {
            landscape = dialog->printer()->pageLayout().orientation() == QPageLayout::Landscape;
        });
        choose("PrintChart"); // and cancelled
        QVERIFY(landscape);
        QVERIFY(f->messages.shown.isEmpty());
    }

    void copyPutsTheChartOnTheClipboard()
    {
        QGuiApplication::clipboard()->clear();
        choose("CopyPicture");
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(617, 217) * screenScale());
        QImage expected = QImage::fromData(
            rendered(path(QStringLiteral("rendered.png")), QStringLiteral("2024-05-15"),
                     screenScale()),
            "PNG");
        expected.setDevicePixelRatio(screenScale()); // the copy says so to a Qt program
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }

    // The file and the copy are the same picture: as many pixels as the screen gives the
    // window, and a resolution that shows them at the window's size in a document.
    void theSavedAndTheCopiedPictureAreTheSame()
    {
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) // the run at twice the density
            QCOMPARE(screenScale(), qCeil(qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()));
        const QString file = path(QStringLiteral("saved.png"));
        dialogs->saveChoice = SaveChoice{file, ChartPicture::Format::Png};
        choose("SavePicture");
        QImage saved = QImage::fromData(TestFiles::contents(file), "PNG");
        QGuiApplication::clipboard()->clear();
        choose("CopyPicture");
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(saved.size(), QSize(617, 217) * screenScale());
        QCOMPARE(copied.size(), saved.size());
        QCOMPARE(saved.dotsPerMeterX(), qRound(96.0 / 0.0254 * screenScale()));
        QCOMPARE(copied.dotsPerMeterX(), saved.dotsPerMeterX());
        QCOMPARE(copied.devicePixelRatio(), qreal(screenScale()));
        saved.setDevicePixelRatio(copied.devicePixelRatio()); // a file keeps the resolution only
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 saved.convertToFormat(QImage::Format_RGB32));
    }

    void nothingToSaveWhereNoChartIsDrawn()
    {
        f.reset();
        f = std::make_unique<WindowsFixture>();
        f->clock.set(QDate(9999, 12, 31)); // the opening span cannot be drawn
        chart = f->openChartWindow(QStringLiteral("山田太郎"), born);
        QVERIFY(chart);
        chart->setDialogs(dialogs.get());
        QMenu *menu = rightClickMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 10);
        for (QAction *action : menu->actions()) {
            const bool help = action->objectName() == u"Help" || action->objectName() == u"About";
            QVERIFY(action->isSeparator() || action->isEnabled() == help);
        }
        // Nor do the keys move or save anything.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(openMenus().isEmpty());
        press(Qt::ControlModifier | Qt::Key_Right);
        press(Qt::ControlModifier | Qt::Key_S);
        QCoreApplication::sendPostedEvents();
        QVERIFY(!picture()->cursorLine());
        QVERIFY(dialogs->suggestedNames.isEmpty());
        QVERIFY(f->messages.shown.isEmpty());
        // Once a span back from the calendar's end is drawn, they do.
        click(control<QPushButton>(chart, "Command1_0")); // "<<"
        QVERIFY(picture()->span());
        picture()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_End);
        press(Qt::ControlModifier | Qt::Key_Left);
        QCoreApplication::sendPostedEvents();
        QVERIFY(picture()->cursorLine());
        QVERIFY(*picture()->cursorLine() < ChartSpan::lastLine);
    }

    // From the menu as from their keys: today is a critical day, the next one 9 days on,
    // the one before 5 days back.
    void theMenuMovesToTheCriticalDays_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("line");
        QTest::newRow("next") << QStringList{"NextCriticalDay"} << 29;
        QTest::newRow("previous") << QStringList{"PreviousCriticalDay"} << 15;
        QTest::newRow("next, twice") << QStringList{"NextCriticalDay", "NextCriticalDay"} << 32;
    }
    void theMenuMovesToTheCriticalDays()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, line);
        for (const QString &entry : entries)
            choose(qPrintable(entry));
        QCOMPARE(picture()->cursorLine(), std::optional<int>(line));
        QCOMPARE(QApplication::focusWidget(), picture());
        QVERIFY(control<QLabel>(picture(), "DayReadout")->isVisible());
    }

    // Without a reminder and with the window's, as --ics and --ics --remind 09:00 write it.
    void exportWritesWhatIcsWrites_data()
    {
        QTest::addColumn<bool>("reminder");
        QTest::newRow("no reminder") << false;
        QTest::newRow("a reminder at 9:00") << true;
    }
    void exportWritesWhatIcsWrites()
    {
        QFETCH(bool, reminder);
        const QString file = path(QStringLiteral("days.ics"));
        dialogs->calendarChoice =
            CalendarChoice{file, reminder ? std::optional<QTime>(QTime(9, 0)) : std::nullopt};
        choose("ExportCriticalDays");
        QCOMPARE(dialogs->suggestedCalendarNames,
                 QStringList{"バイオリズム_山田太郎_2024-05-15_要注意日.ics"});
        const QByteArray saved = TestFiles::contents(file);
        // Stamped with the window's clock, the fixture's midnight (the tests run in UTC).
        QVERIFY(saved.contains("\r\nDTSTAMP:20240515T000000Z\r\n"));
        // The coming year, as the program writes it for that day.
        const QByteArray written = ics(path(QStringLiteral("written.ics")), "2024-05-15",
                                       reminder ? QStringList{"--remind", "09:00"} : QStringList());
        QVERIFY(!written.isEmpty());
        QCOMPARE(withoutStamps(saved), withoutStamps(written));
        QVERIFY(saved.count("BEGIN:VEVENT") > 70);
        QCOMPARE(saved.count("TRIGGER:PT9H\r\n"), reminder ? saved.count("BEGIN:VEVENT") : 0);
        QVERIFY(f->messages.shown.isEmpty());
    }

    void aCancelledExportWritesNothing()
    {
        dialogs->calendarChoice.reset();
        choose("ExportCriticalDays");
        QCOMPARE(dialogs->suggestedCalendarNames.size(), 1);
        QVERIFY(QDir(dir->path()).isEmpty());
        QVERIFY(f->messages.shown.isEmpty());
    }

    void anExportThatFailsIsReported()
    {
        const QString file = path(QStringLiteral("no such folder/days.ics"));
        dialogs->calendarChoice = CalendarChoice{file, std::nullopt};
        choose("ExportCriticalDays");
        QCOMPARE(f->messages.shown.size(), 1);
        const Message &shown = f->messages.shown.first();
        QCOMPARE(shown.title, QStringLiteral("保存エラー"));
        QCOMPARE(shown.icon, MessageIcon::Warning);
        QCOMPARE(shown.text, QStringLiteral("要注意日を書き出せませんでした。\n") + file +
                                 QStringLiteral("\n保存先のフォルダーがありません。"));
        QCOMPARE(f->messages.parents.first(), chart.data());
        QVERIFY(QDir(dir->path()).isEmpty());
    }

    // A name typed without a suffix gets ".ics" before the dialog would ask about replacing
    // a file; one typed with another is kept as the dialog confirmed it. The second file type
    // adds the reminder.
    void exportThroughTheFileDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<QString>("written"); // empty: cancelled
        QTest::newRow("a name") << "days" << false << "days.ics";
        QTest::newRow("with the suffix") << "days.ics" << false << "days.ics";
        QTest::newRow("with another suffix") << "days.txt" << false << "days.txt";
        QTest::newRow("with a reminder") << "days" << true << "days.ics";
        QTest::newRow("cancelled") << "days" << false << "";
    }
    void exportThroughTheFileDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, reminder);
        QFETCH(QString, written);
        SystemChartDialogs system;
        useSystemDialogs(system);
        QString offered;
        QStringList filters;
        QString offeredFilter;
        whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
            offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            filters = dialog->nameFilters();
            offeredFilter = dialog->selectedNameFilter();
            dialog->selectNameFilter(SystemChartDialogs::calendarFilter(reminder));
            typeFileName(dialog, path(typed));
            if (!written.isEmpty())
                QMetaObject::invokeMethod(dialog, "accept"); // as its Save button does
        });
        choose("ExportCriticalDays");
        QCOMPARE(offered, QStringLiteral("バイオリズム_山田太郎_2024-05-15_要注意日.ics"));
        QCOMPARE(filters, (QStringList{QStringLiteral("iCalendar ファイル (*.ics)"),
                                       QStringLiteral("iCalendar ファイル、9:00 に通知 (*.ics)")}));
        QCOMPARE(offeredFilter, filters.constFirst()); // no reminder unless chosen
        const QStringList files = QDir(dir->path()).entryList(QDir::Files);
        QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
        if (written.isEmpty())
            return;
        const QByteArray saved = TestFiles::contents(path(written));
        QVERIFY(saved.startsWith("BEGIN:VCALENDAR\r\n"));
        QCOMPARE(saved.contains("BEGIN:VALARM\r\n"), reminder);
    }

    // What stood in the way, in Japanese, whatever the system's language (a folder, a pipe and
    // a link loop: saveFollowsTheRulesOfRender).
    void aFailedWriteSaysWhyInJapanese_data()
    {
        QTest::addColumn<QString>("make"); // what the test puts in the way
        QTest::addColumn<QString>("cause");
        QTest::newRow("no folder") << "no folder"
                                   << "保存先のフォルダーがありません。";
        QTest::newRow("a read-only file") << "read-only"
                                          << "読み取り専用のファイルまたはディスクです。";
#ifndef Q_OS_WIN // Wine reports a name too long as a path not found
        QTest::newRow("a name too long") << "long name"
                                         << "ファイル名が長すぎます。";
#endif
    }
    void aFailedWriteSaysWhyInJapanese()
    {
        QFETCH(QString, make);
        QFETCH(QString, cause);
        QString file = path(QStringLiteral("days.ics"));
        if (make == u"no folder")
            file = path(QStringLiteral("no such folder/days.ics"));
        else if (make == u"long name")
            file = path(QString(300, u'x') + QStringLiteral(".ics"));
        else
            QVERIFY(TestFiles::writeContents(file, "kept") &&
                    QFile::setPermissions(file, QFileDevice::ReadOwner));
        const QString before = PathKinds::fingerprint(file);
        dialogs->calendarChoice = CalendarChoice{file, std::nullopt};
        choose("ExportCriticalDays");
        QCOMPARE(f->messages.shown.size(), 1);
        const QString text = f->messages.shown.first().text;
        QVERIFY(
            text.startsWith(QStringLiteral("要注意日を書き出せませんでした。\n") + file + u'\n'));
        QCOMPARE(text.section(u'\n', -1), cause);
        QCOMPARE(PathKinds::fingerprint(file), before);
    }
};

QTEST_MAIN(TestChartExport)
#include "tst_chartexport.moc"
