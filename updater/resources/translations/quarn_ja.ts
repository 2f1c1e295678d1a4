<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>texts</name>
    <message>
        <source>Quarn Updater</source>
        <translation>Quarn アップデーター</translation>
    </message>
    <message>
        <source>Switch Quarn to D/L mode and connect it to your computer.</source>
        <translation>Quarn を D/L モードに切り替えて、コンピューターに接続してください。</translation>
    </message>
    <message>
        <source>Quarn connected!</source>
        <translation>Quarn が接続されました！</translation>
    </message>
    <message>
        <source>Update Quarn Now!</source>
        <translation>今すぐ更新！</translation>
    </message>
    <message>
        <source>Download not started.</source>
        <translation>ダウンロードは開始されていません。</translation>
    </message>
    <message>
        <source>Update not started.</source>
        <translation>更新は開始されていません。</translation>
    </message>
    <message>
        <source>Downloading updates from the Internet...</source>
        <translation>インターネットから更新をダウンロードしています...</translation>
    </message>
    <message>
        <source>Download complete!</source>
        <translation>ダウンロード完了！</translation>
    </message>
    <message>
        <source>Updating your Quarn with latest updates...</source>
        <translation>Quarn を最新の状態に更新しています...</translation>
    </message>
    <message>
        <source>Update complete!</source>
        <translation>更新完了！</translation>
    </message>
    <message>
        <source>Quarn successfully updated!</source>
        <translation>Quarn の更新に成功しました！</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>完了！</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Reading the update file...</source>
        <translation>更新ファイルを読み込んでいます...</translation>
    </message>
    <message>
        <source>Update file read!</source>
        <translation>更新ファイルを読み込みました！</translation>
    </message>
    <message>
        <source>The update file could not be used; nothing was written to the Quarn.</source>
        <translation>更新ファイルを使用できませんでした。Quarn には何も書き込まれていません。</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was saved.</source>
        <translation>更新をダウンロードできませんでした。何も保存されていません。</translation>
    </message>
    <message>
        <source>The update does not have the SHA-256 digest given with --sha256, so it was not used.</source>
        <translation>更新の SHA-256 ダイジェストが --sha256 で指定された値と一致しないため、使用しませんでした。</translation>
    </message>
    <message>
        <source>Update failed.</source>
        <translation>更新に失敗しました。</translation>
    </message>
    <message>
        <source>The download could not be started. Try again.</source>
        <translation>ダウンロードを開始できませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>The update could not be started. Try again.</source>
        <translation>更新を開始できませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>The Quarn is being updated. Please wait until the update is complete: closing now could leave the Quarn unusable.</source>
        <translation>Quarn を更新中です。更新が完了するまでお待ちください。今閉じると Quarn が使えなくなるおそれがあります。</translation>
    </message>
    <message>
        <source>The Quarn is being written: the program will end as soon as the update is complete.</source>
        <translation>Quarn に書き込み中です。更新が完了するとすぐにプログラムは終了します。</translation>
    </message>
    <message>
        <source>Writing an update into the Quarn. Switching off now could leave it unusable.</source>
        <translation>Quarn に更新を書き込んでいます。今電源を切ると使えなくなるおそれがあります。</translation>
    </message>
    <message>
        <source>Quarn Updater cannot start: Windows did not register the messages its window needs.</source>
        <translation>Quarn アップデーターを起動できません。ウィンドウに必要なメッセージを Windows が登録しませんでした。</translation>
    </message>
    <message>
        <source>The last update of the Quarn went on after its window had gone, and ended at %1 (UTC): %2</source>
        <translation>前回の Quarn の更新は、ウィンドウがなくなった後も続き、%1 (UTC) に終了しました: %2</translation>
    </message>
    <message>
        <source>The Quarn is connected but this user may not open it. Install the udev rule 70-quarn.rules (cmake --install, or copy it to /etc/udev/rules.d/ and replug the Quarn).</source>
        <translation>Quarn は接続されていますが、このユーザーには開く権限がありません。udev ルール 70-quarn.rules をインストールしてください（cmake --install、または /etc/udev/rules.d/ にコピーして Quarn を接続し直す）。</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was written to the Quarn.</source>
        <translation>更新をダウンロードできませんでした。Quarn には何も書き込まれていません。</translation>
    </message>
    <message>
        <source>The Quarn was disconnected before the update could be written; nothing was written to it. Connect it in D/L mode and try again.</source>
        <translation>更新を書き込む前に Quarn が取り外されました。何も書き込まれていません。D/L モードで接続して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>no Quarn found within %1 s. %2</source>
        <translation>%1 秒以内に Quarn が見つかりませんでした。%2</translation>
    </message>
    <message>
        <source>HTTP Status Code %1</source>
        <translation>HTTP ステータスコード %1</translation>
    </message>
    <message>
        <source>The update server reported an error (HTTP Status Code 500) but gave no reason.</source>
        <translation>更新サーバーがエラーを報告しました（HTTP ステータスコード 500）が、理由は示されませんでした。</translation>
    </message>
    <message>
        <source>The download failed with network error %1.</source>
        <translation>ネットワークエラー %1 でダウンロードに失敗しました。</translation>
    </message>
    <message>
        <source>The update server did not announce the size of the update (no Content-Length), so the download was stopped.</source>
        <translation>更新サーバーが更新のサイズを通知しなかったため（Content-Length なし）、ダウンロードを中止しました。</translation>
    </message>
    <message>
        <source>The update server announced an update of %1 bytes, more than the %2 bytes that can be downloaded.</source>
        <translation>更新サーバーが %1 バイトの更新を通知しましたが、ダウンロードできるのは %2 バイトまでです。</translation>
    </message>
    <message>
        <source>There is not enough memory to download the update (%1 bytes).</source>
        <translation>更新をダウンロードするためのメモリが不足しています（%1 バイト）。</translation>
    </message>
    <message>
        <source>The update could not be protected against changes in memory, so it was not used.</source>
        <translation>メモリ上の更新を変更から保護できなかったため、更新は使用されませんでした。</translation>
    </message>
    <message>
        <source>No display could be opened, so the window cannot be shown. In a terminal, quarn-update updates a Quarn without one.</source>
        <translation>ディスプレイを開けなかったため、ウィンドウを表示できません。端末では、quarn-update でディスプレイなしに Quarn を更新できます。</translation>
    </message>
    <message>
        <source>This installation of Quarn Updater is incomplete, so it cannot update a Quarn: %1. Please reinstall Quarn Updater.</source>
        <translation>この Quarn Updater のインストールは不完全なため、Quarn を更新できません: %1。Quarn Updater をインストールし直してください。</translation>
    </message>
    <message>
        <source>The download ended early: %1 of %2 bytes arrived.</source>
        <translation>ダウンロードが途中で終了しました: %2 バイト中 %1 バイトを受信しました。</translation>
    </message>
    <message>
        <source>The update server sent more than the %1 bytes it announced, so the download was stopped.</source>
        <translation>更新サーバーが通知した %1 バイトを超えて送信したため、ダウンロードを中止しました。</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>ダウンロードはキャンセルされました。</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 second.</source>
        <translation>ダウンロードが遅すぎます: 更新サーバーから %1 秒間何も届きませんでした。</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 seconds.</source>
        <translation>ダウンロードが遅すぎます: 更新サーバーから %1 秒間何も届きませんでした。</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was not accepted, so nothing was downloaded: %1.</source>
        <translation>更新サーバーの証明書が受け入れられなかったため、何もダウンロードしませんでした: %1。</translation>
    </message>
    <message>
        <source>The answer from the update server is not HTTP: %1.</source>
        <translation>更新サーバーの応答が HTTP ではありません: %1。</translation>
    </message>
    <message>
        <source>The proxy refused to connect to the update server (it answered %1).</source>
        <translation>プロキシが更新サーバーへの接続を拒否しました（応答 %1）。</translation>
    </message>
    <message>
        <source>The system&apos;s certificate store (%1) is missing, so the https:// update server cannot be checked and nothing was downloaded. Install the ca-certificates package.</source>
        <translation>システムの証明書ストア（%1）がないため、https:// の更新サーバーを確認できず、何もダウンロードしませんでした。ca-certificates パッケージをインストールしてください。</translation>
    </message>
    <message>
        <source>The update carries no signature (%1), but the maker&apos;s key (UpdateKey) is set, so the update was not used.</source>
        <translation>更新に署名（%1）がありませんが、メーカーの鍵（UpdateKey）が設定されているため、更新は使用されませんでした。</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not base64, so the update was not used.</source>
        <translation>更新の署名（%1）が base64 ではないため、更新は使用されませんでした。</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not an ECDSA signature in DER form, so the update was not used.</source>
        <translation>更新の署名（%1）が DER 形式の ECDSA 署名ではないため、更新は使用されませんでした。</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) does not match the update and the maker&apos;s key (UpdateKey): the update was changed on its way, or signed with another key, so it was not used.</source>
        <translation>更新の署名（%1）が更新とメーカーの鍵（UpdateKey）に一致しません。更新が途中で変更されたか、別の鍵で署名されたため、使用されませんでした。</translation>
    </message>
    <message>
        <source>The maker&apos;s key (UpdateKey) is set, but this Windows cannot check signatures (it lacks CNG, the cryptography of Windows Vista and later), so the update was not used.</source>
        <translation>メーカーの鍵（UpdateKey）が設定されていますが、この Windows は署名を検証できません（Windows Vista 以降の暗号機能である CNG がありません）。そのため、更新は使用されませんでした。</translation>
    </message>
    <message>
        <source>The update file&apos;s signature %1 cannot be read (%2), but the maker&apos;s key (UpdateKey) is set, so the update file was not used.</source>
        <translation>更新ファイルの署名 %1 を読み取れません（%2）が、メーカーの鍵（UpdateKey）が設定されているため、更新ファイルは使用されませんでした。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn could not be opened.</source>
        <translation>更新に失敗しました: Quarn を開けませんでした。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn did not accept the update.</source>
        <translation>更新に失敗しました: Quarn が更新を受け付けませんでした。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn took only part of the update.</source>
        <translation>更新に失敗しました: Quarn は更新の一部しか受け取りませんでした。</translation>
    </message>
    <message>
        <source>Update failed: the downloaded update is too short.</source>
        <translation>更新に失敗しました: ダウンロードした更新が短すぎます。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn was disconnected.</source>
        <translation>更新に失敗しました: Quarn が取り外されました。</translation>
    </message>
    <message>
        <source>Update failed: no permission to write to the Quarn.</source>
        <translation>更新に失敗しました: Quarn への書き込み権限がありません。</translation>
    </message>
    <message>
        <source>Another updater is writing this Quarn. Wait until it has finished, then try again.</source>
        <translation>別の更新プログラムがこの Quarn に書き込んでいます。終了するまで待ってから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn stopped answering.</source>
        <translation>更新に失敗しました: Quarn が応答しなくなりました。</translation>
    </message>
    <message>
        <source>Update failed: the program that writes the Quarn could not be started.</source>
        <translation>更新に失敗しました: Quarn に書き込むプログラムを起動できませんでした。</translation>
    </message>
    <message>
        <source>Update failed: the program writing the Quarn ended before it could say how the write ended.</source>
        <translation>更新に失敗しました: Quarn に書き込んでいたプログラムが、書き込みの結果を伝える前に終了しました。</translation>
    </message>
    <message>
        <source>The update history %1 could not be written: %2.</source>
        <translation>更新履歴 %1 を書き込めませんでした: %2。</translation>
    </message>
    <message>
        <source>No update has been written yet: there is no history in %1.</source>
        <translation>まだ更新は書き込まれていません: %1 に履歴はありません。</translation>
    </message>
    <message>
        <source>The update history %1 cannot be read: %2.</source>
        <translation>更新履歴 %1 を読み取れません: %2。</translation>
    </message>
    <message>
        <source>Line %1 of the update history %2 cannot be read, so it was left out.</source>
        <translation>更新履歴 %2 の %1 行目を読み取れないため、省略しました。</translation>
    </message>
    <message>
        <source>%1  %2  (Quarn %3; %4 bytes, SHA-256 %5; from %6)</source>
        <translation>%1  %2  (Quarn %3、%4 バイト、SHA-256 %5、取得元 %6)</translation>
    </message>
    <message>
        <source>the update server %1</source>
        <translation>更新サーバー %1</translation>
    </message>
    <message>
        <source>the file %1</source>
        <translation>ファイル %1</translation>
    </message>
    <message>
        <source>The write went on to its end after the window or terminal that started it had gone.</source>
        <translation>書き込みを開始したウィンドウまたは端末がなくなった後も、書き込みは最後まで続きました。</translation>
    </message>
    <message>
        <source>Its signature was checked with the maker&apos;s key.</source>
        <translation>署名はメーカーの鍵で検証されました。</translation>
    </message>
    <message>
        <source>--history goes alone (or with --json): it prints the history and writes nothing</source>
        <translation>--history は単独で (または --json と) 使います: 履歴を表示するだけで、何も書き込みません</translation>
    </message>
    <message>
        <source>Several Quarns:
       quarn-update --list [--json]
       quarn-update --device ID | --all [--wait SECONDS] [--file PATH] [--sha256 HEX] [--json]

  --list          list the Quarns attached, one a line: its id, where it is, and
                  its serial where it has one
  --device ID     write only the Quarn with this id (or serial), waiting for it
  --all           wait for a Quarn, download (or read) the update once, then write
                  every Quarn attached at that moment, all at once; exit status 0
                  only when every one was written, 1 when any was not
