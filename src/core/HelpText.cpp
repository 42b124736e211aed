#include "core/HelpText.h"

#include "core/Messages.h"

namespace {

const QString name = QStringLiteral("（名前）");
const QString fileAndReason = QStringLiteral("（ファイル）（理由）");

QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

QString messageTable()
{
    QString rows;
    for (const HelpText::MessageRow &row : HelpText::messages()) {
        rows +=
            QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                .arg(row.title.isEmpty() ? QStringLiteral("（ボックスなし）") : escaped(row.title),
                     escaped(row.text), escaped(row.meaning));
    }
    return QStringLiteral("<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\">\n"
                          "<tr><th>タイトル</th><th>メッセージ</th><th>意味</th></tr>\n") +
           rows + QStringLiteral("</table>\n");
}

// Where a portable copy keeps its people.
QString portableNote()
{
#ifdef Q_OS_WIN
    return QStringLiteral("<p>biorhythm.exe と同じフォルダーに HTL2DB.ini があると、一覧はその"
                          "ファイルに保存されます。USB メモリーなどでプログラムを持ち歩くときは、"
                          "そこに HTL2DB.ini（空のファイルでもかまいません）を置きます。</p>\n");
#else
    return QString();
#endif
}

} // namespace

namespace HelpText {

QList<MessageRow> messages()
{
    const auto row = [](MessageId id, const QString &meaning, const QString &varying = {}) {
        const Message shown = message(id, name);
        return MessageRow{shown.title, shown.text + varying, meaning};
    };
    return {
        row(MessageId::DisplayInvalidDate,
            QStringLiteral("「表示」か「ジャンプ」: 日付の欄が空か、数になっていないか、日付が"
                           "100年から9999年の外にあります。")),
        row(MessageId::DisplayFutureDate, QStringLiteral("「表示」: 生年月日が今日より後です。")),
        row(MessageId::RegisterNoName,
            QStringLiteral("「データベース登録/更新」: お名前の欄が空です。")),
        row(MessageId::RegisterFutureDate,
            QStringLiteral("「データベース登録/更新」: 生年月日が今日より後です。")),
        row(MessageId::RegisterInvalidData,
            QStringLiteral("「データベース登録/更新」: 日付が読めないか、人を保存できませんでした"
                           "（設定ファイルに書き込めない、別に起動したこのプログラムがファイルを"
                           "ロックしている、名前を入力したとおりに保存できない）。")),
        row(MessageId::RegisterAdded, QStringLiteral("新しい人を登録しました。")),
        row(MessageId::RegisterUpdated,
            QStringLiteral("一覧から選んだ人の生年月日を変更しました。")),
        row(MessageId::SaveFailed,
            QStringLiteral(
                "グラフの「画像として保存…」: ファイルに書き込めませんでした（ディスクが"
                "いっぱい、書き込めないフォルダー、読み取り専用のファイル、読む側のいない"
                "パイプ）。理由は3行目にあります。元からあったファイルはそのまま残り"
                "ます。"),
            fileAndReason),
        row(MessageId::PrintFailed,
            QStringLiteral("グラフの「印刷…」: 印刷できなかったか、印刷先の PDF ファイルに"
                           "書き込めませんでした。"),
            fileAndReason),
        row(MessageId::ExportFailed,
            QStringLiteral("グラフの「要注意日を書き出す…」: カレンダーのファイルに書き込め"
                           "ませんでした。元からあったファイルはそのまま残ります。"),
            fileAndReason),
        MessageRow{
            QStringLiteral("画像として保存"), replaceQuestion(QStringLiteral("（ファイル）")),
            QStringLiteral("「画像として保存…」で .png や .svg を付けずに入力した名前に、選んだ"
                           "種類の拡張子を付けると、その名前のファイルがすでにあります。")},
        MessageRow{
            QString(), spanLimitText(),
            QStringLiteral("グラフの下の行: 「<<」「<」「>」「>>」「ジャンプ」や要注意日への移動"
                           "で、100年より前か9999年より後の日を表示することになります。グラフは"
                           "表示していた40日のままです。")},
    };
}

QString help(const ProgramInfo &program)
{
    return QStringLiteral(
               "<h2>バイオリズムのヘルプ</h2>\n"
               "<h3>初期設定のウィンドウ「バイオリズム [初期設定]」</h3>\n"
               "<ul>\n"
               "<li>「お名前」の一覧から人を選ぶと、一覧を離れたときに、その人の生年月日が"
               "「西暦」「月」「日」の欄に入ります。一覧にない名前と生年月日を入力することも"
               "できます。</li>\n"
               "<li>年は西暦のほか、S56 や H1 のように和暦の頭文字と年でも入力できます。日付の欄は"
               "入力メソッドが切れるので、昭和56 のような年号は貼り付けます。</li>\n"
               "<li>月の日数を超えた日や12を超えた月は、次の月や年へ繰り越します。1985/2/30 は"
               "1985年3月2日、2027/14/2 は2028年2月2日になります。</li>\n"
               "<li>「データベース登録/更新」: 新しい人を登録します。一覧から選んだ人なら、その"
               "生年月日を変更します。登録した人は一覧で選ばれたままになり、欄には登録した"
               "生年月日が入ります。続けて「表示」を押すとその人のグラフを開き、もう一度"
               "「データベース登録/更新」を押すとその人の生年月日を変更します。</li>\n"
               "<li>「表示」か Enter: 欄の名前と生年月日のグラフを開きます。登録していない人でも"
               "表示できます。</li>\n"
               "<li>Tab、Shift+Tab: 欄とボタンの間を移ります。Esc は何もしません。</li>\n"
               "<li>F1: このヘルプを開きます。</li>\n"
               "</ul>\n"
               "<h3>グラフのウィンドウ「バイオリズム for Hartlume Ver.2.0」</h3>\n"
               "<p>身体（23日）・感情（28日）・知性（33日）の周期を、40日分描きます。</p>\n"
               "<ul>\n"
               "<li>「&lt;&lt;」「&lt;」「&gt;」「&gt;&gt;」: 表示する40日を38日前、5日前、5日後、"
               "38日後へ動かします。</li>\n"
               "<li>「ジャンプ」: 日付を指定して、その日を中心にした40日へ動きます。</li>\n"
               "<li>「人の変更」: 初期設定のウィンドウに戻ります。</li>\n"
               "<li>「終了」: プログラムを終了します。ウィンドウを開いたすぐ後は Enter でも終了"
               "します。Esc は何もしません。</li>\n"
               "<li>グラフの上にマウスを置くと、その日の日付と曜日、生まれてからの日数、各周期の"
               "値（%）と上昇・下降が出ます。周期が 0 になるか 0 をまたぐ日は要注意日です。</li>\n"
               "<li>グラフを右クリック、またはメニューキーか Shift+F10: グラフのメニューを開き"
               "ます。</li>\n"
               "<li>← →: グラフにフォーカスがあるとき、日のカーソルを動かし、その日の値を横に"
               "出します。Home、End: 最初の日、最後の日へ。</li>\n"
               "<li>Ctrl+→、Ctrl+←: 次の要注意日、前の要注意日へカーソルを動かします（カーソルが"
               "なければ今日から）。表示している40日の外なら、その日を中心にした40日へ動き"
               "ます。</li>\n"
               "<li>Ctrl+S: 画像として保存、Ctrl+P: 印刷、Ctrl+C: コピー、F1: このヘルプ。"
               "</li>\n"
               "</ul>\n"
               "<p>グラフのメニュー:</p>\n"
               "<ul>\n"
               "<li>画像として保存(S)…: 見出しの3行と凡例の付いたグラフを PNG か SVG のファイルに"
               "保存します。誰の、どの日のグラフかがファイルでわかります。</li>\n"
               "<li>印刷(P)…: 同じものを横向きの用紙に印刷します。</li>\n"
               "<li>コピー(C): 同じ画像をクリップボードにコピーします。画面の表示倍率が 200% なら、"
               "PNG のファイルとコピーは2倍の画素（1234 × 434）で、文書には画面と同じ大きさで"
               "くっきりと入ります。</li>\n"
               "<li>次の要注意日へ(N)、前の要注意日へ(B): Ctrl+→、Ctrl+← と同じです。</li>\n"
               "<li>要注意日を書き出す(E)…: これから1年の要注意日をカレンダーのファイル"
               "（iCalendar、.ics）に書き出します。ファイルの種類で「iCalendar ファイル、9:00 に"
               "通知」を選ぶと、各要注意日の9時に通知が出ます（Thunderbird、GNOME カレンダー。"
               "Google カレンダーは読み込み時に独自の通知を設定します）。</li>\n"
               "<li>ヘルプ(H): このヘルプ。バージョン情報(A): バージョン、ライセンス、人の一覧の"
               "ファイル。</li>\n"
               "</ul>\n"
               "<h3>ジャンプのダイアログ「ジャンプ」</h3>\n"
               "<ul>\n"
               "<li>表示したい40日の中心の日付を、日から入力します。最初は「日」の欄に"
               "フォーカスがあり、Tab で「月」、「年」の順に移ります。月の日数を超えた日は"
               "初期設定のウィンドウと同じく繰り越します。</li>\n"
               "<li>「ジャンプ」か Enter: その日を中心にした40日へ動きます。生年月日より前の日付"
               "でもかまいません。</li>\n"
               "<li>「中止」か Esc: グラフはそのままです。</li>\n"
               "<li>F1: このヘルプを開きます。</li>\n"
               "</ul>\n"
               "<h3>メッセージの意味</h3>\n") +
           messageTable() +
           QStringLiteral("<h3>人の一覧の保存場所</h3>\n"
                          "<p>登録した人は、次のファイルに保存されています。</p>\n"
                          "<p><code>%1</code></p>\n"
                          "<p>バックアップするには、このファイルをコピーします。別のコンピューター"
                          "へ移すには、そちらの同じ場所にコピーします。<code>biorhythm --settings "
                          "ファイル</code> で起動すると、一覧をそのファイルに保存します。</p>\n")
               .arg(program.registerFile.toHtmlEscaped()) +
           portableNote();
}

QString about(const ProgramInfo &program)
{
    return QStringLiteral("<h2>バイオリズム</h2>\n"
                          "<p>バージョン %1</p>\n"
                          "<p>人の一覧のファイル: <code>%2</code></p>\n"
                          "<h3>ライセンス</h3>\n"
                          "<pre>%3</pre>\n")
        .arg(program.version.toHtmlEscaped(), program.registerFile.toHtmlEscaped(),
             program.licence.toHtmlEscaped());
}

} // namespace HelpText
