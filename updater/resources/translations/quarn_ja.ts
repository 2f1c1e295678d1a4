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
</context>
</TS>