</source>
        <translation>複数の Quarn:
       quarn-update --list [--json]
       quarn-update --device ID | --all [--wait 秒数] [--file パス] [--sha256 HEX] [--json]

  --list          接続されている Quarn を 1 行に 1 台ずつ表示します: ID、接続場所、
                  シリアル番号 (ある場合)
  --device ID     この ID (またはシリアル番号) の Quarn だけに書き込みます (接続を待ちます)
  --all           Quarn を待ち、アップデートを 1 回だけダウンロード (または読み込み) して、
                  その時点で接続されているすべての Quarn に同時に書き込みます。すべてに
                  書き込めたときだけ終了ステータス 0、そうでなければ 1
</translation>
    </message>
    <message>
        <source>--list goes alone (or with --json): it lists the Quarns attached and writes nothing</source>
        <translation>--list は単独で (または --json と) 使います: 接続されている Quarn を表示するだけで、何も書き込みません</translation>
    </message>
    <message>
        <source>--device needs the id or the serial of a Quarn, as --list shows it</source>
        <translation>--device には、--list が表示する Quarn の ID またはシリアル番号が必要です</translation>
    </message>
    <message>
        <source>--device and --all cannot be used together: --device writes one Quarn, --all every one</source>
        <translation>--device と --all は同時に使えません: --device は 1 台の Quarn に、--all はすべてに書き込みます</translation>
    </message>
    <message>
        <source>--save writes no Quarn, so it cannot be used with --device or --all</source>
        <translation>--save は Quarn に書き込まないため、--device や --all とは同時に使えません</translation>
    </message>
    <message>
        <source>No Quarn is attached.</source>
        <translation>Quarn が接続されていません。</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>シリアル番号 %1</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s. The Quarns attached are: %3.</source>
        <translation>ID またはシリアル番号が %1 の Quarn は %2 秒以内に見つかりませんでした。接続されている Quarn: %3。</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s, and no Quarn is attached.</source>
        <translation>ID またはシリアル番号が %1 の Quarn は %2 秒以内に見つからず、Quarn は 1 台も接続されていません。</translation>
    </message>
    <message>
        <source>Quarn %1: %2</source>
        <translation>Quarn %1: %2</translation>
    </message>
    <message>
        <source>%1 of %2 Quarns updated.</source>
        <translation>%2 台中 %1 台の Quarn をアップデートしました。</translation>
    </message>
    <message>
        <source>%1 Quarns are attached (%2): say which one to write with --device ID, or write them all with --all</source>
        <translation>%1 台の Quarn が接続されています (%2)。書き込む Quarn を --device ID で指定するか、--all ですべてに書き込んでください</translation>
    </message>
    <message>
        <source>Ended by %1 before the write began: nothing was written to the Quarn.</source>
        <translation>書き込みの開始前に %1 で終了しました。Quarn には何も書き込まれていません。</translation>
    </message>
    <message>
        <source>The update server redirected the download more than %1 times in a row, so it was stopped (a redirect loop).</source>
        <translation>更新サーバーがダウンロードを %1 回を超えて連続でリダイレクトしたため、中止しました（リダイレクトのループ）。</translation>
    </message>
    <message>
        <source>The update server redirected the secure (https) download to an address without https (%1), so it was stopped.</source>
        <translation>更新サーバーが安全な (https) ダウンロードを https ではないアドレス（%1）へリダイレクトしたため、中止しました。</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that is not http or https (%1), so it was stopped.</source>
        <translation>更新サーバーがダウンロードを http でも https でもないアドレス（%1）へリダイレクトしたため、中止しました。</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that cannot be read (%1), so it was stopped.</source>
        <translation>更新サーバーがダウンロードを読み取れないアドレス（%1）へリダイレクトしたため、中止しました。</translation>
    </message>
    <message>
        <source>The update server sent the update encoded (Content-Encoding: %1), not as the update itself, so the download was stopped and nothing was written.</source>
        <translation>更新サーバーが更新をそのままではなくエンコードして送信したため（Content-Encoding: %1）、ダウンロードを中止しました。何も書き込まれていません。</translation>
    </message>
    <message>
        <source>The update server announced two different sizes for the update (Content-Length %1 and %2), so the download was stopped and nothing was written.</source>
        <translation>更新サーバーが更新のサイズを 2 通り通知したため（Content-Length %1 と %2）、ダウンロードを中止しました。何も書き込まれていません。</translation>
    </message>
    <message>
        <source>The update server sent a %1 header that cannot be read (&quot;%2&quot;), so the update could not be checked and was not used.</source>
        <translation>更新サーバーが読み取れない %1 ヘッダー（「%2」）を送信したため、更新を検証できず、使用しませんでした。</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-256 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>更新が正しく届きませんでした。SHA-256 ダイジェストが更新サーバーの %1 ヘッダーの値と異なるため、使用しませんでした。</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-512 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>更新が正しく届きませんでした。SHA-512 ダイジェストが更新サーバーの %1 ヘッダーの値と異なるため、使用しませんでした。</translation>
    </message>
    <message>
        <source>The update server&apos;s %1 header gives a digest of the update in %2, which this updater cannot check, so the update was not checked against it.</source>
        <translation>更新サーバーの %1 ヘッダーには %2 による更新のダイジェストが含まれていますが、このアップデーターでは検証できないため、そのダイジェストによる検証は行っていません。</translation>
    </message>
    <message>
        <source>The update server sent a text page (%1) instead of the update, so the download was stopped and nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: sign in with a web browser, then try again.</source>
        <translation>更新サーバーが更新の代わりにテキストページ（%1）を送信したため、ダウンロードを中止しました。何も書き込まれていません。先にサインインを求めるネットワーク（ホテルなど）はこのように応答します。Web ブラウザーでサインインしてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The update server sent only part of a file (Content-Range: %1) instead of the whole update, so the download was stopped and nothing was written.</source>
        <translation>更新サーバーが更新全体ではなくファイルの一部だけ（Content-Range: %1）を送信したため、ダウンロードを中止しました。何も書き込まれていません。</translation>
    </message>
    <message>
        <source>The update server sent a Content-Range that cannot be read (&quot;%1&quot;), so the answer may hold only part of the update; the download was stopped and nothing was written.</source>
        <translation>更新サーバーが読み取れない Content-Range（「%1」）を送信しました。応答には更新の一部しか含まれていない可能性があるため、ダウンロードを中止しました。何も書き込まれていません。</translation>
    </message>
    <message>
        <source>The update server announced the size of the update in a Content-Length that is not a number of bytes (&quot;%1&quot;), so the download was stopped and nothing was written.</source>
        <translation>更新サーバーが更新のサイズをバイト数ではない Content-Length（「%1」）で通知したため、ダウンロードを中止しました。何も書き込まれていません。</translation>
    </message>
    <message>
        <source>The update server sent the update in pieces (Transfer-Encoding: %1), which it may not do in answer to the updater&apos;s HTTP/1.0 request, so the download was stopped and nothing was written.</source>
        <translation>更新サーバーが更新を分割して送信しました（Transfer-Encoding: %1）。アップデーターの HTTP/1.0 要求への応答ではこれは許されていないため、ダウンロードを中止しました。何も書き込まれていません。</translation>
    </message>
    <message>
        <source>The update server&apos;s answer has more than %1 bytes of header lines, too many to be read, so the download was stopped.</source>
        <translation>更新サーバーの応答のヘッダー行が %1 バイトを超えていて読み取れないため、ダウンロードを中止しました。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, but it must be %3.</source>
        <translation>設定 %1 は「%2」ですが、%3 でなければなりません。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, a list (a value with a comma must be in double quotes), but it must be %3.</source>
        <translation>設定 %1 は「%2」というリストです（コンマを含む値は二重引用符で囲む必要があります）が、%3 でなければなりません。</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>設定 %1 は型 %2 のレジストリ値ですが、%3 を保持するテキスト値 (REG_SZ または REG_EXPAND_SZ) でなければなりません。</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a number (REG_DWORD or REG_QWORD) or a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>設定 %1 は型 %2 のレジストリ値ですが、数値 (REG_DWORD または REG_QWORD) か、%3 を保持するテキスト値 (REG_SZ または REG_EXPAND_SZ) でなければなりません。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which does not exist, but it must be %3.</source>
        <translation>設定 %1 は「%2」ですが、存在しません。%3 でなければなりません。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which is not a folder, but it must be %3.</source>
        <translation>設定 %1 は「%2」ですが、フォルダーではありません。%3 でなければなりません。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which cannot be read (%3), but it must be %4.</source>
        <translation>設定 %1 は「%2」ですが、読み取れません（%3）。%4 でなければなりません。</translation>
    </message>
    <message>
        <source>a host name with an optional port (host[:port]), which may start with http:// or https://</source>
        <translation>ポート番号を付けてもよいホスト名（host[:port]、先頭に http:// または https:// を付けても可）</translation>
    </message>
    <message>
        <source>an existing folder that this user can read</source>
        <translation>このユーザーが読み取れる既存のフォルダー</translation>
    </message>
    <message>
        <source>USB identifiers as vvvv:pppp[,vvvv:pppp...] in hexadecimal</source>
        <translation>16 進数の vvvv:pppp[,vvvv:pppp...] 形式の USB 識別子</translation>
    </message>
    <message>
        <source>an ECDSA P-256 public key: the base64 of its DER SubjectPublicKeyInfo, as openssl pkey -pubout -outform DER | base64 -w0 prints it</source>
        <translation>ECDSA P-256 公開鍵：DER 形式の SubjectPublicKeyInfo を base64 にしたもの（openssl pkey -pubout -outform DER | base64 -w0 が出力する形）</translation>
    </message>
    <message>
        <source>a whole number of seconds from 1 to %1</source>
        <translation>1 から %1 までの整数の秒数</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2), so none of its settings can be used.</source>
        <translation>設定ファイル %1 を読み取れないため（%2）、その設定はどれも使用できません。</translation>
    </message>
    <message>
        <source>The update server setting &quot;%1&quot; is not valid: it must be a host name with an optional port (host[:port]), which may start with http:// or https://.</source>
        <translation>更新サーバーの設定「%1」は無効です。ポート番号を付けてもよいホスト名（host[:port]、先頭に http:// または https:// を付けても可）でなければなりません。</translation>
    </message>
    <message>
        <source>The UsbIds setting &quot;%1&quot; is not valid at &quot;%2&quot;: write vvvv:pppp pairs in hexadecimal, separated by commas. No Quarn is looked for.</source>
        <translation>UsbIds の設定「%1」は「%2」の部分が無効です。vvvv:pppp の組を 16 進数でコンマ区切りで記述してください。Quarn は検索されません。</translation>
    </message>
    <message>
        <source>No permission to open %1: %2.</source>
        <translation>%1 を開く権限がありません: %2。</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 belongs to another user (uid %2), so no Quarn in it is used: it must belong to this user or to root.</source>
        <translation>シミュレートされた Quarn のフォルダー %1 は別のユーザー (uid %2) のものなので、その中の Quarn は使用されません。このユーザーか root のものでなければなりません。</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 may be written by other users (mode %2), so no Quarn in it is used: only its owner may write to it.</source>
        <translation>シミュレートされた Quarn のフォルダー %1 には他のユーザーも書き込めるため (モード %2)、その中の Quarn は使用されません。書き込めるのは所有者だけでなければなりません。</translation>
    </message>
    <message>
        <source>The simulated Quarn %1 belongs to another user (uid %2), so it is not used: it must belong to this user or to root.</source>
        <translation>シミュレートされた Quarn %1 は別のユーザー (uid %2) のものなので使用されません。このユーザーか root のものでなければなりません。</translation>
    </message>
    <message>
        <source>The update file %1 cannot be opened: %2.</source>
        <translation>更新ファイル %1 を開けません: %2。</translation>
    </message>
    <message>
        <source>The update file %1 cannot be read: %2.</source>
        <translation>更新ファイル %1 を読み取れません: %2。</translation>
    </message>
    <message>
        <source>The update file %1 is not a file.</source>
        <translation>更新ファイル %1 はファイルではありません。</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, fewer than the %3 bytes of an update&apos;s header block.</source>
        <translation>更新ファイル %1 は %2 バイトで、更新のヘッダーブロックの %3 バイトに足りません。</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, more than the %3 bytes an update can have.</source>
        <translation>更新ファイル %1 は %2 バイトで、更新の上限 %3 バイトを超えています。</translation>
    </message>
    <message>
        <source>There is not enough memory to read the update file (%1 bytes).</source>
        <translation>更新ファイルを読み込むためのメモリが不足しています（%1 バイト）。</translation>
    </message>
    <message>
        <source>The update file %1 could not be read: %2.</source>
        <translation>更新ファイル %1 を読み取れませんでした: %2。</translation>
    </message>
    <message>
        <source>The update file %1 ended early: %2 of %3 bytes could be read.</source>
        <translation>更新ファイル %1 が途中で終わりました: %3 バイト中 %2 バイトしか読み取れませんでした。</translation>
    </message>
    <message>
        <source>The update could not be saved as %1 (%2: %3).</source>
        <translation>更新を %1 として保存できませんでした（%2: %3）。</translation>
    </message>
    <message>
        <source>a new file beside it could not be made</source>
        <translation>隣に新しいファイルを作成できませんでした</translation>
    </message>
    <message>
        <source>its permissions could not be set</source>
        <translation>アクセス権を設定できませんでした</translation>
    </message>
    <message>
        <source>writing failed</source>
        <translation>書き込みに失敗しました</translation>
    </message>
    <message>
        <source>flushing to the disk failed</source>
        <translation>ディスクへのフラッシュに失敗しました</translation>
    </message>
    <message>
        <source>closing failed</source>
        <translation>クローズに失敗しました</translation>
    </message>
    <message>
        <source>renaming failed</source>
        <translation>名前の変更に失敗しました</translation>
    </message>
    <message>
        <source>The downloaded update holds %1 bytes, fewer than the %2 bytes of an update&apos;s header block; it was not saved.</source>
        <translation>ダウンロードした更新は %1 バイトで、更新のヘッダーブロックの %2 バイトに足りないため、保存しませんでした。</translation>
    </message>
    <message>
        <source>The update was saved as %1 (%2 bytes).</source>
        <translation>更新を %1 として保存しました（%2 バイト）。</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 is %2, not a file, and --save replaces only a file.</source>
        <translation>更新はダウンロードされませんでした: %1 は%2であり、ファイルではありません。--save が置き換えるのはファイルだけです。</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 leads to %2, which is %3, not a file, and --save replaces only a file.</source>
        <translation>更新はダウンロードされませんでした: %1 の参照先 %2 は%3であり、ファイルではありません。--save が置き換えるのはファイルだけです。</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>名前付きパイプ (FIFO)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ソケット</translation>
    </message>
    <message>
        <source>its folder could not be found</source>
        <translation>そのフォルダーが見つかりませんでした</translation>
    </message>
    <message>
        <source>it leads to %1, whose folder could not be found</source>
        <translation>参照先 %1 のフォルダーが見つかりませんでした</translation>
    </message>
    <message>
        <source>its name could not be followed</source>
        <translation>その名前をたどれませんでした</translation>
    </message>
    <message>
        <source>Usage: quarn-update [--wait SECONDS] [--file PATH | --save PATH] [--sha256 HEX] [--json]
       quarn-update --history [--json]

