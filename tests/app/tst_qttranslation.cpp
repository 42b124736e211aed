#include "app/QtTranslation.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// Qt's own texts in Japanese once the start-up has installed the translation, under the
// tests' C locale too.
class TestQtTranslation : public QObject
{
    Q_OBJECT

private slots:
    void aLineEditsMenuIsJapanese()
    {
        QVERIFY2(QtTranslation::install(*qApp), "qtbase_ja is not installed");
        QLineEdit field;
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
        QVERIFY2(texts.contains(QStringLiteral("元に戻す(&U)")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("貼り付け(&P)")), qPrintable(texts.join(u'|')));
    }
};

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
