// How the set-up window's list shows a stored name.

#include "windows/ListedName.h"

#include <QTest>

class TestListedName : public QObject
{
    Q_OBJECT

private slots:
    // A name longer than the list shows is cut at a whole character and marked with "…".
    void longNamesAreListedCutShort_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("listed");
        const QString full(ListedName::maxLength, u'a');
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("ordinary") << QStringLiteral("山田太郎") << QStringLiteral("山田太郎");
        QTest::newRow("just short enough") << full << full;
        QTest::newRow("one character more") << full + u'b' << full + ellipsis;
        QTest::newRow("8 MB") << QString(8 * 1024 * 1024, u'x')
                              << QString(ListedName::maxLength, u'x') + ellipsis;
        const QString emoji = QStringLiteral("😀"); // two code units
        QTest::newRow("surrogate pair across the cut")
            << full.first(ListedName::maxLength - 1) + emoji + u'z'
            << full.first(ListedName::maxLength - 1) + ellipsis;
        QTest::newRow("accent across the cut")
            << full.first(ListedName::maxLength - 1) + QStringLiteral("e\u0301") + u'z'
            << full.first(ListedName::maxLength - 1) + ellipsis;
        QTest::newRow("one character longer than the cut")
            << u'e' + QString(ListedName::maxLength + 40, QChar(0x0301))
            << u'e' + QString(ListedName::maxLength - 1, QChar(0x0301)) + ellipsis;
    }
    void longNamesAreListedCutShort()
    {
        QFETCH(QString, name);
        QFETCH(QString, listed);
        QCOMPARE(ListedName::of(name), listed);
    }
};

QTEST_GUILESS_MAIN(TestListedName)
#include "tst_listedname.moc"