Downloads the latest update from the update server and writes it into the
attached Quarn (in D/L mode), showing the progress of both steps.

  --wait SECONDS  how long to wait for a Quarn to be attached (default 60)
  --file PATH     write this update file into the Quarn; no server is contacted
  --save PATH     download the update (with every check) and save it as PATH;
                  no Quarn is looked for or written
  --sha256 HEX    the update must have this SHA-256 digest (64 hexadecimal digits);
                  checked before anything is written or saved
  --history       print the update history: every write into a Quarn, newest last
  --json          print one JSON object per line for every event, for scripts
  --help          show this text

Settings: QUARN_UPDATE_SERVER (host[:port]), QUARN_SIM_DIR (look for simulated
Quarns in this folder instead of on the USB bus), QUARN_USB_IDS (vvvv:pppp[,...]:
the USB identifiers of a Quarn), QUARN_STALL_SECONDS, QUARN_WRITE_STALL_SECONDS,
QUARN_UPDATE_KEY (the maker&apos;s public key: only updates it signed are used);
otherwise the stored settings. Every setting is checked before anything starts.
Exit status: 0 when the update was written (or saved), 1 when it failed, 2 when
no Quarn was found in time, 64 on a wrong command line, 78 when a setting is wrong,
128 + N after signal N (SIGTERM, SIGHUP, SIGINT, SIGQUIT) that came while the Quarn
was written: the write goes on to its end, and only then does the program end.
</source>
        <translation>使い方: quarn-update [--wait 秒数] [--file パス | --save パス] [--sha256 HEX] [--json]
     quarn-update --history [--json]

