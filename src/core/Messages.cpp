#include "core/Messages.h"

Message message(MessageId id, const QString &name)
{
    switch (id) {
    case MessageId::DisplayFutureDate:
        return {QStringLiteral("日付が無効です。"), QStringLiteral("表示エラー")};
    case MessageId::DisplayInvalidDate:
        return {QStringLiteral("無効な日付が指定されています。"), QStringLiteral("入力ミス")};
    case MessageId::RegisterNoName:
        return {QStringLiteral("名前が入力されていません。"), QStringLiteral("登録エラー")};
    case MessageId::RegisterFutureDate:
        return {QStringLiteral("日付が無効です。"), QStringLiteral("登録エラー")};
    case MessageId::RegisterAdded:
        return {name + QStringLiteral("さんのデータを新たに登録しました。"),
                QStringLiteral("新規登録完了"), MessageIcon::Information};
    case MessageId::RegisterUpdated:
        return {name + QStringLiteral("さんの生年月日データを変更しました。"),
                QStringLiteral("更新完了"), MessageIcon::Information};
    case MessageId::RegisterInvalidData:
        return {QStringLiteral("データが無効です。"), QStringLiteral("登録エラー")};
    case MessageId::JumpInvalidDate:
        return {QStringLiteral("無効な日付が指定されています。"), QStringLiteral("入力ミス")};
    case MessageId::SaveFailed:
        return {QStringLiteral("画像を保存できませんでした。"), QStringLiteral("保存エラー")};
    case MessageId::PrintFailed:
        return {QStringLiteral("印刷できませんでした。"), QStringLiteral("印刷エラー")};
    case MessageId::ExportFailed:
        return {QStringLiteral("要注意日を書き出せませんでした。"), QStringLiteral("保存エラー")};
    }
    Q_UNREACHABLE();
    return {};
}

Message writeFailure(MessageId id, const QString &file, const QString &reason)
{
    Message failure = message(id);
    failure.text += u'\n' + file + u'\n' + reason;
    return failure;
}

QString causeText(Platform::Cause cause, const QString &systemText)
{
    switch (cause) {
    case Platform::Cause::NoSpace:
        return QStringLiteral("ディスクに空きがありません。");
    case Platform::Cause::NoPermission:
        return QStringLiteral("書き込む権限がありません。");
    case Platform::Cause::ReadOnly:
        return QStringLiteral("読み取り専用のファイルまたはディスクです。");
    case Platform::Cause::NoFolder:
        return QStringLiteral("保存先のフォルダーがありません。");
    case Platform::Cause::NoReader:
        return QStringLiteral("パイプから読み取るプログラムがありません。");
    case Platform::Cause::LinkLoop:
        return QStringLiteral("シンボリックリンクが循環しています。");
    case Platform::Cause::NameTooLong:
        return QStringLiteral("ファイル名が長すぎます。");
    case Platform::Cause::NotAFile:
        return QStringLiteral("ファイルではありません。");
    case Platform::Cause::Other:
        break;
    }
    return systemText;
}

QString replaceQuestion(const QString &fileName)
{
    return QStringLiteral("%1 は既にあります。\n置き換えますか？").arg(fileName);
}

QString spanLimitText()
{
    return QStringLiteral("これ以上移動できません。");
}
