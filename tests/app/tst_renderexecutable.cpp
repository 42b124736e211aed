#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The built program itself, as a user runs it: no display, and nothing but the
// command's own output.
class TestRenderExecutable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        m_process.setProcessEnvironment(environment);
    }

    void rendersAChart()
    {
        const QString file = m_dir.filePath(QStringLiteral("chart.png"));
        m_process.start(QStringLiteral(BIORHYTHM_EXECUTABLE),
                        {"--render", file, "--name", "山田", "--born", "1981-10-09", "--date",
                         "1998-12-29", "--scale", "2"});
        QVERIFY(m_process.waitForFinished(30000));
        QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(m_process.readAllStandardError()), QString());
        const QStringList out =
            QString::fromUtf8(m_process.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(out.size(), 4); // three lines, each ended
        QVERIFY(out.at(0).startsWith(QStringLiteral("1998年12月10日～1月17日の 山田 ")));
        QVERIFY(out.at(1).startsWith(QStringLiteral("1981年10月9日生まれ。現在 ")));
        QVERIFY(out.at(2).startsWith(QStringLiteral("今日は")));
        QCOMPARE(QImageReader(file).size(), QSize(1234, 322));
    }

    void refusesABirthDateThatIsNoDate()
    {
        const QString file = m_dir.filePath(QStringLiteral("refused.png"));
        m_process.start(QStringLiteral(BIORHYTHM_EXECUTABLE),
                        {"--render", file, "--name", "x", "--born", "1981-02-29"});
        QVERIFY(m_process.waitForFinished(30000));
        QCOMPARE(m_process.exitCode(), 2);
        QVERIFY(m_process.readAllStandardOutput().isEmpty());
        const QString err = QString::fromUtf8(m_process.readAllStandardError());
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        QVERIFY2(err.startsWith(QStringLiteral("biorhythm: ")) &&
                     err.contains(QStringLiteral("1981-02-29")),
                 qPrintable(err));
        QVERIFY(!QFile::exists(file));
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

QTEST_GUILESS_MAIN(TestRenderExecutable)
#include "tst_renderexecutable.moc"
