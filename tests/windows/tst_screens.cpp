// The chart window on screens of different device pixel ratio: the picture box's image
// follows the ratio of the screen the window is on, and the chart is drawn into it again.
#include "WindowsFixture.h"

#include "chart/BiorhythmChart.h"
#include "chart/ImageSurface.h"
#include "core/Messages.h"
#include "core/Module1.h"
#include "windows/MainForm.h"
#include "windows/PictureBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

class TestScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowsFixture> f;
    QPointer<MainForm> chart;

    PictureBox *picture() const { return control<PictureBox>(chart, "Picture1"); }
    QString caption(const char *name) const { return control<QLabel>(chart, name)->text(); }
    QImage chartAt(qreal ratio) const
    {
        ImageSurface surface(ratio);
        surface.paint([this](DrawingSurface &drawn) {
            BiorhythmChart::draw(drawn, f->calendar, chart->totalDay(), Module1::PersonName,
                                 Module1::BirthDate);
        });
        return surface.image();
    }

private slots:
    void initTestCase()
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens.at(0)->devicePixelRatio(), 1.0);
        QCOMPARE(screens.at(1)->devicePixelRatio(), 2.0);
    }
    void init()
    {
        f = std::make_unique<WindowsFixture>();
        chart = f->openChartWindow(QStringLiteral("山田太郎"), QDate(1981, 10, 9));
        QVERIFY(chart);
        QCOMPARE(chart->screen(), QGuiApplication::screens().at(0));
    }
    void cleanup() { f.reset(); }

    void theChartIsDrawnAgainForTheScreensRatio_data()
    {
        QTest::addColumn<QList<int>>("screens"); // moved to these, in turn
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("to the screen of ratio 2") << QList<int>{1} << 2.0;
        QTest::newRow("there and back") << QList<int>{1, 0} << 1.0;
    }
    void theChartIsDrawnAgainForTheScreensRatio()
    {
        QFETCH(QList<int>, screens);
        QFETCH(qreal, ratio);
        click(control<QPushButton>(chart, "Command1_1")); // not the opening span
        const QString span = caption("Label1");
        for (int index : screens) {
            QScreen *screen = QGuiApplication::screens().at(index);
            chart->move(screen->geometry().topLeft() + QPoint(20, 20));
            QTRY_COMPARE(chart->screen(), screen);
            QTRY_COMPARE(picture()->image().devicePixelRatio(), screen->devicePixelRatio());
        }
        QCOMPARE(picture()->image().devicePixelRatio(), ratio);
        QCOMPARE(picture()->image(), chartAt(ratio));
        QCOMPARE(caption("Label1"), span);
    }

    void aCopyHasTheScreensPixels()
    {
        QScreen *screen = QGuiApplication::screens().at(1);
        chart->move(screen->geometry().topLeft() + QPoint(20, 20));
        QTRY_COMPARE(picture()->image().devicePixelRatio(), 2.0);
        QTest::mouseClick(chart->windowHandle(), Qt::RightButton, {},
                          picture()->mapTo(chart, QPoint(100, 50)));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *copy = nullptr;
        for (QAction *action : menu->actions())
            copy = action->objectName() == u"CopyPicture" ? action : copy;
        QVERIFY(copy);
        copy->trigger();
        menu->close();
        QCoreApplication::sendPostedEvents(chart, QEvent::MetaCall);
        // The page, its chart in the screen's pixels below the captions.
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(1234, 434));
        QCOMPARE(copied.devicePixelRatio(), 2.0); // drawn by a Qt program at the page's size
        const QImage expected = chartAt(2.0);
        QCOMPARE(
            copied.copy(QRect(QPoint(0, 112), expected.size())).convertToFormat(expected.format()),
            expected);
    }

    void aNoteInTheStatusLineStaysAcrossTheMove()
    {
        // At the calendar's end the status line says why the span did not move.
        f.reset();
        f = std::make_unique<WindowsFixture>();
        f->clock.set(QDate(9999, 12, 10));
        chart = f->openChartWindow(QStringLiteral("山田太郎"), QDate(1981, 10, 9));
        QVERIFY(chart);
        click(control<QPushButton>(chart, "Command1_3"));
        QCOMPARE(caption("Label5"), spanLimitText());
        QScreen *screen = QGuiApplication::screens().at(1);
        chart->move(screen->geometry().topLeft() + QPoint(20, 20));
        QTRY_COMPARE(picture()->image().devicePixelRatio(), 2.0);
        QCOMPARE(picture()->image(), chartAt(2.0));
        QCOMPARE(caption("Label5"), spanLimitText());
    }
};

int main(int argc, char **argv)
{
    // Two screens side by side, of device pixel ratio 1 and 2 (192 dpi on a base of 96).
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({ "screens": [
        { "name": "one", "x": 0, "y": 0, "width": 800, "height": 800,
          "logicalDpi": 96, "logicalBaseDpi": 96 },
        { "name": "two", "x": 800, "y": 0, "width": 1600, "height": 1600,
          "logicalDpi": 192, "logicalBaseDpi": 96 } ] })");
    file.close();
    // Named from its own folder: the platform's options are split at colons, a drive's too.
    const QString before = QDir::currentPath();
    if (!QDir::setCurrent(dir.path()))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json");
    QApplication app(argc, argv);
    QDir::setCurrent(before);                // the platform has read it
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN does
    TestScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
