// The chart window: opening on today's span, the moves, the jump, change person, exit,
// and the clicks that wait in the queue while a span is drawn.
#include "WindowsFixture.h"

#include "chart/BiorhythmChart.h"
#include "core/Messages.h"
#include "core/Module1.h"
#include "mock/RecordingSurface.h"
#include "windows/Form1.h"
#include "windows/Form2.h"
#include "windows/MainForm.h"
#include "windows/PictureBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Runs `action` on the jump dialog once it is open and modal. A dialog that the action
// leaves open is closed, so that the test fails at once instead of waiting for ever;
// `leftOpen` says so.
void whenJumpDialogOpens(std::function<void(Form2 *)> action, bool &leftOpen)
{
    leftOpen = false;
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action, &leftOpen] {
        auto *dialog = qobject_cast<Form2 *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action(dialog);
        leftOpen = dialog->isVisible();
        if (leftOpen)
            dialog->reject();
    });
    poll->start(5);
}

void typeDate(Form2 *dialog, const QString &year, const QString &month, const QString &day)
{
    control<QLineEdit>(dialog, "Text1")->setText(year);
    control<QLineEdit>(dialog, "Text2")->setText(month);
    control<QLineEdit>(dialog, "Text3")->setText(day);
}

// What a label showed, and another one beside it, each time the label painted.
class LabelPaints final : public QObject
{
public:
    LabelPaints(QLabel *label, QLabel *beside) : m_label(label), m_beside(beside)
    {
        label->installEventFilter(this);
    }

    QStringList texts;
    QStringList besideTexts;

private:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_label->text().isEmpty()) {
            texts << m_label->text();
            besideTexts << m_beside->text();
        }
        return false;
    }

    QLabel *m_label;
    QLabel *m_beside;
};

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    QPointer<MainForm> chart;
    const QDate born{1981, 10, 9};
    qint32 openingTotalDay = 0; // today 20 days after the left edge

    QPushButton *button(const char *name) const { return control<QPushButton>(chart, name); }
    QString caption(const char *name) const { return control<QLabel>(chart, name)->text(); }
    // The captions and picture of the span at `totalDay`, drawn the way BioPaint does.
    QString spanCaptionAt(qint32 totalDay) const
    {
        RecordingSurface surface;
        return BiorhythmChart::draw(surface, f->calendar, totalDay, Module1::PersonName,
                                    Module1::BirthDate)
            .captions.span;
    }
    // Jumps through the dialog, as a user does; false where the dialog stayed open.
    [[nodiscard]] bool jump(const QString &year, const QString &month, const QString &day)
    {
        bool leftOpen = false;
        whenJumpDialogOpens(
            [=](Form2 *dialog) {
                typeDate(dialog, year, month, day);
                QTest::keyClick(dialog, Qt::Key_Return);
            },
            leftOpen);
        click(button("Command1_4"));
        return !leftOpen;
    }

