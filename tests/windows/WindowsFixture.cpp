#include "WindowsFixture.h"

#include "core/Module1.h"
#include "windows/Form1.h"
#include "windows/MainForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// tests/windows/CMakeLists.txt runs Wine on this day for tst_chartexport.
const QDate WindowsFixture::today{2024, 5, 15};

void RecordingPresenter::show(QWidget *parent, const Message &message)
{
    shown << message;
    parents << parent;
    if (onShow)
        onShow(message);
}

WindowsFixture::WindowsFixture()
{
    Module1::PersonName.clear();
    Module1::BirthDate = CalendarDate();
    Module1::JumpDay = 0;
}

WindowsFixture::~WindowsFixture()
{
    // No window may outlive the context it was given.
    QList<QPointer<QWidget>> forms;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form1 *>(window) || qobject_cast<MainForm *>(window))
            forms << window;
    }
    qDeleteAll(forms);
}

void WindowsFixture::addPerson(const QString &name, const QDate &born)
{
    QVERIFY(people.AddPerson(name, *CalendarDate::fromQDate(born)));
}

QString WindowsFixture::storedName(int entry)
{
    return store.read()->value(QStringLiteral("Name"), QString::number(entry),
                               QStringLiteral("<missing>"));
}

QString WindowsFixture::storedBirth(int entry)
{
    return store.read()->value(QStringLiteral("Born"), QString::number(entry),
                               QStringLiteral("<missing>"));
}

template <class T> static QList<T *> openWindowsOf()
{
    QList<T *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<T *>(window); form && form->isVisible())
            found << form;
    }
    return found;
}

QList<Form1 *> WindowsFixture::setUpWindows() const
{
    return openWindowsOf<Form1>();
}

QList<MainForm *> WindowsFixture::chartWindows() const
{
    return openWindowsOf<MainForm>();
}

Form1 *WindowsFixture::openSetUpWindow()
{
    Form1 *form = navigation.showSetUpWindow();
    activate(form);
    return form;
}

MainForm *WindowsFixture::openChartWindow(const QString &name, const QDate &born)
{
    Form1 *form = openSetUpWindow();
    control<QComboBox>(form, "Combo1")->setEditText(name);
    control<QLineEdit>(form, "Text1")->setText(QString::number(born.year()));
    control<QLineEdit>(form, "Text2")->setText(QString::number(born.month()));
    control<QLineEdit>(form, "Text3")->setText(QString::number(born.day()));
    click(control<QPushButton>(form, "Command1"));
    deleteClosedWindows();
    const QList<MainForm *> charts = chartWindows();
    if (charts.size() != 1)
        return nullptr;
    activate(charts.first());
    return charts.first();
}

bool activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    // Not qWaitForWindowActive: a dialog counts as active while its parent window is.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void pressKey(Qt::Key key)
{
    QTest::keyClick(static_cast<QWidget *>(nullptr), key);
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, text);
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

bool endsTheProgram(const std::function<void()> &act)
{
    bool lastClosed = false;
    QObject step; // takes its queued calls along, should the loop end before them
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &step,
                     [&lastClosed] { lastClosed = true; });
    QMetaObject::invokeMethod(
        &step,
        [&step, &act, &lastClosed] {
            act();
            QMetaObject::invokeMethod(
                &step, [&lastClosed] { QCoreApplication::exit(lastClosed ? 0 : 1); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    QApplication::exec();
    return lastClosed;
}
