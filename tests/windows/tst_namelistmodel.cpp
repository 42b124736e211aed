// The name box's list model: its own look for a text must find what Qt's does.
#include "windows/NameListModel.h"

#include <QStringListModel>
#include <QTest>

class TestNameListModel : public QObject
{
    Q_OBJECT

private slots:
    void matchFindsWhatQtsMatchFinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("flags");
        const int fixed = Qt::MatchFixedString;
        const int cased = Qt::MatchFixedString | Qt::MatchCaseSensitive;
        const int wrapping = Qt::MatchFixedString | Qt::MatchWrap;
        QTest::newRow("first of two") << "ann" << 0 << 1 << fixed;
        QTest::newRow("all, in any case") << "ann" << 0 << -1 << fixed;
        QTest::newRow("all, case counts") << "Ann" << 0 << -1 << cased;
        QTest::newRow("from a later row") << "ann" << 2 << -1 << fixed;
        QTest::newRow("from a later row, round to the start") << "ann" << 4 << -1 << wrapping;
        QTest::newRow("two hits at most, round") << "ANN" << 3 << 2 << wrapping;
        QTest::newRow("the empty name") << "" << 0 << -1 << fixed;
        QTest::newRow("none") << "Annabel" << 0 << -1 << fixed;
        QTest::newRow("a part only") << "An" << 0 << -1 << fixed;
        QTest::newRow("full-width letters") << QStringLiteral("ａｎｎ") << 0 << -1 << fixed;
        // Left to Qt's own look.
        QTest::newRow("starting with") << "An" << 0 << -1 << int(Qt::MatchStartsWith);
        QTest::newRow("containing") << "nn" << 1 << -1 << int(Qt::MatchContains | Qt::MatchWrap);
    }
    void matchFindsWhatQtsMatchFinds()
    {
        QFETCH(QString, text);
        QFETCH(int, startRow);
        QFETCH(int, hits);
        QFETCH(int, flags);
        const QStringList names = {"Ann",     "Bob", "ann", "", QStringLiteral("ＡＮＮ"),
                                   "ANN Lee", "ANN", "Bob", ""};
        NameListModel ours;
        ours.setNames(names);
        QStringListModel qts(names);
        const auto rows = [](const QModelIndexList &found) {
            QList<int> list;
            for (const QModelIndex &index : found)
                list << index.row();
            return list;
        };
        QCOMPARE(rows(ours.match(ours.index(startRow), Qt::DisplayRole, text, hits,
                                 Qt::MatchFlags(flags))),
                 rows(qts.match(qts.index(startRow), Qt::DisplayRole, text, hits,
                                Qt::MatchFlags(flags))));
    }
};

QTEST_GUILESS_MAIN(TestNameListModel)
#include "tst_namelistmodel.moc"
