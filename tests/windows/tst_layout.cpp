// The three windows' layouts: every control where its twips put it, the texts, the
// alignment, the colours, the fonts, the focus order and the window settings.
#include "ThreeWindows.h"
#include "WindowsFixture.h"

#include "chart/DrawingSurface.h"
#include "chart/UiFont.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

class TestLayout : public QObject, protected ThreeWindows
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;

    static QString textOf(const QWidget *widget)
    {
        if (auto *label = qobject_cast<const QLabel *>(widget))
            return label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(widget))
            return button->text();
        if (auto *frame = qobject_cast<const QGroupBox *>(widget))
            return frame->title();
        if (auto *field = qobject_cast<const QLineEdit *>(widget))
            return field->text();
        return QString();
    }
    static void addControl(const char *window, const char *name, const char *parent, QRect twips,
                           const char *text, int align = -1)
    {
        QTest::addRow("%s.%s", window, name)
            << QString::fromLatin1(window) << QString::fromLatin1(name)
            << QString::fromLatin1(parent) << twips << QString::fromUtf8(text) << align;
    }
    // The names of the controls Tab goes through, from the one with the focus.
    static QStringList tabOrder(int steps)
    {
        QStringList order;
        for (int i = 0; i < steps; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        order << QApplication::focusWidget()->objectName();
        return order;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<WindowsFixture>();
        form1 = Form1::showNew(f->context);
        mainForm = MainForm::showNew(f->context);
        form2 = new Form2(f->context, mainForm);
        form2->show();
    }
    void cleanupTestCase()
    {
        delete form2;
        f.reset();
    }

    void clientAreas_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("size");
        QTest::newRow("Form1") << "Form1" << QSize(4830, 2490) / 15;
        QTest::newRow("MainForm") << "MainForm" << QSize(9255, 3735) / 15;
        QTest::newRow("Form2") << "Form2" << QSize(4260, 1425) / 15;
    }
    void clientAreas()
    {
        QFETCH(QString, window);
        QFETCH(QSize, size);
        QWidget *w = this->window(window);
        QCOMPARE(w->size(), size);
        QCOMPARE(w->minimumSize(), size); // fixed: not resizable
        QCOMPARE(w->maximumSize(), size);
    }

    void positions()
    {
        QCOMPARE(mainForm->geometry().topLeft(), QPoint(330, 1755) / 15);
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        for (QWidget *w : {static_cast<QWidget *>(form1), static_cast<QWidget *>(form2)})
            QVERIFY2((w->geometry().center() - centre).manhattanLength() <= 2,
                     qPrintable(w->objectName()));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("align"); // horizontal alignment of a label, -1 for none
        const int left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
        addControl("Form1", "Label1", "Form1", {60, 180, 615, 255}, "お名前", right);
        addControl("Form1", "Combo1", "Form1", {720, 120, 3975, 300}, "");
        addControl("Form1", "Frame1", "Form1", {120, 660, 4575, 1155}, "生年月日");
        addControl("Form1", "Label2", "Frame1", {180, 420, 435, 195}, "西暦", right);
        addControl("Form1", "Text1", "Frame1", {660, 360, 675, 270}, "");
        addControl("Form1", "Label3", "Frame1", {1380, 420, 315, 195}, "年", left);
        addControl("Form1", "Text2", "Frame1", {1680, 360, 675, 270}, "");
        addControl("Form1", "Label4", "Frame1", {2400, 420, 315, 195}, "月", left);
        addControl("Form1", "Text3", "Frame1", {2700, 360, 675, 270}, "");
        addControl("Form1", "Label5", "Frame1", {3420, 420, 315, 195}, "日", left);
        addControl("Form1", "Label6", "Frame1", {600, 720, 3555, 255}, "半角で入力してください。",
                   right);
        addControl("Form1", "Command2", "Form1", {900, 1980, 2415, 375}, "データベース登録/更新");
        addControl("Form1", "Command1", "Form1", {3420, 1980, 1275, 375}, "表示");

        addControl("MainForm", "Label1", "MainForm", {60, 60, 9135, 255}, nullptr, centre);
        addControl("MainForm", "Label2", "MainForm", {60, 360, 9135, 195}, nullptr, centre);
        addControl("MainForm", "Label3_0", "MainForm", {60, 600, 555, 195}, "身体", centre);
        addControl("MainForm", "Label3_1", "MainForm", {660, 600, 555, 195}, "感情", centre);
        addControl("MainForm", "Label3_2", "MainForm", {1260, 600, 555, 195}, "知性", centre);
        addControl("MainForm", "Label4", "MainForm", {3900, 600, 5235, 315}, nullptr, right);
        addControl("MainForm", "Picture1", "MainForm", {0, 840, 9255, 2415}, "");
        addControl("MainForm", "Label5", "MainForm", {60, 3420, 2475, 195}, "", left);
        addControl("MainForm", "Command1_0", "MainForm", {2640, 3360, 435, 315}, "<<");
        addControl("MainForm", "Command1_1", "MainForm", {3120, 3360, 435, 315}, "<");
        addControl("MainForm", "Command1_4", "MainForm", {3660, 3360, 975, 315}, "ジャンプ");
        addControl("MainForm", "Command1_2", "MainForm", {4740, 3360, 435, 315}, ">");
        addControl("MainForm", "Command1_3", "MainForm", {5220, 3360, 435, 315}, ">>");
        addControl("MainForm", "Command3", "MainForm", {6300, 3360, 1395, 315}, "人の変更");
        addControl("MainForm", "Command2", "MainForm", {7800, 3360, 1395, 315}, "終了");

        addControl("Form2", "Label2", "Form2", {120, 240, 435, 195}, "西暦", right);
        addControl("Form2", "Text1", "Form2", {600, 180, 675, 270}, "");
        addControl("Form2", "Label3", "Form2", {1320, 240, 315, 195}, "年", left);
        addControl("Form2", "Text2", "Form2", {1620, 180, 675, 270}, "");
        addControl("Form2", "Label4", "Form2", {2340, 240, 315, 195}, "月", left);
        addControl("Form2", "Text3", "Form2", {2640, 180, 675, 270}, "");
        addControl("Form2", "Label5", "Form2", {3360, 240, 315, 195}, "日", left);
        addControl("Form2", "Label6", "Form2", {540, 540, 3555, 255}, "半角で入力してください。",
                   right);
        addControl("Form2", "Command2", "Form2", {1380, 1020, 1335, 315}, "中止");
        addControl("Form2", "Command1", "Form2", {2820, 1020, 1335, 315}, "ジャンプ");
    }
    void controls()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, twips);
        QFETCH(QString, text);
        QFETCH(int, align);
        QWidget *w = this->window(window)->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        const QRect pixels(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
        QCOMPARE(w->geometry(), pixels);
        if (!text.isNull())
            QCOMPARE(textOf(w), text);
        if (align >= 0)
            QCOMPARE(int(qobject_cast<QLabel *>(w)->alignment() & Qt::AlignHorizontal_Mask), align);
    }

    void defaultButtons()
    {
        QVERIFY(control<QPushButton>(form1, "Command1")->isDefault());
        QVERIFY(control<QPushButton>(form2, "Command1")->isDefault());
        QVERIFY(control<QPushButton>(mainForm, "Command2")->isDefault());
    }

    void legendColoursAndFonts()
    {
        const struct
        {
            const char *name;
            Colour text;
        } legend[] = {{"Label3_0", 0x000000FF}, {"Label3_1", 0x0000FFFF}, {"Label3_2", 0x00FFFF00}};
        for (const auto &entry : legend) {
            auto *label = control<QLabel>(mainForm, entry.name);
            QCOMPARE(label->palette().color(QPalette::WindowText), toQColor(entry.text));
            QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::black));
            QVERIFY(label->autoFillBackground());
        }
        const QFont label1 = control<QLabel>(mainForm, "Label1")->font();
        QCOMPARE(label1.family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(label1.pointSizeF(), 11.25);
        QVERIFY(label1.bold());
        QCOMPARE(control<QLabel>(mainForm, "Label2")->font(), UiFont::defaultFont());
    }

    void windowSettings()
    {
        for (QWidget *w : {static_cast<QWidget *>(form1), static_cast<QWidget *>(form2)}) {
            const Qt::WindowFlags flags = w->windowFlags();
            QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QVERIFY(w->windowIcon().availableSizes().isEmpty());
        }
        const Qt::WindowFlags flags = mainForm->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form2->parentWidget(), mainForm.data()); // no task-bar button of its own
    }

    void iconHasTwoSixteenColourImages()
    {
        const QIcon icon = mainForm->windowIcon();
        for (int side : {32, 16}) {
            const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
            QCOMPARE(image.size(), QSize(side, side));
            QSet<QRgb> colours;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    colours.insert(image.pixel(x, y));
            QVERIFY2(colours.size() > 4 && colours.size() <= 16,
                     qPrintable(QString::number(colours.size())));
        }
    }

    void accessibleNames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName"); // what a screen reader calls it
        QTest::addColumn<QString>("description");    // null: none checked
        const auto add = [](const char *window, const char *name, const char *accessible,
                            const char *description = nullptr) {
            QTest::addRow("%s.%s", window, name)
                << QString::fromLatin1(window) << QString::fromLatin1(name)
                << QString::fromUtf8(accessible) << QString::fromUtf8(description);
        };
        add("Form1", "Combo1", "お名前");
        add("Form1", "Frame1", "生年月日");
        add("Form1", "Text1", "西暦年");
        add("Form1", "Text2", "月");
        add("Form1", "Text3", "日");
        add("Form1", "Command2", "データベース登録/更新");
        add("Form1", "Command1", "表示");
        add("MainForm", "Picture1", "バイオリズムのグラフ");
        add("MainForm", "Label3_0", "身体");
        add("MainForm", "Command1_0", "<<", "38日前へ");
        add("MainForm", "Command1_1", "<", "5日前へ");
        add("MainForm", "Command1_4", "ジャンプ", "日付を指定して移動");
        add("MainForm", "Command1_2", ">", "5日後へ");
        add("MainForm", "Command1_3", ">>", "38日後へ");
        add("MainForm", "Command3", "人の変更");
        add("MainForm", "Command2", "終了");
        add("Form2", "Text1", "西暦年");
        add("Form2", "Text2", "月");
        add("Form2", "Text3", "日");
        add("Form2", "Command2", "中止");
        add("Form2", "Command1", "ジャンプ");
    }
    void accessibleNames()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        QFETCH(QString, description);
        QWidget *w = this->window(window)->findChild<QWidget *>(name);
        QVERIFY(w);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
        if (!description.isNull())
            QCOMPARE(accessible->text(QAccessible::Description), description);
    }

    // The moves say what they do when the pointer rests on them, in the words a screen
    // reader adds to their captions.
    void tooltips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tip");
        QTest::newRow("<<") << "Command1_0"
                            << "38日前へ";
        QTest::newRow("<") << "Command1_1"
                           << "5日前へ";
        QTest::newRow(">") << "Command1_2"
                           << "5日後へ";
        QTest::newRow(">>") << "Command1_3"
                            << "38日後へ";
        QTest::newRow("ジャンプ") << "Command1_4"
                                  << "日付を指定して移動";
    }
    void tooltips()
    {
        QFETCH(QString, name);
        QFETCH(QString, tip);
        QWidget *button = window(QStringLiteral("MainForm"))->findChild<QWidget *>(name);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), tip);
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description),
                 tip);
        // Shown where the pointer rests.
        QHelpEvent rest(QEvent::ToolTip, button->rect().center(),
                        button->mapToGlobal(button->rect().center()));
        QApplication::sendEvent(button, &rest);
        QTRY_COMPARE(QToolTip::text(), tip);
        QToolTip::hideText();
    }

    void everyControlIsNamed_data() { addWindowRows(); }
    void everyControlIsNamed()
    {
        QFETCH(QString, window);
        int controls = 0;
        QWidget *form = this->window(window);
        for (QWidget *w : form->findChildren<QWidget *>()) {
            // What the keyboard reaches in the window (not the name box's list, a popup of
            // its own); the name box's text field speaks as the box.
            if (!(w->focusPolicy() & Qt::TabFocus) || w->window() != form ||
                qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            ++controls;
            QVERIFY2(!QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty(),
                     qPrintable(w->objectName()));
        }
        QVERIFY(controls >= 5);
    }

    void focusOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("order"); // from the first focus, once round
        QTest::newRow("Form1") << "Form1" << QStringList{"Combo1",   "Text1",    "Text2", "Text3",
                                                         "Command1", "Command2", "Combo1"};
        QTest::newRow("MainForm") << "MainForm"
                                  << QStringList{"Picture1",   "Command1_0", "Command1_1",
                                                 "Command1_2", "Command1_3", "Command2",
                                                 "Command3",   "Command1_4", "Picture1"};
        QTest::newRow("Form2") << "Form2" << QStringList{"Text3",    "Text2",    "Text1",
                                                         "Command1", "Command2", "Text3"};
    }
    void focusOrder()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, order);
        QWidget *w = this->window(window);
        QVERIFY(activate(w));
        QCOMPARE(QApplication::focusWidget()->window(), w);
        QCOMPARE(tabOrder(int(order.size()) - 1), order);
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
