<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>texts</name>
    <message>
        <source>Quarn Updater</source>
        <translation>Quarn 更新程序</translation>
    </message>
    <message>
        <source>Switch Quarn to D/L mode and connect it to your computer.</source>
        <translation>请将 Quarn 切换到 D/L 模式，然后连接到电脑。</translation>
    </message>
    <message>
        <source>Quarn connected!</source>
        <translation>Quarn 已连接！</translation>
    </message>
    <message>
        <source>Update Quarn Now!</source>
        <translation>立即更新！</translation>
    </message>
    <message>
        <source>Download not started.</source>
        <translation>下载尚未开始。</translation>
    </message>
    <message>
        <source>Update not started.</source>
        <translation>更新尚未开始。</translation>
    </message>
    <message>
        <source>Downloading updates from the Internet...</source>
        <translation>正在从互联网下载更新...</translation>
    </message>
    <message>
        <source>Download complete!</source>
        <translation>下载完成！</translation>
    </message>
    <message>
        <source>Updating your Quarn with latest updates...</source>
        <translation>正在将 Quarn 更新到最新版本...</translation>
    </message>
    <message>
        <source>Update complete!</source>
        <translation>更新完成！</translation>
    </message>
    <message>
        <source>Quarn successfully updated!</source>
        <translation>Quarn 更新成功！</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>完成！</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Reading the update file...</source>
        <translation>正在读取更新文件...</translation>
    </message>
    <message>
        <source>Update file read!</source>
        <translation>更新文件已读取！</translation>
    </message>
    <message>
        <source>The update file could not be used; nothing was written to the Quarn.</source>
        <translation>无法使用更新文件；未向 Quarn 写入任何内容。</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was saved.</source>
        <translation>无法下载更新；未保存任何内容。</translation>
    </message>
    <message>
        <source>The update does not have the SHA-256 digest given with --sha256, so it was not used.</source>
        <translation>更新的 SHA-256 摘要与 --sha256 指定的不符，因此未使用。</translation>
    </message>
    <message>
        <source>Update failed.</source>
        <translation>更新失败。</translation>
    </message>
    <message>
        <source>The download could not be started. Try again.</source>
        <translation>无法开始下载。请重试。</translation>
    </message>
    <message>
        <source>The update could not be started. Try again.</source>
        <translation>无法开始更新。请重试。</translation>
    </message>
    <message>
        <source>The Quarn is being updated. Please wait until the update is complete: closing now could leave the Quarn unusable.</source>
        <translation>正在更新 Quarn。请等待更新完成：现在关闭可能导致 Quarn 无法使用。</translation>
    </message>
    <message>
        <source>The Quarn is being written: the program will end as soon as the update is complete.</source>
        <translation>正在写入 Quarn：更新完成后程序将立即退出。</translation>
    </message>
    <message>
        <source>Writing an update into the Quarn. Switching off now could leave it unusable.</source>
        <translation>正在向 Quarn 写入更新。现在关机可能导致其无法使用。</translation>
    </message>
    <message>
        <source>Quarn Updater cannot start: Windows did not register the messages its window needs.</source>
        <translation>Quarn 更新程序无法启动：Windows 未注册其窗口所需的消息。</translation>
    </message>
    <message>
        <source>The last update of the Quarn went on after its window had gone, and ended at %1 (UTC): %2</source>
        <translation>上次 Quarn 更新在其窗口消失后继续进行，并于 %1 (UTC) 结束：%2</translation>
    </message>
    <message>
        <source>The Quarn is connected but this user may not open it. Install the udev rule 70-quarn.rules (cmake --install, or copy it to /etc/udev/rules.d/ and replug the Quarn).</source>
        <translation>Quarn 已连接，但当前用户无权打开它。请安装 udev 规则 70-quarn.rules（cmake --install，或将其复制到 /etc/udev/rules.d/ 后重新插入 Quarn）。</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was written to the Quarn.</source>
        <translation>无法下载更新；未向 Quarn 写入任何内容。</translation>
    </message>
    <message>
        <source>The Quarn was disconnected before the update could be written; nothing was written to it. Connect it in D/L mode and try again.</source>
        <translation>Quarn 在写入更新前已断开连接；未向其写入任何内容。请在 D/L 模式下连接后重试。</translation>
    </message>
    <message>
        <source>no Quarn found within %1 s. %2</source>
        <translation>%1 秒内未找到 Quarn。%2</translation>
    </message>
    <message>
        <source>HTTP Status Code %1</source>
        <translation>HTTP 状态码 %1</translation>
    </message>
    <message>
        <source>The update server reported an error (HTTP Status Code 500) but gave no reason.</source>
        <translation>更新服务器报告了错误（HTTP 状态码 500），但未说明原因。</translation>
    </message>
    <message>
        <source>The download failed with network error %1.</source>
        <translation>下载失败，网络错误 %1。</translation>
    </message>
    <message>
        <source>The update server did not announce the size of the update (no Content-Length), so the download was stopped.</source>
        <translation>更新服务器未告知更新的大小（无 Content-Length），因此已停止下载。</translation>
    </message>
    <message>
        <source>The update server announced an update of %1 bytes, more than the %2 bytes that can be downloaded.</source>
        <translation>更新服务器声明的更新大小为 %1 字节，超过了可下载的 %2 字节。</translation>
    </message>
    <message>
        <source>There is not enough memory to download the update (%1 bytes).</source>
        <translation>内存不足，无法下载更新（%1 字节）。</translation>
    </message>
    <message>
        <source>The update could not be protected against changes in memory, so it was not used.</source>
        <translation>无法在内存中保护更新不被更改，因此未使用该更新。</translation>
    </message>
    <message>
        <source>No display could be opened, so the window cannot be shown. In a terminal, quarn-update updates a Quarn without one.</source>
        <translation>无法打开显示器，因此无法显示窗口。在终端中，quarn-update 无需显示器即可更新 Quarn。</translation>
    </message>
    <message>
        <source>This installation of Quarn Updater is incomplete, so it cannot update a Quarn: %1. Please reinstall Quarn Updater.</source>
        <translation>此 Quarn Updater 安装不完整，因此无法更新 Quarn：%1。请重新安装 Quarn Updater。</translation>
    </message>
    <message>
        <source>The download ended early: %1 of %2 bytes arrived.</source>
        <translation>下载提前结束：收到 %2 字节中的 %1 字节。</translation>
    </message>
    <message>
        <source>The update server sent more than the %1 bytes it announced, so the download was stopped.</source>
        <translation>更新服务器发送的数据超过了声明的 %1 字节，因此已停止下载。</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>下载已取消。</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 second.</source>
        <translation>下载过慢：更新服务器在 %1 秒内没有发送任何数据。</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 seconds.</source>
        <translation>下载过慢：更新服务器在 %1 秒内没有发送任何数据。</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was not accepted, so nothing was downloaded: %1.</source>
        <translation>更新服务器的证书未被接受，因此未下载任何内容：%1。</translation>
    </message>
    <message>
        <source>The answer from the update server is not HTTP: %1.</source>
        <translation>更新服务器的应答不是 HTTP：%1。</translation>
    </message>
    <message>
        <source>The proxy refused to connect to the update server (it answered %1).</source>
        <translation>代理拒绝连接到更新服务器（应答 %1）。</translation>
    </message>
    <message>
        <source>The system&apos;s certificate store (%1) is missing, so the https:// update server cannot be checked and nothing was downloaded. Install the ca-certificates package.</source>
        <translation>系统证书存储（%1）缺失，因此无法验证 https:// 更新服务器，未下载任何内容。请安装 ca-certificates 软件包。</translation>
    </message>
    <message>
        <source>The update carries no signature (%1), but the maker&apos;s key (UpdateKey) is set, so the update was not used.</source>
        <translation>更新没有签名（%1），但已设置制造商的密钥（UpdateKey），因此未使用该更新。</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not base64, so the update was not used.</source>
        <translation>更新的签名（%1）不是 base64，因此未使用该更新。</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not an ECDSA signature in DER form, so the update was not used.</source>
        <translation>更新的签名（%1）不是 DER 格式的 ECDSA 签名，因此未使用该更新。</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) does not match the update and the maker&apos;s key (UpdateKey): the update was changed on its way, or signed with another key, so it was not used.</source>
        <translation>更新的签名（%1）与更新及制造商的密钥（UpdateKey）不符：更新在传输途中被更改，或由其他密钥签名，因此未使用该更新。</translation>
    </message>
    <message>
        <source>The maker&apos;s key (UpdateKey) is set, but this Windows cannot check signatures (it lacks CNG, the cryptography of Windows Vista and later), so the update was not used.</source>
        <translation>已设置制造商的密钥（UpdateKey），但此 Windows 无法验证签名（它缺少 CNG，即 Windows Vista 及更高版本的加密功能），因此未使用该更新。</translation>
    </message>
    <message>
        <source>The update file&apos;s signature %1 cannot be read (%2), but the maker&apos;s key (UpdateKey) is set, so the update file was not used.</source>
        <translation>无法读取更新文件的签名 %1（%2），但已设置制造商的密钥（UpdateKey），因此未使用该更新文件。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn could not be opened.</source>
        <translation>更新失败：无法打开 Quarn。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn did not accept the update.</source>
        <translation>更新失败：Quarn 未接受更新。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn took only part of the update.</source>
        <translation>更新失败：Quarn 只接收了部分更新。</translation>
    </message>
    <message>
        <source>Update failed: the downloaded update is too short.</source>
        <translation>更新失败：下载的更新过短。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn was disconnected.</source>
        <translation>更新失败：Quarn 已断开连接。</translation>
    </message>
    <message>
        <source>Update failed: no permission to write to the Quarn.</source>
        <translation>更新失败：没有写入 Quarn 的权限。</translation>
    </message>
    <message>
        <source>Another updater is writing this Quarn. Wait until it has finished, then try again.</source>
        <translation>另一个更新程序正在写入此 Quarn。请等待其完成后重试。</translation>
    </message>
    <message>
        <source>Update failed: the Quarn stopped answering.</source>
        <translation>更新失败：Quarn 停止响应。</translation>
    </message>
    <message>
        <source>Update failed: the program that writes the Quarn could not be started.</source>
        <translation>更新失败：无法启动写入 Quarn 的程序。</translation>
    </message>
    <message>
        <source>Update failed: the program writing the Quarn ended before it could say how the write ended.</source>
        <translation>更新失败：写入 Quarn 的程序在报告写入结果之前就结束了。</translation>
    </message>
    <message>
        <source>The update history %1 could not be written: %2.</source>
        <translation>无法写入更新历史 %1：%2。</translation>
    </message>
    <message>
        <source>No update has been written yet: there is no history in %1.</source>
        <translation>尚未写入任何更新：%1 中没有历史记录。</translation>
    </message>
    <message>
        <source>The update history %1 cannot be read: %2.</source>
        <translation>无法读取更新历史 %1：%2。</translation>
    </message>
    <message>
        <source>Line %1 of the update history %2 cannot be read, so it was left out.</source>
        <translation>无法读取更新历史 %2 的第 %1 行，已将其略过。</translation>
    </message>
    <message>
        <source>%1  %2  (Quarn %3; %4 bytes, SHA-256 %5; from %6)</source>
        <translation>%1  %2  (Quarn %3；%4 字节，SHA-256 %5；来自 %6)</translation>
    </message>
    <message>
        <source>the update server %1</source>
        <translation>更新服务器 %1</translation>
    </message>
    <message>
        <source>the file %1</source>
        <translation>文件 %1</translation>
    </message>
    <message>
        <source>The write went on to its end after the window or terminal that started it had gone.</source>
        <translation>启动写入的窗口或终端关闭后，写入仍继续直至完成。</translation>
    </message>
    <message>
        <source>Its signature was checked with the maker&apos;s key.</source>
        <translation>其签名已用制造商的密钥验证。</translation>
    </message>
    <message>
        <source>--history goes alone (or with --json): it prints the history and writes nothing</source>
        <translation>--history 只能单独使用（或与 --json 一起）：它只显示历史记录，不写入任何内容</translation>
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
        <translation>多台 Quarn：
       quarn-update --list [--json]
       quarn-update --device ID | --all [--wait 秒数] [--file 路径] [--sha256 HEX] [--json]

  --list          列出已连接的 Quarn，每行一台：其 ID、连接位置，以及序列号（如有）
  --device ID     只写入具有此 ID（或序列号）的 Quarn，并等待它连接
  --all           等待一台 Quarn，只下载（或读取）一次更新，然后同时写入此刻已连接的
                  每一台 Quarn；只有全部写入成功时退出状态才为 0，否则为 1