更新サーバーから最新の更新をダウンロードし、接続された Quarn（D/L モード）に
書き込みます。両方の手順の進行状況を表示します。

  --wait 秒数     Quarn の接続を待つ時間（既定値 60）
  --file パス     この更新ファイルを Quarn に書き込む。サーバーには接続しない
  --save パス     更新を（すべての検証付きで）ダウンロードし、パスに保存する。
                  Quarn の検索や書き込みは行わない
  --sha256 HEX    更新はこの SHA-256 ダイジェスト（16 進数 64 桁）でなければならない。
                  書き込みや保存の前に検証する
  --history       更新履歴を表示する。Quarn への書き込みごとに 1 行、新しいものが最後
  --json          イベントごとに 1 行に 1 つの JSON オブジェクトを出力する（スクリプト用）
  --help          この説明を表示する

設定: QUARN_UPDATE_SERVER (host[:port])、QUARN_SIM_DIR（USB バスの代わりにこの
フォルダーでシミュレートされた Quarn を探す）、QUARN_USB_IDS (vvvv:pppp[,...]:
Quarn の USB 識別子)、QUARN_STALL_SECONDS、QUARN_WRITE_STALL_SECONDS、
QUARN_UPDATE_KEY（メーカーの公開鍵。メーカーが署名した更新だけを使う）。
これらがなければ保存された設定を使います。すべての設定は開始前に検証されます。
終了ステータス: 0 は更新を書き込んだ（または保存した）とき、1 は失敗したとき、
2 は時間内に Quarn が見つからなかったとき、64 はコマンドラインが誤っているとき、
78 は設定が誤っているとき、128 + N は Quarn への書き込み中にシグナル N (SIGTERM、
SIGHUP、SIGINT、SIGQUIT) を受けたとき（書き込みは最後まで続き、その後で
プログラムが終了します）。
</translation>
    </message>
    <message>
        <source>--wait needs a whole number of seconds from 0 to 86400</source>
        <translation>--wait には 0 から 86400 までの整数の秒数が必要です</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 にはファイル名が必要です</translation>
    </message>
    <message>
        <source>--sha256 needs the update&apos;s SHA-256 digest as 64 hexadecimal digits</source>
        <translation>--sha256 には更新の SHA-256 ダイジェストを 16 進数 64 桁で指定する必要があります</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>予期しない引数「%1」</translation>
    </message>
    <message>
        <source>%1 may be given only once</source>
        <translation>%1 は一度だけ指定できます</translation>
    </message>
    <message>
        <source>--file and --save cannot be used together: --file writes a saved update into a Quarn</source>
        <translation>--file と --save は同時に使えません。--file は保存済みの更新を Quarn に書き込みます</translation>
    </message>
    <message>
        <source>Quarn with its switch set to D/L</source>
        <translation>スイッチを D/L に合わせた Quarn</translation>
    </message>
    <message>
        <source>The side of the Quarn: the ENTER key, the PORT socket, and the slide switch in its D/L position.</source>
        <translation>Quarn の側面: ENTER キー、PORT 端子、D/L の位置にあるスライドスイッチ。</translation>
    </message>
    <message>
        <source>How much of the update has been downloaded.</source>
        <translation>更新のダウンロードが済んだ割合。</translation>
    </message>
    <message>
        <source>Writing to the Quarn</source>
        <translation>Quarn への書き込み</translation>
    </message>
    <message>
        <source>How much of the update has been written into the Quarn.</source>
        <translation>更新の Quarn への書き込みが済んだ割合。</translation>
    </message>
    <message>
        <source>What the updater is doing, or what to do next.</source>
        <translation>アップデーターの現在の動作、または次に行うこと。</translation>
    </message>
    <message>
        <source>The network session could not be opened.</source>
        <translation>ネットワークセッションを開けませんでした。</translation>
    </message>
    <message>
        <source>No network session is open.</source>
        <translation>ネットワークセッションが開かれていません。</translation>
    </message>
    <message>
        <source>No connection to the update server is open.</source>
        <translation>更新サーバーへの接続が開かれていません。</translation>
    </message>
    <message>
        <source>Only GET requests are made.</source>
        <translation>GET リクエストのみを送信します。</translation>
    </message>
    <message>
        <source>The request target &quot;%1&quot; is not valid.</source>
        <translation>リクエストの対象「%1」は無効です。</translation>
    </message>
    <message>
        <source>The request could not be opened.</source>
        <translation>リクエストを開けませんでした。</translation>
    </message>
    <message>
        <source>No request is open.</source>
        <translation>リクエストが開かれていません。</translation>
    </message>
    <message>
        <source>The update server closed the connection without an answer.</source>
        <translation>更新サーバーが応答せずに接続を閉じました。</translation>
    </message>
    <message>
        <source>No request has been sent.</source>
        <translation>リクエストはまだ送信されていません。</translation>
    </message>
</context>
</TS>