private slots:
    void init()
    {
        f = std::make_unique<WindowsFixture>();
        openingTotalDay = qint32(born.daysTo(WindowsFixture::today)) - 20;
        chart = f->openChartWindow(QStringLiteral("山田太郎"), born);
        QVERIFY(chart);
    }
    void cleanup() { f.reset(); }

    void opensOnTodaysSpan()
    {
        QCOMPARE(chart->windowTitle(), QStringLiteral("バイオリズム for Hartlume Ver.2.0"));
        QCOMPARE(chart->totalDay(), openingTotalDay);
        QCOMPARE(caption("Label1"),
                 QStringLiteral("2024年4月26日～6月3日の 山田太郎 さんのバイオリズムです。"));
        QCOMPARE(caption("Label2"),
                 QStringLiteral("1981年10月9日生まれ。現在 15559日生きています。"));
        QCOMPARE(caption("Label4"), QStringLiteral("今日は2024年5月15日です。"));
        QCOMPARE(caption("Label5"), QString());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Picture1"));
        QVERIFY(!chart->windowIcon().isNull());
        QCOMPARE(f->setUpWindows().size(), 0);
    }

    void thePictureKeepsTheChart()
    {
        const QImage image = control<PictureBox>(chart, "Picture1")->image();
        QCOMPARE(image.deviceIndependentSize().toSize(), QSize(617, 161));
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += image.pixel(x, y) != qRgb(0, 0, 0);
        QVERIFY2(lit > 2000, qPrintable(QString::number(lit)));
    }

    void moves_data()
    {
        QTest::addColumn<QList<int>>("clicks"); // button indices
        QTest::addColumn<int>("moved");
        QTest::newRow("<<") << QList<int>{0} << -38;
        QTest::newRow("<") << QList<int>{1} << -5;
        QTest::newRow(">") << QList<int>{2} << 5;
        QTest::newRow(">>") << QList<int>{3} << 38;
        QTest::newRow("< then >") << QList<int>{1, 2} << 0;
        QTest::newRow("<< then >>") << QList<int>{0, 3} << 0;
        QTest::newRow("past the birth date") << QList<int>{0, 0, 0, 0} << -152;
    }
    void moves()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(int, moved);
        const QImage opening = control<PictureBox>(chart, "Picture1")->image().copy();
        for (int index : clicks) {
            const QByteArray name = "Command1_" + QByteArray::number(index);
            click(button(name.constData()));
        }
        QCOMPARE(chart->totalDay(), openingTotalDay + moved);
        QCOMPARE(caption("Label1"), spanCaptionAt(openingTotalDay + moved));
        QCOMPARE(caption("Label5"), QString());
        QVERIFY(f->messages.shown.isEmpty());
        if (moved == 0)
            QCOMPARE(control<PictureBox>(chart, "Picture1")->image(), opening);
    }

    void moveBeforeTheBirthDateDrawsWithoutAMessage()
    {
        f.reset();
        f = std::make_unique<WindowsFixture>();
        chart = f->openChartWindow(QStringLiteral("赤ちゃん"), WindowsFixture::today);
        QVERIFY(chart); // a refused window gives none
        QCOMPARE(chart->totalDay(), -20);
        click(button("Command1_0"));
        QCOMPARE(chart->totalDay(), -58);
        QCOMPARE(caption("Label1"),
                 QStringLiteral("2024年3月19日～4月26日の 赤ちゃん さんのバイオリズムです。"));
        QCOMPARE(caption("Label2"), QStringLiteral("2024年5月15日生まれ。現在 0日生きています。"));
        QVERIFY(f->messages.shown.isEmpty());
    }

    void jumps_data()
    {
        QTest::addColumn<QStringList>("date");
        QTest::addColumn<int>("expected"); // TotalDay after the jump, from the opening one
        QTest::newRow("today") << QStringList{"2024", "5", "15"} << 0;
        QTest::newRow("a week on") << QStringList{"2024", "5", "22"} << 7;
        QTest::newRow("carried day") << QStringList{"2024", "4", "52"} << 7;
        const int beforeBirth = -int(QDate(1980, 1, 1).daysTo(WindowsFixture::today));
        QTest::newRow("before the birth date") << QStringList{"1980", "1", "1"} << beforeBirth;
    }
    void jumps()
    {
        QFETCH(QStringList, date);
        QFETCH(int, expected);
        QVERIFY(jump(date.at(0), date.at(1), date.at(2)));
        QCOMPARE(chart->totalDay(), openingTotalDay + expected);
        QCOMPARE(Module1::JumpDay, openingTotalDay + expected);
        QCOMPARE(caption("Label1"), spanCaptionAt(openingTotalDay + expected));
        QCOMPARE(caption("Label5"), QString());
        QVERIFY(f->messages.shown.isEmpty());
    }

    void cancelledJumpKeepsTheSpan_data()
    {
        QTest::addColumn<int>("how"); // 0 中止, 1 Esc, 2 close box
        QTest::newRow("中止") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelledJumpKeepsTheSpan()
    {
        QFETCH(int, how);
        click(button("Command1_2"));
        const qint32 before = chart->totalDay();
        LabelPaints painted(control<QLabel>(chart, "Label5"), control<QLabel>(chart, "Label1"));
        bool leftOpen = false;
        whenJumpDialogOpens(
            [&](Form2 *dialog) {
                typeDate(dialog, "2000", "x", "1");
                QTest::keyClick(dialog, Qt::Key_Return); // fails: reported, stays open
                QCOMPARE(f->messages.shown.size(), 1);
                QVERIFY(dialog->isVisible());
                typeDate(dialog, "2000", "1", "1");
                if (how == 0)
                    click(control<QPushButton>(dialog, "Command2"));
                else if (how == 1)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    dialog->close();
            },
            leftOpen);
        click(button("Command1_4"));
        QVERIFY(!leftOpen);
        QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::JumpInvalidDate)});
        QCOMPARE(chart->totalDay(), before);
        QCOMPARE(caption("Label1"), spanCaptionAt(before));
        // Redrawn after the dialog: the wait text shows once more.
        QCOMPARE(painted.texts, QStringList{BiorhythmChart::waitText()});
        QCOMPARE(caption("Label5"), QString());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void jumpDialogOpensEmptyEachTime()
    {
        for (int opening = 0; opening < 2; ++opening) {
            QStringList seen;
            QString focus;
            bool leftOpen = false;
            whenJumpDialogOpens(
                [&](Form2 *dialog) {
                    for (const char *name : {"Text1", "Text2", "Text3"})
                        seen << control<QLineEdit>(dialog, name)->text();
                    // The dialog's own focus: the window may not be active yet.
                    if (const QWidget *focused = dialog->focusWidget())
                        focus = focused->objectName();
                    typeDate(dialog, "1999", "9", "9");
                    QTest::keyClick(dialog, Qt::Key_Escape);
                },
                leftOpen);
            click(button("Command1_4"));
            QVERIFY(!leftOpen);
            QCOMPARE(seen, QStringList({"", "", ""}));
            QCOMPARE(focus, QStringLiteral("Text3"));
        }
    }

    void spansTheCalendarCannotHoldKeepTheLastSpan_data()
    {
        QTest::addColumn<QStringList>("jumpTo");
        QTest::addColumn<int>("then"); // a move after the jump, or -1
        QTest::newRow("jump to 1 January 100") << QStringList{"100", "1", "1"} << -1;
        QTest::newRow("jump to 31 December 9999") << QStringList{"9999", "12", "31"} << -1;
        QTest::newRow("< at the start") << QStringList{"100", "1", "20"} << 1;
        QTest::newRow("<< at the start") << QStringList{"100", "1", "20"} << 0;
        QTest::newRow("> at the end") << QStringList{"9999", "12", "12"} << 2;
        QTest::newRow(">> at the end") << QStringList{"9999", "12", "12"} << 3;
    }
    void spansTheCalendarCannotHoldKeepTheLastSpan()
    {
        QFETCH(QStringList, jumpTo);
        QFETCH(int, then);
        if (then >= 0) {
            QVERIFY(jump(jumpTo.at(0), jumpTo.at(1), jumpTo.at(2)));
            QCOMPARE(caption("Label5"), QString()); // the edge span itself can be drawn
        }
        const qint32 shown = chart->totalDay();
        const QString span = caption("Label1");
        const QImage picture = control<PictureBox>(chart, "Picture1")->image().copy();
        if (then >= 0) {
            const QByteArray name = "Command1_" + QByteArray::number(then);
            click(button(name.constData()));
        } else {
            QVERIFY(jump(jumpTo.at(0), jumpTo.at(1), jumpTo.at(2)));
        }
        QCOMPARE(chart->totalDay(), shown);
        QCOMPARE(caption("Label1"), span);
        QCOMPARE(control<PictureBox>(chart, "Picture1")->image(), picture);
        QCOMPARE(caption("Label5"), spanLimitText());
        QVERIFY(f->messages.shown.isEmpty());
        // The window goes on: a move back draws and clears the note.
        click(button(then == 2 || then == 3 ? "Command1_1" : "Command1_2"));
        QCOMPARE(caption("Label5"), QString());
        QVERIFY(chart->totalDay() != shown);
    }

    void openingWhereTheSpanLeavesTheCalendar()
    {
        f.reset();
        f = std::make_unique<WindowsFixture>();
        f->clock.set(QDate(9999, 12, 25));
        chart = f->openChartWindow(QStringLiteral("山田太郎"), born);
        QVERIFY(chart);
        QCOMPARE(caption("Label5"), spanLimitText());
        QCOMPARE(caption("Label1"), QString());
        QCOMPARE(caption("Label4"), QString());
        click(button("Command1_0")); // back into the calendar: drawn
        QCOMPARE(caption("Label5"), QString());
        QCOMPARE(caption("Label4"), QStringLiteral("今日は9999年12月25日です。"));
    }

    void enterRightAfterOpeningEndsTheProgram()
    {
        QVERIFY(endsTheProgram([] { pressKey(Qt::Key_Return); }));
        QVERIFY(!chart);
    }

    void exitAndCloseBoxEndTheProgram_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("終了") << false;
        QTest::newRow("close box") << true;
    }
    void exitAndCloseBoxEndTheProgram()
    {
        QFETCH(bool, closeBox);
        QVERIFY(endsTheProgram([this, closeBox] {
            if (closeBox)
                chart->close();
            else
                click(button("Command2"));
        }));
        QVERIFY(!chart);
    }

    void escapeDoesNothing()
    {
        pressKey(Qt::Key_Escape);
        deleteClosedWindows();
        QVERIFY(chart && chart->isVisible());
    }

    void changePersonOpensAFreshSetUpWindow()
    {
        f->addPerson(QStringLiteral("佐藤花子"), QDate(1990, 3, 2));
        click(button("Command1_3"));
        // The set-up window shows before this one closes: the program goes on.
        QVERIFY(!endsTheProgram([this] { click(button("Command3")); }));
        QVERIFY(!chart);
        const QList<Form1 *> setUp = f->setUpWindows();
        QCOMPARE(setUp.size(), 1);
        Form1 *form = setUp.first();
        QVERIFY(activate(form));
        auto *combo = control<QComboBox>(form, "Combo1");
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(control<QLineEdit>(form, "Text1")->text(), QString());
        combo->setCurrentIndex(0);
        click(control<QPushButton>(form, "Command1"));
        deleteClosedWindows();
        const QList<MainForm *> charts = f->chartWindows();
        QCOMPARE(charts.size(), 1);
        QCOMPARE(charts.first()->totalDay(),
                 qint32(QDate(1990, 3, 2).daysTo(WindowsFixture::today)) - 20);
        QVERIFY(
            control<QLabel>(charts.first(), "Label1")->text().contains(QStringLiteral("佐藤花子")));
    }

    void changePersonAsksForTheSetUpWindowAndCloses()
    {
        // The chart window alone: nothing opens the set-up window.
        disconnect(chart, &MainForm::setUpRequested, nullptr, nullptr);
        QSignalSpy requests(chart.data(), &MainForm::setUpRequested);
        QVERIFY(endsTheProgram([this] { click(button("Command3")); }));
        QCOMPARE(requests.size(), 1);
        QVERIFY(!chart);
    }

    void waitTextPaintsBeforeTheDrawing()
    {
        const QString before = caption("Label1");
        LabelPaints painted(control<QLabel>(chart, "Label5"), control<QLabel>(chart, "Label1"));
        click(button("Command1_1"));
        // Painted while Label1 still showed the span before the move: ahead of the drawing.
        QCOMPARE(painted.texts, QStringList{BiorhythmChart::waitText()});
        QCOMPARE(painted.besideTexts, QStringList{before});
        QCOMPARE(caption("Label5"), QString());
    }

    // The drawing runs to its end before any handler waiting in the queue: a move, a close,
    // a jump; a click queued behind a close opens nothing for the closed window.
    void queuedClicksRunAfterTheDrawing_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("then");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("jumpOpens");
        QTest::newRow("終了") << QByteArray("Command2") << QByteArray("Command1_2") << true
                              << false;
        QTest::newRow("人の変更") << QByteArray("Command3") << QByteArray("Command1_2") << false
                                  << false;
        QTest::newRow("終了, then ジャンプ")
            << QByteArray("Command2") << QByteArray("Command1_4") << true << false;
        QTest::newRow("人の変更, then ジャンプ")
            << QByteArray("Command3") << QByteArray("Command1_4") << false << false;
        QTest::newRow("終了, then 人の変更")
            << QByteArray("Command2") << QByteArray("Command3") << true << false;
        // The close is handled inside the jump dialog's own event loop, which carries out
        // the deletions asked for there: the window goes under its jump's handler.
        QTest::newRow("ジャンプ, then 終了 while it is open")
            << QByteArray("Command1_4") << QByteArray("Command2") << true << true;
        QTest::newRow("ジャンプ, then 人の変更 while it is open")
            << QByteArray("Command1_4") << QByteArray("Command3") << false << true;
    }
    void queuedClicksRunAfterTheDrawing()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, then);
        QFETCH(bool, ends);
        QFETCH(bool, jumpOpens);
        // A jump dialog is noted and closed at once (one opened for a closed window would
        // block here).
        bool jumpOpened = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&jumpOpened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                jumpOpened = true;
                modal->close();
            }
        });
        watch.start(0);
        QMetaObject::invokeMethod(button(first.constData()), "click", Qt::QueuedConnection);
        QMetaObject::invokeMethod(button(then.constData()), "click", Qt::QueuedConnection);
        click(button("Command1_1"));
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->totalDay(), openingTotalDay - 5);
        QCOMPARE(caption("Label1"), spanCaptionAt(openingTotalDay - 5));
        QCOMPARE(caption("Label5"), QString());
        QCoreApplication::processEvents(); // the two queued clicks
        watch.stop();
        QCOMPARE(jumpOpened, jumpOpens);
        deleteClosedWindows();
        QVERIFY(!chart);
        QCOMPARE(f->setUpWindows().size(), ends ? 0 : 1);
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