</translation>
    </message>
    <message>
        <source>--list goes alone (or with --json): it lists the Quarns attached and writes nothing</source>
        <translation>--list 只能单独使用（或与 --json 一起）：它只列出已连接的 Quarn，不写入任何内容</translation>
    </message>
    <message>
        <source>--device needs the id or the serial of a Quarn, as --list shows it</source>
        <translation>--device 需要 Quarn 的 ID 或序列号（即 --list 显示的内容）</translation>
    </message>
    <message>
        <source>--device and --all cannot be used together: --device writes one Quarn, --all every one</source>
        <translation>--device 和 --all 不能同时使用：--device 写入一台 Quarn，--all 写入每一台</translation>
    </message>
    <message>
        <source>--save writes no Quarn, so it cannot be used with --device or --all</source>
        <translation>--save 不写入任何 Quarn，因此不能与 --device 或 --all 一起使用</translation>
    </message>
    <message>
        <source>No Quarn is attached.</source>
        <translation>没有连接任何 Quarn。</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>序列号 %1</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s. The Quarns attached are: %3.</source>
        <translation>在 %2 秒内没有出现 ID 或序列号为 %1 的 Quarn。已连接的 Quarn：%3。</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s, and no Quarn is attached.</source>
        <translation>在 %2 秒内没有出现 ID 或序列号为 %1 的 Quarn，并且没有连接任何 Quarn。</translation>
    </message>
    <message>
        <source>Quarn %1: %2</source>
        <translation>Quarn %1：%2</translation>
    </message>
    <message>
        <source>%1 of %2 Quarns updated.</source>
        <translation>已更新 %1 台（共 %2 台）Quarn。</translation>
    </message>
    <message>
        <source>%1 Quarns are attached (%2): say which one to write with --device ID, or write them all with --all</source>
        <translation>已连接 %1 台 Quarn（%2）：请用 --device ID 指定要写入的那一台，或用 --all 全部写入</translation>
    </message>
    <message>
        <source>Ended by %1 before the write began: nothing was written to the Quarn.</source>
        <translation>写入开始前被 %1 结束：Quarn 中未写入任何内容。</translation>
    </message>
    <message>
        <source>The update server redirected the download more than %1 times in a row, so it was stopped (a redirect loop).</source>
        <translation>更新服务器连续重定向下载超过 %1 次，因此已停止下载（重定向循环）。</translation>
    </message>
    <message>
        <source>The update server redirected the secure (https) download to an address without https (%1), so it was stopped.</source>
        <translation>更新服务器将安全 (https) 下载重定向到了不使用 https 的地址（%1），因此已停止下载。</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that is not http or https (%1), so it was stopped.</source>
        <translation>更新服务器将下载重定向到了既非 http 也非 https 的地址（%1），因此已停止下载。</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that cannot be read (%1), so it was stopped.</source>
        <translation>更新服务器将下载重定向到了无法读取的地址（%1），因此已停止下载。</translation>
    </message>
    <message>
        <source>The update server sent the update encoded (Content-Encoding: %1), not as the update itself, so the download was stopped and nothing was written.</source>
        <translation>更新服务器发送的是经过编码的更新（Content-Encoding: %1），而非更新本身，因此已停止下载，未写入任何内容。</translation>
    </message>
    <message>
        <source>The update server announced two different sizes for the update (Content-Length %1 and %2), so the download was stopped and nothing was written.</source>
        <translation>更新服务器为更新声明了两个不同的大小（Content-Length %1 和 %2），因此已停止下载，未写入任何内容。</translation>
    </message>
    <message>
        <source>The update server sent a %1 header that cannot be read (&quot;%2&quot;), so the update could not be checked and was not used.</source>
        <translation>更新服务器发送的 %1 标头无法读取（“%2”），因此无法校验更新，未使用该更新。</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-256 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>更新未完整送达：其 SHA-256 摘要与更新服务器 %1 标头中的不符，因此未使用。</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-512 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>更新未完整送达：其 SHA-512 摘要与更新服务器 %1 标头中的不符，因此未使用。</translation>
    </message>
    <message>
        <source>The update server&apos;s %1 header gives a digest of the update in %2, which this updater cannot check, so the update was not checked against it.</source>
        <translation>更新服务器的 %1 标头给出了 %2 算法的更新摘要，本程序无法校验该摘要，因此未据此校验更新。</translation>
    </message>
    <message>
        <source>The update server sent a text page (%1) instead of the update, so the download was stopped and nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: sign in with a web browser, then try again.</source>
        <translation>更新服务器发送的是文本页面（%1）而不是更新，因此已停止下载，未写入任何内容。需要先登录的网络（例如酒店网络）会这样应答：请先用网页浏览器登录，然后重试。</translation>
    </message>
    <message>
        <source>The update server sent only part of a file (Content-Range: %1) instead of the whole update, so the download was stopped and nothing was written.</source>
        <translation>更新服务器只发送了文件的一部分（Content-Range: %1），而不是完整的更新，因此已停止下载，未写入任何内容。</translation>
    </message>
    <message>
        <source>The update server sent a Content-Range that cannot be read (&quot;%1&quot;), so the answer may hold only part of the update; the download was stopped and nothing was written.</source>
        <translation>更新服务器发送的 Content-Range 无法读取（“%1”），应答可能只包含更新的一部分，因此已停止下载，未写入任何内容。</translation>
    </message>
    <message>
        <source>The update server announced the size of the update in a Content-Length that is not a number of bytes (&quot;%1&quot;), so the download was stopped and nothing was written.</source>
        <translation>更新服务器用一个不是字节数的 Content-Length（“%1”）声明更新的大小，因此已停止下载，未写入任何内容。</translation>
    </message>
    <message>
        <source>The update server sent the update in pieces (Transfer-Encoding: %1), which it may not do in answer to the updater&apos;s HTTP/1.0 request, so the download was stopped and nothing was written.</source>
        <translation>更新服务器分块发送了更新（Transfer-Encoding: %1），而对本程序的 HTTP/1.0 请求不允许这样应答，因此已停止下载，未写入任何内容。</translation>
    </message>
    <message>
        <source>The update server&apos;s answer has more than %1 bytes of header lines, too many to be read, so the download was stopped.</source>
        <translation>更新服务器应答的标头行超过 %1 字节，无法读取，因此已停止下载。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, but it must be %3.</source>
        <translation>设置 %1 的值为“%2”，但它必须是%3。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, a list (a value with a comma must be in double quotes), but it must be %3.</source>
        <translation>设置 %1 的值为“%2”，这是一个列表（含逗号的值必须放在双引号中），但它必须是%3。</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>设置 %1 是类型为 %2 的注册表值，但它必须是包含%3的文本值 (REG_SZ 或 REG_EXPAND_SZ)。</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a number (REG_DWORD or REG_QWORD) or a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>设置 %1 是类型为 %2 的注册表值，但它必须是数值 (REG_DWORD 或 REG_QWORD)，或包含%3的文本值 (REG_SZ 或 REG_EXPAND_SZ)。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which does not exist, but it must be %3.</source>
        <translation>设置 %1 的值为“%2”，该路径不存在，但它必须是%3。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which is not a folder, but it must be %3.</source>
        <translation>设置 %1 的值为“%2”，它不是文件夹，但它必须是%3。</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which cannot be read (%3), but it must be %4.</source>
        <translation>设置 %1 的值为“%2”，无法读取（%3），但它必须是%4。</translation>
    </message>
    <message>
        <source>a host name with an optional port (host[:port]), which may start with http:// or https://</source>
        <translation>带可选端口的主机名（host[:port]），可以 http:// 或 https:// 开头</translation>
    </message>
    <message>
        <source>an existing folder that this user can read</source>
        <translation>当前用户可读取的现有文件夹</translation>
    </message>
    <message>
        <source>USB identifiers as vvvv:pppp[,vvvv:pppp...] in hexadecimal</source>
        <translation>十六进制的 USB 标识符，格式为 vvvv:pppp[,vvvv:pppp...]</translation>
    </message>
    <message>
        <source>an ECDSA P-256 public key: the base64 of its DER SubjectPublicKeyInfo, as openssl pkey -pubout -outform DER | base64 -w0 prints it</source>
        <translation>ECDSA P-256 公钥：其 DER 格式 SubjectPublicKeyInfo 的 base64，即 openssl pkey -pubout -outform DER | base64 -w0 输出的内容</translation>
    </message>
    <message>
        <source>a whole number of seconds from 1 to %1</source>
        <translation>1 到 %1 之间的整数秒数</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2), so none of its settings can be used.</source>
        <translation>无法读取设置文件 %1（%2），因此其中的设置均无法使用。</translation>
    </message>
    <message>
        <source>The update server setting &quot;%1&quot; is not valid: it must be a host name with an optional port (host[:port]), which may start with http:// or https://.</source>
        <translation>更新服务器设置“%1”无效：它必须是带可选端口的主机名（host[:port]），可以 http:// 或 https:// 开头。</translation>
    </message>
    <message>
        <source>The UsbIds setting &quot;%1&quot; is not valid at &quot;%2&quot;: write vvvv:pppp pairs in hexadecimal, separated by commas. No Quarn is looked for.</source>
        <translation>UsbIds 设置“%1”在“%2”处无效：请以十六进制写出 vvvv:pppp 对，并用逗号分隔。不会查找任何 Quarn。</translation>
    </message>
    <message>
        <source>No permission to open %1: %2.</source>
        <translation>无权打开 %1：%2。</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 belongs to another user (uid %2), so no Quarn in it is used: it must belong to this user or to root.</source>
        <translation>模拟 Quarn 的文件夹 %1 属于另一个用户（uid %2），因此不使用其中的任何 Quarn：它必须属于当前用户或 root。</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 may be written by other users (mode %2), so no Quarn in it is used: only its owner may write to it.</source>
        <translation>其他用户可以写入模拟 Quarn 的文件夹 %1（权限 %2），因此不使用其中的任何 Quarn：只有其所有者可以写入。</translation>
    </message>
    <message>
        <source>The simulated Quarn %1 belongs to another user (uid %2), so it is not used: it must belong to this user or to root.</source>
        <translation>模拟 Quarn %1 属于另一个用户（uid %2），因此不使用：它必须属于当前用户或 root。</translation>
    </message>
    <message>
        <source>The update file %1 cannot be opened: %2.</source>
        <translation>无法打开更新文件 %1：%2。</translation>
    </message>
    <message>
        <source>The update file %1 cannot be read: %2.</source>
        <translation>无法读取更新文件 %1：%2。</translation>
    </message>
    <message>
        <source>The update file %1 is not a file.</source>
        <translation>更新文件 %1 不是文件。</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, fewer than the %3 bytes of an update&apos;s header block.</source>
        <translation>更新文件 %1 只有 %2 字节，少于更新标头块的 %3 字节。</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, more than the %3 bytes an update can have.</source>
        <translation>更新文件 %1 有 %2 字节，超过了更新最多可有的 %3 字节。</translation>
    </message>
    <message>
        <source>There is not enough memory to read the update file (%1 bytes).</source>
        <translation>内存不足，无法读取更新文件（%1 字节）。</translation>
    </message>
    <message>
        <source>The update file %1 could not be read: %2.</source>
        <translation>未能读取更新文件 %1：%2。</translation>
    </message>
    <message>
        <source>The update file %1 ended early: %2 of %3 bytes could be read.</source>
        <translation>更新文件 %1 提前结束：只读取了 %3 字节中的 %2 字节。</translation>
    </message>
    <message>
        <source>The update could not be saved as %1 (%2: %3).</source>
        <translation>无法将更新保存为 %1（%2：%3）。</translation>
    </message>
    <message>
        <source>a new file beside it could not be made</source>
        <translation>无法在其旁边创建新文件</translation>
    </message>
    <message>
        <source>its permissions could not be set</source>
        <translation>无法设置其权限</translation>
    </message>
    <message>
        <source>writing failed</source>
        <translation>写入失败</translation>
    </message>
    <message>
        <source>flushing to the disk failed</source>
        <translation>刷新到磁盘失败</translation>
    </message>
    <message>
        <source>closing failed</source>
        <translation>关闭失败</translation>
    </message>
    <message>
        <source>renaming failed</source>
        <translation>重命名失败</translation>
    </message>
    <message>
        <source>The downloaded update holds %1 bytes, fewer than the %2 bytes of an update&apos;s header block; it was not saved.</source>
        <translation>下载的更新只有 %1 字节，少于更新标头块的 %2 字节；未保存。</translation>
    </message>
    <message>
        <source>The update was saved as %1 (%2 bytes).</source>
        <translation>更新已保存为 %1（%2 字节）。</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 is %2, not a file, and --save replaces only a file.</source>
        <translation>未下载更新：%1 是%2，不是文件，而 --save 只替换文件。</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 leads to %2, which is %3, not a file, and --save replaces only a file.</source>
        <translation>未下载更新：%1 指向 %2，它是%3，不是文件，而 --save 只替换文件。</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>命名管道 (FIFO)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>its folder could not be found</source>
        <translation>找不到其所在文件夹</translation>
    </message>
    <message>
        <source>it leads to %1, whose folder could not be found</source>
        <translation>它指向 %1，但找不到其所在文件夹</translation>
    </message>
    <message>
        <source>its name could not be followed</source>
        <translation>无法解析其名称</translation>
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
        <translation>用法: quarn-update [--wait 秒数] [--file 路径 | --save 路径] [--sha256 HEX] [--json]
    quarn-update --history [--json]

