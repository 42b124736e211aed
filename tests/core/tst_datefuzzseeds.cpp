#include "fuzz/DateFuzzCheck.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The fuzzer's seeds and the inputs it found, under the fuzzer's own checks.
class TestDateFuzzSeeds : public QObject
{
    Q_OBJECT

private slots:
    void seed_data();
    void seed();
};

void TestDateFuzzSeeds::seed_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(BIORHYTHM_FUZZ_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(corpus.path()));
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << corpus.filePath(file);
}

void TestDateFuzzSeeds::seed()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    const QString failure =
        checkDateInput(reinterpret_cast<const std::uint8_t *>(input.constData()), input.size());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_APPLESS_MAIN(TestDateFuzzSeeds)
#include "tst_datefuzzseeds.moc"
