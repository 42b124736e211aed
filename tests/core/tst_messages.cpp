#include "core/Messages.h"

#include <QTest>

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void writeFailures_data();
    void writeFailures();
};

void TestMessages::table_data()
{
    QTest::addColumn<MessageId>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<MessageIcon>("icon");

    const auto warning = MessageIcon::Warning;
    const auto information = MessageIcon::Information;
    QTest::newRow("display, future date") << MessageId::DisplayFutureDate << ""
                                          << "日付が無効です。"
                                          << "表示エラー" << warning;
    QTest::newRow("display, invalid date") << MessageId::DisplayInvalidDate << ""
                                           << "無効な日付が指定されています。"
                                           << "入力ミス" << warning;
    QTest::newRow("register, no name") << MessageId::RegisterNoName << ""
                                       << "名前が入力されていません。"
                                       << "登録エラー" << warning;
    QTest::newRow("register, future date") << MessageId::RegisterFutureDate << ""
                                           << "日付が無効です。"
                                           << "登録エラー" << warning;
    QTest::newRow("register, added") << MessageId::RegisterAdded << "山田 太郎"
                                     << "山田 太郎さんのデータを新たに登録しました。"
                                     << "新規登録完了" << information;
    QTest::newRow("register, updated") << MessageId::RegisterUpdated << "Anna"
                                       << "Annaさんの生年月日データを変更しました。"
                                       << "更新完了" << information;
    QTest::newRow("register, name kept as typed") << MessageId::RegisterAdded << " a "
                                                  << " a さんのデータを新たに登録しました。"
                                                  << "新規登録完了" << information;
    QTest::newRow("register, invalid data") << MessageId::RegisterInvalidData << ""
                                            << "データが無効です。"
                                            << "登録エラー" << warning;
    QTest::newRow("jump, invalid date") << MessageId::JumpInvalidDate << ""
                                        << "無効な日付が指定されています。"
                                        << "入力ミス" << warning;
    QTest::newRow("save failed") << MessageId::SaveFailed << ""
                                 << "画像を保存できませんでした。"
                                 << "保存エラー" << warning;
    QTest::newRow("print failed") << MessageId::PrintFailed << ""
                                  << "印刷できませんでした。"
                                  << "印刷エラー" << warning;
    QTest::newRow("export failed") << MessageId::ExportFailed << ""
                                   << "要注意日を書き出せませんでした。"
                                   << "保存エラー" << warning;
    QTest::newRow("name ignored by a warning") << MessageId::RegisterNoName << "x"
                                               << "名前が入力されていません。"
                                               << "登録エラー" << warning;
}

void TestMessages::table()
{
    QFETCH(MessageId, id);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(MessageIcon, icon);
    const Message shown = message(id, name);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.icon, icon);
}

// The file and the reason go under the text, a line each, whatever they hold.
void TestMessages::writeFailures_data()
{
    QTest::addColumn<MessageId>("id");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("save") << MessageId::SaveFailed << "/tmp/a.png"
                          << "画像を保存できませんでした。\n/tmp/a.png\nNo space left on device"
                          << "保存エラー";
    QTest::newRow("print into a PDF")
        << MessageId::PrintFailed << "/tmp/a.pdf"
        << "印刷できませんでした。\n/tmp/a.pdf\nNo space left on device"
        << "印刷エラー";
    QTest::newRow("export, a name with a line break")
        << MessageId::ExportFailed << "/tmp/a\nb.ics"
        << "要注意日を書き出せませんでした。\n/tmp/a\nb.ics\nNo space left on device"
        << "保存エラー";
}

void TestMessages::writeFailures()
{
    QFETCH(MessageId, id);
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, title);
    const Message shown = writeFailure(id, file, QStringLiteral("No space left on device"));
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.icon, MessageIcon::Warning);
}

QTEST_APPLESS_MAIN(TestMessages)
#include "tst_messages.moc"