从更新服务器下载最新更新并写入已连接的 Quarn（D/L 模式），同时显示两个步骤的进度。

  --wait 秒数     等待 Quarn 连接的时间（默认 60）
  --file 路径     将此更新文件写入 Quarn；不联系任何服务器
  --save 路径     下载更新（经过全部校验）并保存为该路径；不查找也不写入任何 Quarn
  --sha256 HEX    更新必须具有此 SHA-256 摘要（64 位十六进制数字）；
                  在写入或保存任何内容之前校验
  --history       显示更新历史：每次写入 Quarn 的记录，最新的在最后
  --json          每个事件输出一行 JSON 对象，供脚本使用
  --help          显示此说明

设置：QUARN_UPDATE_SERVER (host[:port])、QUARN_SIM_DIR（在此文件夹中而非 USB 总线上
查找模拟的 Quarn）、QUARN_USB_IDS（vvvv:pppp[,...]：Quarn 的 USB 标识符）、
QUARN_STALL_SECONDS、QUARN_WRITE_STALL_SECONDS、
QUARN_UPDATE_KEY（制造商的公钥：只使用其签名的更新）；否则使用已保存的设置。
所有设置都会在开始前校验。
退出状态：0 表示已写入（或已保存）更新，1 表示失败，2 表示未及时找到 Quarn，
64 表示命令行有误，78 表示设置有误，128 + N 表示在写入 Quarn 期间收到信号 N
（SIGTERM、SIGHUP、SIGINT、SIGQUIT）：写入会继续到结束，之后程序才退出。
</translation>
    </message>
    <message>
        <source>--wait needs a whole number of seconds from 0 to 86400</source>
        <translation>--wait 需要 0 到 86400 之间的整数秒数</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 需要文件名</translation>
    </message>
    <message>
        <source>--sha256 needs the update&apos;s SHA-256 digest as 64 hexadecimal digits</source>
        <translation>--sha256 需要以 64 位十六进制数字表示的更新 SHA-256 摘要</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>意外的参数“%1”</translation>
    </message>
    <message>
        <source>%1 may be given only once</source>
        <translation>%1 只能指定一次</translation>
    </message>
    <message>
        <source>--file and --save cannot be used together: --file writes a saved update into a Quarn</source>
        <translation>--file 和 --save 不能同时使用：--file 将已保存的更新写入 Quarn</translation>
    </message>
    <message>
        <source>Quarn with its switch set to D/L</source>
        <translation>开关置于 D/L 位置的 Quarn</translation>
    </message>
    <message>
        <source>The side of the Quarn: the ENTER key, the PORT socket, and the slide switch in its D/L position.</source>
        <translation>Quarn 的侧面：ENTER 键、PORT 接口，以及位于 D/L 位置的滑动开关。</translation>
    </message>
    <message>
        <source>How much of the update has been downloaded.</source>
        <translation>更新已下载的进度。</translation>
    </message>
    <message>
        <source>Writing to the Quarn</source>
        <translation>写入 Quarn</translation>
    </message>
    <message>
        <source>How much of the update has been written into the Quarn.</source>
        <translation>更新已写入 Quarn 的进度。</translation>
    </message>
    <message>
        <source>What the updater is doing, or what to do next.</source>
        <translation>更新程序正在做什么，或下一步该做什么。</translation>
    </message>
    <message>
        <source>The network session could not be opened.</source>
        <translation>无法打开网络会话。</translation>
    </message>
    <message>
        <source>No network session is open.</source>
        <translation>没有打开的网络会话。</translation>
    </message>
    <message>
        <source>No connection to the update server is open.</source>
        <translation>没有打开到更新服务器的连接。</translation>
    </message>
    <message>
        <source>Only GET requests are made.</source>
        <translation>只发送 GET 请求。</translation>
    </message>
    <message>
        <source>The request target &quot;%1&quot; is not valid.</source>
        <translation>请求目标“%1”无效。</translation>
    </message>
    <message>
        <source>The request could not be opened.</source>
        <translation>无法打开请求。</translation>
    </message>
    <message>
        <source>No request is open.</source>
        <translation>没有打开的请求。</translation>
    </message>
    <message>
        <source>The update server closed the connection without an answer.</source>
        <translation>更新服务器未作应答就关闭了连接。</translation>
    </message>
    <message>
        <source>No request has been sent.</source>
        <translation>尚未发送请求。</translation>
    </message>
</context>
</TS>
