// The jump dialog on its own: the day count it hands back, its refusals and its keys.
#include "WindowsFixture.h"

#include "core/Module1.h"
#include "windows/Form2.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestForm2 : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    QPointer<Form2> dialog;
    static constexpr qint32 untouched = 4242;

    QLineEdit *field(const char *name) const { return control<QLineEdit>(dialog, name); }
    void setDate(const QString &year, const QString &month, const QString &day)
    {
        field("Text1")->setText(year);
        field("Text2")->setText(month);
        field("Text3")->setText(day);
    }
    bool closed()
    {
        deleteClosedWindows();
        return !dialog;
    }

private slots:
    void init()
    {
        f = std::make_unique<WindowsFixture>();
        Module1::BirthDate = *CalendarDate::fromYmd(1981, 10, 9);
        Module1::JumpDay = untouched;
        dialog = new Form2(f->context, nullptr);
        QVERIFY(activate(dialog));
    }
    void cleanup()
    {
        delete dialog;
        f.reset();
    }

    void opensEmptyWithTheFocusInTheDayField()
    {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ジャンプ"));
        QCOMPARE(QApplication::focusWidget(), field("Text3"));
        for (const char *name : {"Text1", "Text2", "Text3"}) {
            QCOMPARE(field(name)->text(), QString());
            QVERIFY(!field(name)->testAttribute(Qt::WA_InputMethodEnabled));
        }
    }

    void enterInAnyFieldJumps_data()
    {
        QTest::addColumn<QByteArray>("fieldName");
        QTest::addColumn<QStringList>("date");
        QTest::addColumn<int>("jumpDay");
        const QStringList birthday = {"1981", "10", "9"};
        QTest::newRow("day field, the birth date") << QByteArray("Text3") << birthday << -20;
        QTest::newRow("month field") << QByteArray("Text2") << QStringList{"1981", "10", "30"} << 1;
        QTest::newRow("year field, a year on")
            << QByteArray("Text1") << QStringList{"1982", "10", "9"} << 345;
        QTest::newRow("before the birth date")
            << QByteArray("Text3") << QStringList{"1981", "9", "9"} << -50;
        QTest::newRow("blanks and a fraction")
            << QByteArray("Text3") << QStringList{" 1981 ", "10", "10.5"} << -20 + 1;
        QTest::newRow("a year of the Japanese era")
            << QByteArray("Text1") << QStringList{"昭和57", "10", "9"} << 345;
    }
    void enterInAnyFieldJumps()
    {
        QFETCH(QByteArray, fieldName);
        QFETCH(QStringList, date);
        QFETCH(int, jumpDay);
        setDate(date.at(0), date.at(1), date.at(2));
        field(fieldName.constData())->setFocus();
        pressKey(Qt::Key_Return);
        QCOMPARE(Module1::JumpDay, jumpDay);
        QVERIFY(f->messages.shown.isEmpty());
        QVERIFY(closed());
    }

    void badDatesAreReportedAndTheDialogStays_data()
    {
        QTest::addColumn<QStringList>("date");
        QTest::newRow("all empty") << QStringList{"", "", ""};
        QTest::newRow("day empty") << QStringList{"2000", "1", ""};
        QTest::newRow("year empty") << QStringList{"", "1", "1"};
        QTest::newRow("letters") << QStringList{"2000", "a", "1"};
        QTest::newRow("outside 16 bits") << QStringList{"2000", "1", "40000"};
        QTest::newRow("after the calendar") << QStringList{"9999", "12", "32"};
        QTest::newRow("before the calendar") << QStringList{"100", "1", "0"};
        QTest::newRow("an era without a year") << QStringList{"平成", "1", "1"};
    }
    void badDatesAreReportedAndTheDialogStays()
    {
        QFETCH(QStringList, date);
        setDate(date.at(0), date.at(1), date.at(2));
        field("Text2")->setFocus();
        click(control<QPushButton>(dialog, "Command1"));
        QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::JumpInvalidDate)});
        QCOMPARE(f->messages.parents.last(), dialog.data());
        QVERIFY(!closed());
        QVERIFY(dialog->isVisible());
        QCOMPARE(Module1::JumpDay, untouched);
        QCOMPARE(
            QStringList({field("Text1")->text(), field("Text2")->text(), field("Text3")->text()}),
            date);
        // A correction then goes through.
        setDate("1981", "10", "9");
        click(control<QPushButton>(dialog, "Command1"));
        QCOMPARE(Module1::JumpDay, -20);
        QVERIFY(closed());
    }

    void cancelLeavesJumpDay_data()
    {
        QTest::addColumn<int>("how"); // 0 中止, 1 Esc, 2 close box
        QTest::newRow("中止") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelLeavesJumpDay()
    {
        QFETCH(int, how);
        setDate("2000", "1", "1");
        if (how == 0)
            click(control<QPushButton>(dialog, "Command2"));
        else if (how == 1)
            pressKey(Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(closed());
        QCOMPARE(Module1::JumpDay, untouched);
        QVERIFY(f->messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
