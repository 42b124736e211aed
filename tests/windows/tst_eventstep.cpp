// The chart window's pass through the pending events: what a handler run in it asks to
// be deleted goes only once the pass has returned.
#include "windows/EventStep.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs `action` as a handler of a later pass through the events.
void queue(std::function<void()> action)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action),
                              Qt::QueuedConnection);
}

// What a modal dialog or message box does: waits in an event loop of its own, which
// carries out the deletions asked for by the handlers that run in it.
void waitInNestedLoop(std::function<void()> whileWaiting)
{
    QEventLoop loop;
    queue(std::move(whileWaiting));
    // Quits two passes on, after what the first one asked for.
    queue([&loop] { queue([&loop] { loop.quit(); }); });
    loop.exec();
}

void deletePostponed()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestEventStep : public QObject
{
    Q_OBJECT

private slots:
    void runsTheWaitingHandlers()
    {
        int ran = 0;
        queue([&] { ++ran; });
        queue([&] { ++ran; });
        EventStep::processPendingEvents();
        QCOMPARE(ran, 2);
    }

    void deletionAskedForInTheStepWaitsUntilItHasReturned_data()
    {
        QTest::addColumn<int>("depth"); // steps inside one another
        QTest::newRow("no step: deleted in the nested loop") << 0;
        QTest::newRow("one step") << 1;
        QTest::newRow("a step inside the step") << 2;
    }
    void deletionAskedForInTheStepWaitsUntilItHasReturned()
    {
        QFETCH(int, depth);
        QPointer<QObject> doomed = new QObject;
        bool aliveAfterNestedLoop = false;
        const auto handler = [&] {
            waitInNestedLoop([&] { doomed->deleteLater(); });
            aliveAfterNestedLoop = !doomed.isNull();
        };
        std::function<void(int)> step = [&](int level) {
            if (level > depth)
                return handler();
            queue([&, level] { step(level + 1); });
            EventStep::processPendingEvents();
        };
        step(1);
        QCOMPARE(aliveAfterNestedLoop, depth > 0);
        QCOMPARE(doomed.isNull(), depth == 0);
        deletePostponed();
        QVERIFY(!doomed);
    }

    void objectDestroyedWhileHeldIsLeftAlone()
    {
        auto *doomed = new QObject;
        int destructions = 0;
        connect(doomed, &QObject::destroyed, [&] { ++destructions; });
        queue([&] {
            waitInNestedLoop([&] { doomed->deleteLater(); });
            delete doomed;
        });
        EventStep::processPendingEvents();
        deletePostponed(); // nothing left to delete, and nothing touched
        QCOMPARE(destructions, 1);
    }
};

QTEST_GUILESS_MAIN(TestEventStep)
#include "tst_eventstep.moc"
