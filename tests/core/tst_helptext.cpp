// The help's text: every message the program shows, with what it means, as the README's
// table lists them; where the people are stored; the version information.
#include "core/HelpText.h"
#include "core/Messages.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

Q_DECLARE_METATYPE(MessageId)

namespace {

// The README's table of messages, a title and a text each.
QList<std::pair<QString, QString>> readmeMessages()
{
    QFile readme(QStringLiteral(BIORHYTHM_README));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("### What the message boxes mean"));
    const qsizetype end = text.indexOf(QStringLiteral("\n### "), start + 1);
    QList<std::pair<QString, QString>> rows;
    for (const QString &line : text.mid(start, end - start).split(u'\n')) {
        const QStringList cells = line.split(u'|');
        if (cells.size() < 4 || cells.at(1).trimmed() == u"title" || line.startsWith(u"|---"))
            continue;
        rows.append({cells.at(1).trimmed(), cells.at(2).trimmed()});
    }
    return rows;
}

// A message's first sentence, which the README and the help write alike.
QString firstSentence(const QString &text)
{
    const qsizetype stop = text.indexOf(u'。');
    return stop < 0 ? text : text.left(stop + 1);
}

bool listed(const QList<HelpText::MessageRow> &rows, const QString &title, const QString &text)
{
    for (const HelpText::MessageRow &row : rows) {
        if ((row.title == title || title.startsWith(u'(')) &&
            firstSentence(row.text) == firstSentence(text))
            return true;
    }
    return false;
}

} // namespace

class TestHelpText : public QObject
{
    Q_OBJECT

private slots:
    void everyMessageIsExplained_data()
    {
        QTest::addColumn<MessageId>("id");
        for (int id = 0; id <= int(MessageId::ExportFailed); ++id)
            QTest::addRow("%d", id) << MessageId(id);
    }
    void everyMessageIsExplained()
    {
        QFETCH(MessageId, id);
        const Message shown = message(id, QStringLiteral("（名前）"));
        QVERIFY2(listed(HelpText::messages(), shown.title, shown.text), qPrintable(shown.text));
        const QString help = HelpText::help({});
        QVERIFY(help.contains(shown.title.toHtmlEscaped()));
        QVERIFY(help.contains(firstSentence(shown.text).toHtmlEscaped()));
    }

    // The help's table and the README's list the same messages.
    void theReadmeListsTheSameMessages()
    {
        const QList<std::pair<QString, QString>> readme = readmeMessages();
        QVERIFY(readme.size() > 10);
        const QList<HelpText::MessageRow> help = HelpText::messages();
        for (const auto &[title, text] : readme)
            QVERIFY2(listed(help, title, text), qPrintable(title + u' ' + text));
        for (const HelpText::MessageRow &row : help) {
            bool inReadme = false;
            for (const auto &[title, text] : readme)
                inReadme = inReadme || ((title == row.title || title.startsWith(u'(')) &&
                                        firstSentence(text) == firstSentence(row.text));
            QVERIFY2(inReadme, qPrintable(row.title + u' ' + row.text));
        }
    }

    void theHelpNamesTheRegisterFile()
    {
        const QString help = HelpText::help({{}, {}, QStringLiteral("/home/a&b/<HTL2DB>.conf")});
        QVERIFY(help.contains(QStringLiteral("<code>/home/a&amp;b/&lt;HTL2DB&gt;.conf</code>")));
    }

    void theVersionInformation()
    {
        const QString about = HelpText::about({QStringLiteral("2.0.0"),
                                               QStringLiteral("MIT License\n\n\"AS IS\" <x>"),
                                               QStringLiteral("/home/a/.config/HTL2DB.conf")});
        QVERIFY(about.contains(QStringLiteral("バージョン 2.0.0")));
        QVERIFY(about.contains(
            QStringLiteral("<pre>MIT License\n\n&quot;AS IS&quot; &lt;x&gt;</pre>")));
        QVERIFY(about.contains(QStringLiteral("/home/a/.config/HTL2DB.conf")));
    }
};

QTEST_APPLESS_MAIN(TestHelpText)
#include "tst_helptext.moc"
