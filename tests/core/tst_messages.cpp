#include "core/Messages.h"

#include <QTest>

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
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

QTEST_APPLESS_MAIN(TestMessages)
#include "tst_messages.moc"
