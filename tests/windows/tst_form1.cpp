// The set-up window: the list, the lost-focus fill, "表示" and "データベース登録/更新".
#include "PaintCounter.h"
#include "SetUpControls.h"
#include "WindowsFixture.h"

#include "core/Module1.h"
#include "register/UserSettings.h"
#include "windows/Form1.h"
#include "windows/MainForm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestForm1 : public QObject, protected SetUpControls
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    void pick(int entry)
    {
        combo()->setFocus(Qt::MouseFocusReason);
        combo()->setCurrentIndex(entry);
    }
    void typeName(const QString &name)
    {
        combo()->setFocus(Qt::TabFocusReason);
        combo()->lineEdit()->selectAll();
        QTest::keyClick(combo(), Qt::Key_Delete);
        typeText(combo(), name);
    }
    Message lastMessage() const
    {
        return f->messages.shown.isEmpty() ? Message{} : f->messages.shown.last();
    }

private slots:
    void init()
    {
        f = std::make_unique<WindowsFixture>();
        f->addPerson(QStringLiteral("山田太郎"), QDate(1981, 10, 9));
        f->addPerson(QStringLiteral("佐藤花子"), QDate(1990, 3, 2));
        form = f->openSetUpWindow();
        QVERIFY(form->isActiveWindow());
    }
    void cleanup() { f.reset(); }

    void opensWithTheListAndEmptyFields()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("バイオリズム [初期設定]"));
        QCOMPARE(listed(), QStringList({QStringLiteral("山田太郎"), QStringLiteral("佐藤花子")}));
        QCOMPARE(combo()->currentIndex(), -1);
        QCOMPARE(combo()->currentText(), QString());
        QCOMPARE(fields(), QStringList({"", "", ""}));
        QCOMPARE(QApplication::focusWidget(), combo());
    }

    // The chart window is made ready while this window waits for the user: only after
    // its first paint (the start-up must not wait for it), and once.
    void waitingForInputFollowsTheFirstPaintOnce()
    {
        Form1 *fresh = Form1::showNew(f->context);
        const PaintCounter counter(fresh);
        int paintsBefore = -1;
        connect(fresh, &Form1::waitingForInput, this, [&] { paintsBefore = counter.paints(); });
        QSignalSpy waiting(fresh, &Form1::waitingForInput);
        QCOMPARE(waiting.size(), 0);
        QTRY_COMPARE(waiting.size(), 1);
        QVERIFY(paintsBefore > 0);
        fresh->repaint();
        QCoreApplication::processEvents(); // where a second signal would be queued
        QCOMPARE(waiting.size(), 1);
        delete fresh;
    }

    // The list keeps every name in one text: each must come back whole, empty ones too,
    // and a refill replaces them all.
    void theListGivesBackEachNameWhole_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one") << QStringList{QStringLiteral("山田")};
        QTest::newRow("empty ones among others") << QStringList{"", "A", "", "", "Bc", ""};
        QTest::newRow("emoji and blanks") << QStringList{QStringLiteral("😀👨‍👩‍👧"),
                                                         "  ", QStringLiteral("\u3000"), "x"};
    }
    void theListGivesBackEachNameWhole()
    {
        QFETCH(QStringList, names);
        f.reset();
        f = std::make_unique<WindowsFixture>();
        for (const QString &name : names)
            QVERIFY(f->people.AddPerson(name, *CalendarDate::fromYmd(2000, 1, 1)));
        form = f->openSetUpWindow();
        QCOMPARE(listed(), names);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(combo()->itemData(i, Qt::EditRole).toString(), names.at(i));
        QCOMPARE(combo()->itemData(0, Qt::ToolTipRole), QVariant());
        f->addPerson(QStringLiteral("後"), QDate(2001, 2, 3));
        form->RefCom();
        QCOMPARE(listed(), names + QStringList{QStringLiteral("後")});
        QCOMPARE(combo()->currentIndex(), -1);
        QCOMPARE(combo()->currentText(), QString());
    }

    void emptyRegisterDisplaysATypedPersonWithoutStoringIt()
    {
        f.reset();
        f = std::make_unique<WindowsFixture>();
        form = f->openSetUpWindow();
        QCOMPARE(combo()->count(), 0);
        typeName(QStringLiteral("新人"));
        typeInto(field("Text1"), "2000");
        typeInto(field("Text2"), "1");
        typeInto(field("Text3"), "1");
        // The chart window shows before this one closes: the program goes on.
        QVERIFY(!endsTheProgram([this] { click(display()); }));
        QCOMPARE(f->setUpWindows().size(), 0);
        QCOMPARE(f->chartWindows().size(), 1);
        QCOMPARE(Module1::PersonName, QStringLiteral("新人"));
        QCOMPARE(Module1::BirthDate, *CalendarDate::fromYmd(2000, 1, 1));
        QCOMPARE(f->store.writeCount(), 0);
        QVERIFY(f->messages.shown.isEmpty());
    }

    void displayAsksForTheChartWindowOnceAndCloses()
    {
        // The set-up window alone: nothing opens the chart window.
        disconnect(form, &Form1::chartRequested, nullptr, nullptr);
        QSignalSpy requests(form, &Form1::chartRequested);
        QString nameAsked;
        CalendarDate bornAsked;
        connect(form, &Form1::chartRequested, this, [&] {
            nameAsked = Module1::PersonName;
            bornAsked = Module1::BirthDate;
            if (requests.size() == 1)
                click(display()); // a second click, handled while the chart window loads
        });
        typeName(QStringLiteral("新人"));
        setFields("2000", "1", "2");
        QVERIFY(endsTheProgram([this] { click(display()); }));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(nameAsked, QStringLiteral("新人"));
        QCOMPARE(bornAsked, *CalendarDate::fromYmd(2000, 1, 2));
        QVERIFY(f->setUpWindows().isEmpty());
        QVERIFY(f->messages.shown.isEmpty());
    }

    void pickingThenClickingDisplayUsesTheStoredDate()
    {
        pick(1);
        QCOMPARE(fields(), QStringList({"", "", ""})); // still in the name box
        click(display()); // the press moves the focus first, then the click is handled
        QCOMPARE(Module1::BirthDate, *CalendarDate::fromYmd(1990, 3, 2));
        QCOMPARE(Module1::PersonName, QStringLiteral("佐藤花子"));
        deleteClosedWindows();
        QCOMPARE(f->chartWindows().size(), 1);
    }

    void enterInTheNameBoxDisplaysWithTheFieldsAsTheyStood()
    {
        setFields("2001", "2", "3");
        pick(0);
        pressKey(Qt::Key_Return);
        QCOMPARE(Module1::PersonName, QStringLiteral("山田太郎"));
        QCOMPARE(Module1::BirthDate, *CalendarDate::fromYmd(2001, 2, 3));
        deleteClosedWindows();
        QCOMPARE(f->chartWindows().size(), 1);
    }

    void enterNeverAddsTheTypedNameToTheList()
    {
        typeName(QStringLiteral("新しい人"));
        pressKey(Qt::Key_Enter); // the fields are empty: refused, window stays
        QCOMPARE(lastMessage(), message(MessageId::DisplayInvalidDate));
        QCOMPARE(combo()->count(), 2);
        QCOMPARE(combo()->currentText(), QStringLiteral("新しい人"));
        QCOMPARE(combo()->currentIndex(), -1);
    }

    void escapeDoesNothing()
    {
        setFields("1981", "10", "9");
        pressKey(Qt::Key_Escape);
        deleteClosedWindows();
        QCOMPARE(f->setUpWindows(), QList<Form1 *>{form});
        QVERIFY(f->messages.shown.isEmpty());
        QCOMPARE(fields(), QStringList({"1981", "10", "9"}));
    }

    void lostFocusFillsTheFieldsOnlyWhenTheFocusReallyLeaves()
    {
        pick(0);
        combo()->showPopup();
        QTRY_VERIFY(combo()->view()->isVisible());
        QCOMPARE(fields(), QStringList({"", "", ""})); // its own list opening is no leaving
        combo()->hidePopup();
        QVERIFY(combo()->hasFocus() || QApplication::focusWidget() == combo());
        QCOMPARE(combo()->currentIndex(), 0);
        QTest::keyClick(combo(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field("Text1"));
        QCOMPARE(fields(), QStringList({"1981", "10", "9"}));
    }

    void leavingFromTheOpenListFillsTheFields()
    {
        pick(0);
        combo()->showPopup();
        QTRY_VERIFY(combo()->view()->isVisible());
        combo()->view()->setFocus(Qt::PopupFocusReason);
        QCOMPARE(QApplication::focusWidget(), combo()->view());
        field("Text3")->setFocus(Qt::MouseFocusReason); // straight from the list
        combo()->hidePopup();
        QCOMPARE(fields(), QStringList({"1981", "10", "9"}));
        QCOMPARE(QApplication::focusWidget(), field("Text3"));
    }

    void typingLeavesNoEntrySelected()
    {
        pick(0);
        QCOMPARE(combo()->currentIndex(), 0);
        typeText(combo(), QStringLiteral("様"));
        QCOMPARE(combo()->currentIndex(), -1);
        QCOMPARE(combo()->currentText(), QStringLiteral("山田太郎様"));
        QTest::keyClick(combo(), Qt::Key_Tab);
        QCOMPARE(fields(), QStringList({"", "", ""}));
    }

    void pickedThenEditedNameIsStoredAsANewEntry()
    {
        pick(0);
        QTest::keyClick(combo(), Qt::Key_Backspace);
        setFields("1970", "1", "2");
        click(store());
        QCOMPARE(lastMessage(), message(MessageId::RegisterAdded, QStringLiteral("山田太")));
        QCOMPARE(f->storedName(0), QStringLiteral("山田太郎"));
        QCOMPARE(f->storedBirth(0), QStringLiteral("1981/10/09"));
        QCOMPARE(f->storedName(2), QStringLiteral("山田太"));
        QCOMPARE(f->storedBirth(2), QStringLiteral("1970/01/02"));
    }

    void typedNameEqualToAListedOneIsAFurtherEntry()
    {
        typeName(QStringLiteral("佐藤花子"));
        typeInto(field("Text1"), "1991");
        typeInto(field("Text2"), "4");
        typeInto(field("Text3"), "5");
        click(store());
        QCOMPARE(lastMessage().title, QStringLiteral("新規登録完了"));
        QCOMPARE(f->storedBirth(1), QStringLiteral("1990/03/02"));
        QCOMPARE(f->storedName(2), QStringLiteral("佐藤花子"));
        QCOMPARE(f->storedBirth(2), QStringLiteral("1991/04/05"));
        QCOMPARE(combo()->count(), 3);
    }

    void typedNameMatchingAListedOneStaysTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leave"); // 0 Tab, 1 a click into a date field, 2 Enter
        for (const auto &[typed, row] :
             {std::pair{"佐藤花子", "equal"}, std::pair{"taro", "differs in case"}}) {
            const QString name = QString::fromUtf8(typed);
            QTest::addRow("%s, Tab", row) << name << 0;
            QTest::addRow("%s, click", row) << name << 1;
            QTest::addRow("%s, Enter", row) << name << 2;
        }
    }
    void typedNameMatchingAListedOneStaysTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, leave);
        f->addPerson(QStringLiteral("Taro"), QDate(1970, 1, 2));
        form->RefCom();
        typeName(typed);
        if (leave == 0) {
            QTest::keyClick(combo(), Qt::Key_Tab);
        } else if (leave == 1) {
            QTest::mouseClick(field("Text2"), Qt::LeftButton);
        } else {
            pressKey(Qt::Key_Return); // "表示", refused: the date fields are empty
            QCOMPARE(Module1::PersonName, typed);
        }
        QCOMPARE(combo()->currentIndex(), -1);
        QCOMPARE(combo()->currentText(), typed);
        QCOMPARE(fields(), QStringList({"", "", ""})); // no stored date filled in
    }

    // Store, then look: the person just stored is the one picked, with the date as
    // stored, so that "表示" shows their chart and a second store updates them.
    void storePicksThePersonJustStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("expectedList");
        QTest::addColumn<QStringList>("shown"); // the fields after the store
        QTest::newRow("new person")
            << QStringLiteral("鈴木") << QStringList({" 1985", "7", "7.4 "})
            << QStringList({"山田太郎", "佐藤花子", "鈴木"}) << QStringList({"1985", "7", "7"});
        QTest::newRow("blanks only")
            << QStringLiteral("  ") << QStringList({"1985", "7", "7"})
            << QStringList({"山田太郎", "佐藤花子", "  "}) << QStringList({"1985", "7", "7"});
        QTest::newRow("a day past the month's end carries over")
            << QStringLiteral("鈴木") << QStringList({"1985", "2", "30"})
            << QStringList({"山田太郎", "佐藤花子", "鈴木"}) << QStringList({"1985", "3", "2"});
        QTest::newRow("the same name as a listed one")
            << QStringLiteral("佐藤花子") << QStringList({"1991", "4", "5"})
            << QStringList({"山田太郎", "佐藤花子", "佐藤花子"})
            << QStringList({"1991", "4", "5"});
    }
    void storePicksThePersonJustStored()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expectedList);
        QFETCH(QStringList, shown);
        typeName(name);
        setFields(typed.at(0), typed.at(1), typed.at(2));
        f->messages.onShow = [&](const Message &) {
            QCOMPARE(combo()->currentText(), name); // the report comes before the refill
        };
        click(store());
        QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::RegisterAdded, name)});
        QCOMPARE(listed(), expectedList);
        QCOMPARE(combo()->currentIndex(), 2);
        QCOMPARE(combo()->currentText(), name);
        QCOMPARE(fields(), shown);
        QCOMPARE(f->storedName(2), name);

        f->messages.onShow = nullptr;
        setFields("1986", "8", "8");
        click(store());
        QCOMPARE(lastMessage(), message(MessageId::RegisterUpdated, name));
        QCOMPARE(f->storedBirth(2), QStringLiteral("1986/08/08"));
        QCOMPARE(f->storedName(3), QStringLiteral("<missing>"));
        QCOMPARE(combo()->currentIndex(), 2);

        click(display());
        QCOMPARE(f->messages.shown.size(), 2);
        QCOMPARE(Module1::PersonName, name);
        QCOMPARE(Module1::BirthDate, *CalendarDate::fromYmd(1986, 8, 8));
        deleteClosedWindows();
        QCOMPARE(f->chartWindows().size(), 1);
    }

    // Another copy of the program stored someone meanwhile: the list shows them too, and
    // the person stored here is the one picked.
    void storePicksTheAddedPersonPastAnotherCopysOne()
    {
        typeName(QStringLiteral("鈴木"));
        setFields("1985", "7", "7");
        f->messages.onShow = [&](const Message &) {
            f->addPerson(QStringLiteral("他の人"), QDate(1970, 1, 1));
        };
        f->addPerson(QStringLiteral("先の人"), QDate(1971, 1, 1)); // before the store
        click(store());
        QCOMPARE(listed(), QStringList({"山田太郎", "佐藤花子", "先の人", "鈴木", "他の人"}));
        QCOMPARE(combo()->currentIndex(), 3);
        QCOMPARE(combo()->currentText(), QStringLiteral("鈴木"));
    }

    // The file was replaced by a shorter one (a backup copied back) since the list was read:
    // the person is stored at the end of the shorter list, and picked there.
    void storePicksTheAddedPersonInAListThatShrank()
    {
        typeName(QStringLiteral("鈴木"));
        setFields("1985", "7", "7");
        // The text of a missing name ends the list at entry 1.
        f->store.write({{QStringLiteral("Name"), QStringLiteral("1"),
                         QStringLiteral("sdflbmhblrthblbnlg")}});
        click(store());
        QCOMPARE(listed(), QStringList({"山田太郎", "鈴木"}));
        QCOMPARE(combo()->currentIndex(), 1);
        QCOMPARE(combo()->currentText(), QStringLiteral("鈴木"));
    }

    // Japanese forms ask for the year in the era; it is stored as the Western date.
    void anEraYearIsStoredAsTheWesternDate()
    {
        typeName(QStringLiteral("鈴木"));
        setFields(QStringLiteral("昭和６０"), "7", "7");
        click(store());
        QCOMPARE(f->messages.shown,
                 QList<Message>{message(MessageId::RegisterAdded, QStringLiteral("鈴木"))});
        QCOMPARE(f->storedBirth(2), QStringLiteral("1985/07/07"));
        QCOMPARE(control<QLabel>(form, "Label6")->text(),
                 QStringLiteral("半角で入力してください。"));
    }

    void storeForAListedPersonReplacesOnlyTheirDate()
    {
        pick(1);
        QTest::keyClick(combo(), Qt::Key_Tab); // leaving the box fills the stored date
        QCOMPARE(fields(), QStringList({"1990", "3", "2"}));
        typeInto(field("Text3"), "20");
        click(store());
        QCOMPARE(lastMessage(), message(MessageId::RegisterUpdated, QStringLiteral("佐藤花子")));
        QCOMPARE(f->storedName(1), QStringLiteral("佐藤花子"));
        QCOMPARE(f->storedBirth(1), QStringLiteral("1990/03/20"));
        QCOMPARE(f->storedBirth(0), QStringLiteral("1981/10/09"));
        QCOMPARE(f->storedName(2), QStringLiteral("<missing>"));
        QCOMPARE(combo()->currentIndex(), 1);
        QCOMPARE(combo()->currentText(), QStringLiteral("佐藤花子"));
        QCOMPARE(fields(), QStringList({"1990", "3", "20"}));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("date");
        QTest::addColumn<bool>("display"); // else the register command
        QTest::addColumn<int>("expected"); // MessageId
        const QStringList future = {"2024", "5", "16"};
        const int noName = int(MessageId::RegisterNoName);
        QTest::newRow("store: empty name, empty date")
            << "" << QStringList{"", "", ""} << false << noName;
        QTest::newRow("store: empty name, good date")
            << "" << QStringList{"2000", "1", "1"} << false << noName;
        QTest::newRow("store: future")
            << "A" << future << false << int(MessageId::RegisterFutureDate);
        QTest::newRow("display: future")
            << "A" << future << true << int(MessageId::DisplayFutureDate);
        const QList<QStringList> bad = {{"", "1", "1"},           {"2000", "", "1"},
                                        {"2000", "1", ""},        {"2000", "x", "1"},
                                        {"２０００年", "1", "1"}, {"2000", "40000", "1"},
                                        {"10000", "1", "1"},      {"9999", "12", "32"}};
        for (const QStringList &date : bad) {
            const QByteArray row = date.join('/').toUtf8();
            QTest::newRow(("store: " + row).constData())
                << "A" << date << false << int(MessageId::RegisterInvalidData);
            QTest::newRow(("display: " + row).constData())
                << "A" << date << true << int(MessageId::DisplayInvalidDate);
        }
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, date);
        QFETCH(bool, display);
        QFETCH(int, expected);
        if (!name.isEmpty())
            typeName(name);
        setFields(date.at(0), date.at(1), date.at(2));
        click(display ? this->display() : store());
        QCOMPARE(f->messages.shown, QList<Message>{message(MessageId(expected))});
        QCOMPARE(f->messages.parents.last(), form);
        deleteClosedWindows();
        QCOMPARE(f->setUpWindows(), QList<Form1 *>{form});
        QCOMPARE(f->chartWindows().size(), 0);
        QCOMPARE(fields(), date);
        QCOMPARE(combo()->currentText(), name);
        QCOMPARE(combo()->count(), 2);
        QCOMPARE(f->storedName(2), QStringLiteral("<missing>"));
    }

    void todayIsAccepted_data()
    {
        QTest::addColumn<bool>("display");
        QTest::newRow("display") << true;
        QTest::newRow("store") << false;
    }
    void todayIsAccepted()
    {
        QFETCH(bool, display);
        typeName(QStringLiteral("今日"));
        setFields("2024", "5", "15");
        click(display ? this->display() : store());
        deleteClosedWindows();
        if (display) {
            QVERIFY(f->messages.shown.isEmpty());
            QCOMPARE(f->chartWindows().size(), 1);
        } else {
            QCOMPARE(lastMessage(), message(MessageId::RegisterAdded, QStringLiteral("今日")));
            QCOMPARE(f->storedBirth(2), QStringLiteral("2024/05/15"));
        }
    }

    void displayWithAnEmptyNameDraws()
    {
        setFields("1981", "10", "9");
        click(display());
        deleteClosedWindows();
        QCOMPARE(Module1::PersonName, QString());
        const QList<MainForm *> charts = f->chartWindows();
        QCOMPARE(charts.size(), 1);
        QVERIFY(control<QLabel>(charts.first(), "Label1")
                    ->text()
                    .contains(QStringLiteral("日の  さんのバイオリズムです。")));
    }

    void failedWriteLeavesTheListAsItWas()
    {
        typeName(QStringLiteral("鈴木"));
        setFields("1985", "7", "7");
        f->store.setFailWrites(true);
        click(store());
        QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::RegisterInvalidData)});
        QCOMPARE(listed(), QStringList({"山田太郎", "佐藤花子"}));
        QCOMPARE(combo()->currentText(), QStringLiteral("鈴木"));
        QCOMPARE(fields(), QStringList({"1985", "7", "7"}));
    }

    void failedUpdateLeavesTheListAndTheDateAsTheyWere()
    {
        pick(1);
        QTest::keyClick(combo(), Qt::Key_Tab);
        typeInto(field("Text3"), "20");
        f->store.setFailWrites(true);
        click(store());
        QCOMPARE(f->messages.shown, QList<Message>{message(MessageId::RegisterInvalidData)});
        QCOMPARE(listed(), QStringList({"山田太郎", "佐藤花子"}));
        QCOMPARE(f->storedBirth(1), QStringLiteral("1990/03/02"));
        QCOMPARE(fields(), QStringList({"1990", "3", "20"}));
    }

    void aStoredTextThatNamesNoDateLeavesTheFields()
    {
        QVERIFY(f->store.write({{"Born", "0", "not a date"}}));
        setFields("2000", "1", "1");
        pick(0);
        QTest::keyClick(combo(), Qt::Key_Tab);
        QCOMPARE(fields(), QStringList({"2000", "1", "1"}));
        QVERIFY(f->messages.shown.isEmpty());
        QVERIFY(form->isVisible());
    }

    void theSettingsFileKeepsWhatWasStored()
    {
        form->close();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("HTL2DB.conf"));
        {
            const std::unique_ptr<SettingsStore> file = openSettingsFile(path);
            PersonRegister people(*file, f->calendar);
            AppContext onFile{f->calendar, people, f->messages};
            form = Form1::showNew(onFile);
            QVERIFY(activate(form));
            typeName(QStringLiteral("鈴木 一郎"));
            setFields("1985", "7", "7");
            click(store());
            QCOMPARE(lastMessage(), message(MessageId::RegisterAdded, QStringLiteral("鈴木 一郎")));
            QCOMPARE(listed(), QStringList({"鈴木 一郎"}));
            form->close();
            deleteClosedWindows();
        }
        QSettings written(path, QSettings::IniFormat);
        QCOMPARE(written.value("Name/0").toString(), QStringLiteral("鈴木 一郎"));
        QCOMPARE(written.value("Born/0").toString(), QStringLiteral("1985/07/07"));

        // A later start lists the person and fills the stored date.
        const std::unique_ptr<SettingsStore> again = openSettingsFile(path);
        PersonRegister people(*again, f->calendar);
        AppContext later{f->calendar, people, f->messages};
        form = Form1::showNew(later);
        QVERIFY(activate(form));
        QCOMPARE(listed(), QStringList({"鈴木 一郎"}));
        pick(0);
        QTest::keyClick(combo(), Qt::Key_Tab);
        QCOMPARE(fields(), QStringList({"1985", "7", "7"}));
        form->close();
        deleteClosedWindows();
    }

    // The window manager draws the title beside the title bar's icon and buttons: a box
    // whose text is shorter than its title is widened for it.
    void aMessageBoxIsWideEnoughForItsTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("the program's shortest text") << QStringLiteral("表示エラー")
                                                     << QStringLiteral("日付が無効です。");
        QTest::newRow("a title longer than its text")
            << QStringLiteral("とても長いタイトルのメッセージボックス") << QStringLiteral("短い");
    }
    void aMessageBoxIsWideEnoughForItsTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        int width = 0;
        int titleWidth = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible())
                return;
            poll.stop();
            width = shown->width();
            QFont bold = shown->font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(shown->windowTitle());
            QTest::keyClick(shown, Qt::Key_Return);
        });
        poll.start(10);
        MessageBoxPresenter().show(form, Message{text, title});
        QVERIFY(titleWidth > 0);
        QVERIFY2(width >= titleWidth + 150,
                 qPrintable(QStringLiteral("%1 for a title of %2").arg(width).arg(titleWidth)));
    }

    void theRealMessageBoxShowsTheMessage()
    {
        form->close();
        MessageBoxPresenter real;
        AppContext withRealBoxes{f->calendar, f->people, real};
        Form1 *withBox = Form1::showNew(withRealBoxes);
        QVERIFY(activate(withBox));
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QAbstractButton *> buttons;
        bool modal = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            poll.stop();
            text = shown->text();
            title = shown->windowTitle();
            icon = shown->icon();
            buttons = shown->buttons();
            modal = shown->isModal();
            QTest::keyClick(shown, Qt::Key_Return);
        });
        poll.start(10);
        click(control<QPushButton>(withBox, "Command2")); // empty name
        QCOMPARE(text, QStringLiteral("名前が入力されていません。"));
        QCOMPARE(title, QStringLiteral("登録エラー"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons.size(), 1);
        QVERIFY(modal);
        QVERIFY(!QApplication::activeModalWidget());

        // A box taking the focus from the name box is no leaving of the box: Enter on a
        // picked person with empty fields is refused, and the fields stay empty.
        auto *withBoxCombo = control<QComboBox>(withBox, "Combo1");
        QVERIFY(activate(withBox));
        withBoxCombo->setFocus();
        withBoxCombo->setCurrentIndex(0);
        poll.start(10);
        pressKey(Qt::Key_Return);
        QCOMPARE(text, QStringLiteral("無効な日付が指定されています。"));
        QCOMPARE(title, QStringLiteral("入力ミス"));
        QCOMPARE(control<QLineEdit>(withBox, "Text1")->text(), QString());
        QCOMPARE(withBoxCombo->currentIndex(), 0);
        delete withBox;
    }

    void inputMethodIsOffInTheDateFieldsAndOnInTheNameBox()
    {
        for (const char *name : {"Text1", "Text2", "Text3"}) {
            QVERIFY(!field(name)->testAttribute(Qt::WA_InputMethodEnabled));
            QVERIFY(field(name)->inputMethodHints() & Qt::ImhDigitsOnly);
        }
        QVERIFY(combo()->testAttribute(Qt::WA_InputMethodEnabled));
    }

    void closeBoxEndsTheProgram()
    {
        QVERIFY(endsTheProgram([this] { form->close(); }));
        QVERIFY(f->setUpWindows().isEmpty());
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
