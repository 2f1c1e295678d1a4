<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>texts</name>
    <message>
        <source>Quarn Updater</source>
        <translation>Quarn-Updater</translation>
    </message>
    <message>
        <source>Switch Quarn to D/L mode and connect it to your computer.</source>
        <translation>Quarn in den D/L-Modus schalten und mit dem Computer verbinden.</translation>
    </message>
    <message>
        <source>Quarn connected!</source>
        <translation>Quarn verbunden!</translation>
    </message>
    <message>
        <source>Update Quarn Now!</source>
        <translation>Jetzt aktualisieren!</translation>
    </message>
    <message>
        <source>Download not started.</source>
        <translation>Download nicht gestartet.</translation>
    </message>
    <message>
        <source>Update not started.</source>
        <translation>Update nicht gestartet.</translation>
    </message>
    <message>
        <source>Downloading updates from the Internet...</source>
        <translation>Updates werden aus dem Internet geladen...</translation>
    </message>
    <message>
        <source>Download complete!</source>
        <translation>Download abgeschlossen!</translation>
    </message>
    <message>
        <source>Updating your Quarn with latest updates...</source>
        <translation>Quarn wird mit den neuesten Updates aktualisiert...</translation>
    </message>
    <message>
        <source>Update complete!</source>
        <translation>Update abgeschlossen!</translation>
    </message>
    <message>
        <source>Quarn successfully updated!</source>
        <translation>Quarn erfolgreich aktualisiert!</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Fertig!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Reading the update file...</source>
        <translation>Update-Datei wird gelesen...</translation>
    </message>
    <message>
        <source>Update file read!</source>
        <translation>Update-Datei gelesen!</translation>
    </message>
    <message>
        <source>The update file could not be used; nothing was written to the Quarn.</source>
        <translation>Die Update-Datei konnte nicht verwendet werden; auf den Quarn wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was saved.</source>
        <translation>Das Update konnte nicht heruntergeladen werden; es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>The update does not have the SHA-256 digest given with --sha256, so it was not used.</source>
        <translation>Das Update hat nicht den mit --sha256 angegebenen SHA-256-Hashwert und wurde daher nicht verwendet.</translation>
    </message>
    <message>
        <source>Update failed.</source>
        <translation>Update fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The download could not be started. Try again.</source>
        <translation>Der Download konnte nicht gestartet werden. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>The update could not be started. Try again.</source>
        <translation>Das Update konnte nicht gestartet werden. Bitte erneut versuchen.</translation>
    </message>
    <message>
        <source>The Quarn is being updated. Please wait until the update is complete: closing now could leave the Quarn unusable.</source>
        <translation>Der Quarn wird gerade aktualisiert. Bitte warten Sie, bis das Update abgeschlossen ist: Wird jetzt geschlossen, kann der Quarn unbrauchbar werden.</translation>
    </message>
    <message>
        <source>The Quarn is being written: the program will end as soon as the update is complete.</source>
        <translation>Der Quarn wird beschrieben: Das Programm endet, sobald das Update abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Writing an update into the Quarn. Switching off now could leave it unusable.</source>
        <translation>Ein Update wird auf den Quarn geschrieben. Wird jetzt ausgeschaltet, kann er unbrauchbar werden.</translation>
    </message>
    <message>
        <source>Quarn Updater cannot start: Windows did not register the messages its window needs.</source>
        <translation>Quarn-Updater kann nicht starten: Windows hat die Nachrichten, die sein Fenster braucht, nicht registriert.</translation>
    </message>
    <message>
        <source>The last update of the Quarn went on after its window had gone, and ended at %1 (UTC): %2</source>
        <translation>Die letzte Aktualisierung des Quarn lief weiter, nachdem ihr Fenster verschwunden war, und endete am %1 (UTC): %2</translation>
    </message>
    <message>
        <source>The Quarn is connected but this user may not open it. Install the udev rule 70-quarn.rules (cmake --install, or copy it to /etc/udev/rules.d/ and replug the Quarn).</source>
        <translation>Der Quarn ist angeschlossen, aber dieser Benutzer darf ihn nicht öffnen. Installieren Sie die udev-Regel 70-quarn.rules (cmake --install, oder nach /etc/udev/rules.d/ kopieren und den Quarn neu anschließen).</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was written to the Quarn.</source>
        <translation>Das Update konnte nicht heruntergeladen werden; auf den Quarn wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The Quarn was disconnected before the update could be written; nothing was written to it. Connect it in D/L mode and try again.</source>
        <translation>Der Quarn wurde getrennt, bevor das Update geschrieben werden konnte; es wurde nichts darauf geschrieben. Schließen Sie ihn im D/L-Modus an und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>no Quarn found within %1 s. %2</source>
        <translation>kein Quarn innerhalb von %1 s gefunden. %2</translation>
    </message>
    <message>
        <source>HTTP Status Code %1</source>
        <translation>HTTP-Statuscode %1</translation>
    </message>
    <message>
        <source>The update server reported an error (HTTP Status Code 500) but gave no reason.</source>
        <translation>Der Update-Server meldete einen Fehler (HTTP-Statuscode 500), nannte aber keinen Grund.</translation>
    </message>
    <message>
        <source>The download failed with network error %1.</source>
        <translation>Der Download ist mit dem Netzwerkfehler %1 fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The update server did not announce the size of the update (no Content-Length), so the download was stopped.</source>
        <translation>Der Update-Server hat die Größe des Updates nicht angegeben (kein Content-Length), daher wurde der Download abgebrochen.</translation>
    </message>
    <message>
        <source>The update server announced an update of %1 bytes, more than the %2 bytes that can be downloaded.</source>
        <translation>Der Update-Server kündigte ein Update von %1 Bytes an, mehr als die %2 Bytes, die heruntergeladen werden können.</translation>
    </message>
    <message>
        <source>There is not enough memory to download the update (%1 bytes).</source>
        <translation>Nicht genug Arbeitsspeicher, um das Update herunterzuladen (%1 Bytes).</translation>
    </message>
    <message>
        <source>The update could not be protected against changes in memory, so it was not used.</source>
        <translation>Das Update konnte im Arbeitsspeicher nicht gegen Änderungen geschützt werden und wurde deshalb nicht verwendet.</translation>
    </message>
    <message>
        <source>No display could be opened, so the window cannot be shown. In a terminal, quarn-update updates a Quarn without one.</source>
        <translation>Es konnte keine Anzeige geöffnet werden, daher kann das Fenster nicht gezeigt werden. In einem Terminal aktualisiert quarn-update einen Quarn auch ohne Anzeige.</translation>
    </message>
    <message>
        <source>This installation of Quarn Updater is incomplete, so it cannot update a Quarn: %1. Please reinstall Quarn Updater.</source>
        <translation>Diese Installation von Quarn Updater ist unvollständig, daher kann sie keinen Quarn aktualisieren: %1. Bitte installieren Sie Quarn Updater neu.</translation>
    </message>
    <message>
        <source>The download ended early: %1 of %2 bytes arrived.</source>
        <translation>Der Download endete vorzeitig: %1 von %2 Bytes sind angekommen.</translation>
    </message>
    <message>
        <source>The update server sent more than the %1 bytes it announced, so the download was stopped.</source>
        <translation>Der Update-Server sandte mehr als die angekündigten %1 Bytes, daher wurde der Download abgebrochen.</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>Der Download wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 second.</source>
        <translation>Der Download war zu langsam: %1 Sekunde lang kam nichts vom Update-Server an.</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 seconds.</source>
        <translation>Der Download war zu langsam: %1 Sekunden lang kam nichts vom Update-Server an.</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was not accepted, so nothing was downloaded: %1.</source>
        <translation>Das Zertifikat des Update-Servers wurde nicht akzeptiert, daher wurde nichts heruntergeladen: %1.</translation>
    </message>
    <message>
        <source>The answer from the update server is not HTTP: %1.</source>
        <translation>Die Antwort des Update-Servers ist kein HTTP: %1.</translation>
    </message>
    <message>
        <source>The proxy refused to connect to the update server (it answered %1).</source>
        <translation>Der Proxy hat die Verbindung zum Update-Server verweigert (Antwort %1).</translation>
    </message>
    <message>
        <source>The system&apos;s certificate store (%1) is missing, so the https:// update server cannot be checked and nothing was downloaded. Install the ca-certificates package.</source>
        <translation>Der Zertifikatsspeicher des Systems (%1) fehlt, daher kann der https://-Update-Server nicht geprüft werden, und es wurde nichts heruntergeladen. Installieren Sie das Paket ca-certificates.</translation>
    </message>
    <message>
        <source>The update carries no signature (%1), but the maker&apos;s key (UpdateKey) is set, so the update was not used.</source>
        <translation>Das Update trägt keine Signatur (%1), aber der Schlüssel des Herstellers (UpdateKey) ist gesetzt, daher wurde das Update nicht verwendet.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not base64, so the update was not used.</source>
        <translation>Die Signatur des Updates (%1) ist kein Base64, daher wurde das Update nicht verwendet.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not an ECDSA signature in DER form, so the update was not used.</source>
        <translation>Die Signatur des Updates (%1) ist keine ECDSA-Signatur in DER-Form, daher wurde das Update nicht verwendet.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) does not match the update and the maker&apos;s key (UpdateKey): the update was changed on its way, or signed with another key, so it was not used.</source>
        <translation>Die Signatur des Updates (%1) passt nicht zum Update und zum Schlüssel des Herstellers (UpdateKey): Das Update wurde unterwegs verändert oder mit einem anderen Schlüssel signiert, daher wurde es nicht verwendet.</translation>
    </message>
    <message>
        <source>The maker&apos;s key (UpdateKey) is set, but this Windows cannot check signatures (it lacks CNG, the cryptography of Windows Vista and later), so the update was not used.</source>
        <translation>Der Schlüssel des Herstellers (UpdateKey) ist gesetzt, aber dieses Windows kann keine Signaturen prüfen (ihm fehlt CNG, die Kryptografie von Windows Vista und neuer), daher wurde das Update nicht verwendet.</translation>
    </message>
    <message>
        <source>The update file&apos;s signature %1 cannot be read (%2), but the maker&apos;s key (UpdateKey) is set, so the update file was not used.</source>
        <translation>Die Signatur der Update-Datei, %1, kann nicht gelesen werden (%2), aber der Schlüssel des Herstellers (UpdateKey) ist gesetzt, daher wurde die Update-Datei nicht verwendet.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn could not be opened.</source>
        <translation>Update fehlgeschlagen: Der Quarn konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn did not accept the update.</source>
        <translation>Update fehlgeschlagen: Der Quarn hat das Update nicht angenommen.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn took only part of the update.</source>
        <translation>Update fehlgeschlagen: Der Quarn hat nur einen Teil des Updates übernommen.</translation>
    </message>
    <message>
        <source>Update failed: the downloaded update is too short.</source>
        <translation>Update fehlgeschlagen: Das heruntergeladene Update ist zu kurz.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn was disconnected.</source>
        <translation>Update fehlgeschlagen: Der Quarn wurde getrennt.</translation>
    </message>
    <message>
        <source>Update failed: no permission to write to the Quarn.</source>
        <translation>Update fehlgeschlagen: Keine Berechtigung, auf den Quarn zu schreiben.</translation>
    </message>
    <message>
        <source>Another updater is writing this Quarn. Wait until it has finished, then try again.</source>
        <translation>Ein anderes Update-Programm schreibt gerade auf diesen Quarn. Warten Sie, bis es fertig ist, und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn stopped answering.</source>
        <translation>Update fehlgeschlagen: Der Quarn antwortet nicht mehr.</translation>
    </message>
    <message>
        <source>Update failed: the program that writes the Quarn could not be started.</source>
        <translation>Update fehlgeschlagen: Das Programm, das den Quarn beschreibt, konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Update failed: the program writing the Quarn ended before it could say how the write ended.</source>
        <translation>Update fehlgeschlagen: Das Programm, das den Quarn beschrieb, endete, bevor es sagen konnte, wie das Schreiben ausging.</translation>
    </message>
    <message>
        <source>The update history %1 could not be written: %2.</source>
        <translation>Der Update-Verlauf %1 konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>No update has been written yet: there is no history in %1.</source>
        <translation>Es wurde noch kein Update geschrieben: In %1 gibt es keinen Verlauf.</translation>
    </message>
    <message>
        <source>The update history %1 cannot be read: %2.</source>
        <translation>Der Update-Verlauf %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Line %1 of the update history %2 cannot be read, so it was left out.</source>
        <translation>Zeile %1 des Update-Verlaufs %2 kann nicht gelesen werden und wurde ausgelassen.</translation>
    </message>
    <message>
        <source>%1  %2  (Quarn %3; %4 bytes, SHA-256 %5; from %6)</source>
        <translation>%1  %2  (Quarn %3; %4 Bytes, SHA-256 %5; von %6)</translation>
    </message>
    <message>
        <source>the update server %1</source>
        <translation>dem Update-Server %1</translation>
    </message>
    <message>
        <source>the file %1</source>
        <translation>der Datei %1</translation>
    </message>
    <message>
        <source>The write went on to its end after the window or terminal that started it had gone.</source>
        <translation>Das Schreiben lief bis zum Ende weiter, nachdem das Fenster oder Terminal, das es begonnen hatte, verschwunden war.</translation>
    </message>
    <message>
        <source>Its signature was checked with the maker&apos;s key.</source>
        <translation>Seine Signatur wurde mit dem Schlüssel des Herstellers geprüft.</translation>
    </message>
    <message>
        <source>--history goes alone (or with --json): it prints the history and writes nothing</source>
        <translation>--history steht allein (oder mit --json): Es gibt den Verlauf aus und schreibt nichts</translation>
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
        <translation>Mehrere Quarns:
       quarn-update --list [--json]
       quarn-update --device ID | --all [--wait SEKUNDEN] [--file PFAD] [--sha256 HEX] [--json]

  --list          die angeschlossenen Quarns auflisten, einen je Zeile: seine ID,
                  wo er angeschlossen ist und seine Seriennummer, sofern er eine hat
  --device ID     nur den Quarn mit dieser ID (oder Seriennummer) beschreiben und auf
                  ihn warten
  --all           auf einen Quarn warten, das Update einmal herunterladen (oder lesen)
                  und dann jeden in diesem Moment angeschlossenen Quarn gleichzeitig
                  beschreiben; Exit-Status 0 nur, wenn jeder beschrieben wurde, sonst 1
</translation>
    </message>
    <message>
        <source>--list goes alone (or with --json): it lists the Quarns attached and writes nothing</source>
        <translation>--list steht allein (oder mit --json): Es listet die angeschlossenen Quarns auf und schreibt nichts</translation>
    </message>
    <message>
        <source>--device needs the id or the serial of a Quarn, as --list shows it</source>
        <translation>--device braucht die ID oder die Seriennummer eines Quarns, wie --list sie anzeigt</translation>
    </message>
    <message>
        <source>--device and --all cannot be used together: --device writes one Quarn, --all every one</source>
        <translation>--device und --all können nicht zusammen verwendet werden: --device beschreibt einen Quarn, --all jeden</translation>
    </message>
    <message>
        <source>--save writes no Quarn, so it cannot be used with --device or --all</source>
        <translation>--save beschreibt keinen Quarn und kann daher nicht mit --device oder --all verwendet werden</translation>
    </message>
    <message>
        <source>No Quarn is attached.</source>
        <translation>Es ist kein Quarn angeschlossen.</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>Seriennummer %1</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s. The Quarns attached are: %3.</source>
        <translation>innerhalb von %2 s erschien kein Quarn mit der ID oder Seriennummer %1. Angeschlossen sind: %3.</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s, and no Quarn is attached.</source>
        <translation>innerhalb von %2 s erschien kein Quarn mit der ID oder Seriennummer %1, und es ist kein Quarn angeschlossen.</translation>
    </message>
    <message>
        <source>Quarn %1: %2</source>
        <translation>Quarn %1: %2</translation>
    </message>
    <message>
        <source>%1 of %2 Quarns updated.</source>
        <translation>%1 von %2 Quarns aktualisiert.</translation>
    </message>
    <message>
        <source>%1 Quarns are attached (%2): say which one to write with --device ID, or write them all with --all</source>
        <translation>%1 Quarns sind angeschlossen (%2): Geben Sie mit --device ID an, welcher beschrieben werden soll, oder beschreiben Sie mit --all alle</translation>
    </message>
    <message>
        <source>Ended by %1 before the write began: nothing was written to the Quarn.</source>
        <translation>Durch %1 beendet, bevor das Schreiben begann: Auf den Quarn wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The update server redirected the download more than %1 times in a row, so it was stopped (a redirect loop).</source>
        <translation>Der Update-Server hat den Download mehr als %1-mal hintereinander umgeleitet, daher wurde er abgebrochen (eine Umleitungsschleife).</translation>
    </message>
    <message>
        <source>The update server redirected the secure (https) download to an address without https (%1), so it was stopped.</source>
        <translation>Der Update-Server hat den sicheren (https-)Download an eine Adresse ohne https umgeleitet (%1), daher wurde er abgebrochen.</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that is not http or https (%1), so it was stopped.</source>
        <translation>Der Update-Server hat den Download an eine Adresse umgeleitet, die weder http noch https ist (%1), daher wurde er abgebrochen.</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that cannot be read (%1), so it was stopped.</source>
        <translation>Der Update-Server hat den Download an eine unlesbare Adresse umgeleitet (%1), daher wurde er abgebrochen.</translation>
    </message>
    <message>
        <source>The update server sent the update encoded (Content-Encoding: %1), not as the update itself, so the download was stopped and nothing was written.</source>
        <translation>Der Update-Server hat das Update codiert gesendet (Content-Encoding: %1) statt als das Update selbst, daher wurde der Download abgebrochen und nichts geschrieben.</translation>
    </message>
    <message>
        <source>The update server announced two different sizes for the update (Content-Length %1 and %2), so the download was stopped and nothing was written.</source>
        <translation>Der Update-Server hat zwei verschiedene Größen für das Update angegeben (Content-Length %1 und %2), daher wurde der Download abgebrochen und nichts geschrieben.</translation>
    </message>
    <message>
        <source>The update server sent a %1 header that cannot be read (&quot;%2&quot;), so the update could not be checked and was not used.</source>
        <translation>Der Update-Server hat einen unlesbaren %1-Header gesendet („%2“), daher konnte das Update nicht geprüft werden und wurde nicht verwendet.</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-256 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>Das Update ist nicht unversehrt angekommen: Sein SHA-256-Hashwert weicht von dem im %1-Header des Update-Servers ab, daher wurde es nicht verwendet.</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-512 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>Das Update ist nicht unversehrt angekommen: Sein SHA-512-Hashwert weicht von dem im %1-Header des Update-Servers ab, daher wurde es nicht verwendet.</translation>
    </message>
    <message>
        <source>The update server&apos;s %1 header gives a digest of the update in %2, which this updater cannot check, so the update was not checked against it.</source>
        <translation>Der %1-Header des Update-Servers gibt einen Hashwert des Updates im Verfahren %2 an, den dieses Programm nicht prüfen kann; das Update wurde daher nicht damit geprüft.</translation>
    </message>
    <message>
        <source>The update server sent a text page (%1) instead of the update, so the download was stopped and nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: sign in with a web browser, then try again.</source>
        <translation>Der Update-Server hat statt des Updates eine Textseite gesendet (%1), daher wurde der Download abgebrochen und nichts geschrieben. So antwortet ein Netzwerk, bei dem man sich zuerst anmelden muss (etwa in einem Hotel): Melden Sie sich mit einem Webbrowser an und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The update server sent only part of a file (Content-Range: %1) instead of the whole update, so the download was stopped and nothing was written.</source>
        <translation>Der Update-Server hat statt des ganzen Updates nur einen Teil einer Datei gesendet (Content-Range: %1), daher wurde der Download abgebrochen und nichts geschrieben.</translation>
    </message>
    <message>
        <source>The update server sent a Content-Range that cannot be read (&quot;%1&quot;), so the answer may hold only part of the update; the download was stopped and nothing was written.</source>
        <translation>Der Update-Server hat einen unlesbaren Content-Range gesendet („%1“), die Antwort enthält also womöglich nur einen Teil des Updates; der Download wurde abgebrochen und nichts geschrieben.</translation>
    </message>
    <message>
        <source>The update server announced the size of the update in a Content-Length that is not a number of bytes (&quot;%1&quot;), so the download was stopped and nothing was written.</source>
        <translation>Der Update-Server hat die Größe des Updates in einem Content-Length angegeben, der keine Anzahl von Bytes ist („%1“), daher wurde der Download abgebrochen und nichts geschrieben.</translation>
    </message>
    <message>
        <source>The update server sent the update in pieces (Transfer-Encoding: %1), which it may not do in answer to the updater&apos;s HTTP/1.0 request, so the download was stopped and nothing was written.</source>
        <translation>Der Update-Server hat das Update in Stücken gesendet (Transfer-Encoding: %1), was er auf die HTTP/1.0-Anfrage des Updaters nicht darf, daher wurde der Download abgebrochen und nichts geschrieben.</translation>
    </message>
    <message>
        <source>The update server&apos;s answer has more than %1 bytes of header lines, too many to be read, so the download was stopped.</source>
        <translation>Die Antwort des Update-Servers hat mehr als %1 Bytes an Kopfzeilen, zu viele zum Lesen, daher wurde der Download abgebrochen.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, but it must be %3.</source>
        <translation>Die Einstellung %1 ist „%2“, muss aber %3 sein.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, a list (a value with a comma must be in double quotes), but it must be %3.</source>
        <translation>Die Einstellung %1 ist „%2“, eine Liste (ein Wert mit Komma muss in doppelten Anführungszeichen stehen), muss aber %3 sein.</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>Die Einstellung %1 ist ein Registrierungswert vom Typ %2, muss aber ein Textwert (REG_SZ oder REG_EXPAND_SZ) sein, der %3 enthält.</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a number (REG_DWORD or REG_QWORD) or a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>Die Einstellung %1 ist ein Registrierungswert vom Typ %2, muss aber eine Zahl (REG_DWORD oder REG_QWORD) oder ein Textwert (REG_SZ oder REG_EXPAND_SZ) sein, der %3 enthält.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which does not exist, but it must be %3.</source>
        <translation>Die Einstellung %1 ist „%2“, das es nicht gibt, muss aber %3 sein.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which is not a folder, but it must be %3.</source>
        <translation>Die Einstellung %1 ist „%2“, das kein Ordner ist, muss aber %3 sein.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which cannot be read (%3), but it must be %4.</source>
        <translation>Die Einstellung %1 ist „%2“, das nicht gelesen werden kann (%3), muss aber %4 sein.</translation>
    </message>
    <message>
        <source>a host name with an optional port (host[:port]), which may start with http:// or https://</source>
        <translation>ein Hostname mit optionalem Port (host[:port]), wahlweise mit http:// oder https:// davor</translation>
    </message>
    <message>
        <source>an existing folder that this user can read</source>
        <translation>ein vorhandener Ordner, den dieser Benutzer lesen kann</translation>
    </message>
    <message>
        <source>USB identifiers as vvvv:pppp[,vvvv:pppp...] in hexadecimal</source>
        <translation>USB-Kennungen als vvvv:pppp[,vvvv:pppp...] in Hexadezimalschreibweise</translation>
    </message>
    <message>
        <source>an ECDSA P-256 public key: the base64 of its DER SubjectPublicKeyInfo, as openssl pkey -pubout -outform DER | base64 -w0 prints it</source>
        <translation>ein öffentlicher ECDSA-P-256-Schlüssel: das Base64 seiner DER-SubjectPublicKeyInfo, wie openssl pkey -pubout -outform DER | base64 -w0 es ausgibt</translation>
    </message>
    <message>
        <source>a whole number of seconds from 1 to %1</source>
        <translation>eine ganze Zahl von Sekunden zwischen 1 und %1</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2), so none of its settings can be used.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden (%2), daher kann keine ihrer Einstellungen verwendet werden.</translation>
    </message>
    <message>
        <source>The update server setting &quot;%1&quot; is not valid: it must be a host name with an optional port (host[:port]), which may start with http:// or https://.</source>
        <translation>Die Update-Server-Einstellung „%1“ ist ungültig: Sie muss ein Hostname mit optionalem Port (host[:port]) sein, wahlweise mit http:// oder https:// davor.</translation>
    </message>
    <message>
        <source>The UsbIds setting &quot;%1&quot; is not valid at &quot;%2&quot;: write vvvv:pppp pairs in hexadecimal, separated by commas. No Quarn is looked for.</source>
        <translation>Die Einstellung UsbIds „%1“ ist bei „%2“ ungültig: vvvv:pppp-Paare hexadezimal und durch Kommas getrennt angeben. Es wird nach keinem Quarn gesucht.</translation>
    </message>
    <message>
        <source>No permission to open %1: %2.</source>
        <translation>Keine Berechtigung zum Öffnen von %1: %2.</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 belongs to another user (uid %2), so no Quarn in it is used: it must belong to this user or to root.</source>
        <translation>Der Ordner der simulierten Quarns %1 gehört einem anderen Benutzer (UID %2), daher wird kein Quarn darin verwendet: Er muss diesem Benutzer oder root gehören.</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 may be written by other users (mode %2), so no Quarn in it is used: only its owner may write to it.</source>
        <translation>In den Ordner der simulierten Quarns %1 dürfen andere Benutzer schreiben (Modus %2), daher wird kein Quarn darin verwendet: Nur sein Eigentümer darf darin schreiben.</translation>
    </message>
    <message>
        <source>The simulated Quarn %1 belongs to another user (uid %2), so it is not used: it must belong to this user or to root.</source>
        <translation>Der simulierte Quarn %1 gehört einem anderen Benutzer (UID %2), daher wird er nicht verwendet: Er muss diesem Benutzer oder root gehören.</translation>
    </message>
    <message>
        <source>The update file %1 cannot be opened: %2.</source>
        <translation>Die Update-Datei %1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The update file %1 cannot be read: %2.</source>
        <translation>Die Update-Datei %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The update file %1 is not a file.</source>
        <translation>Die Update-Datei %1 ist keine Datei.</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, fewer than the %3 bytes of an update&apos;s header block.</source>
        <translation>Die Update-Datei %1 enthält %2 Bytes, weniger als die %3 Bytes des Kopfblocks eines Updates.</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, more than the %3 bytes an update can have.</source>
        <translation>Die Update-Datei %1 enthält %2 Bytes, mehr als die %3 Bytes, die ein Update haben kann.</translation>
    </message>
    <message>
        <source>There is not enough memory to read the update file (%1 bytes).</source>
        <translation>Nicht genug Arbeitsspeicher, um die Update-Datei zu lesen (%1 Bytes).</translation>
    </message>
    <message>
        <source>The update file %1 could not be read: %2.</source>
        <translation>Die Update-Datei %1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The update file %1 ended early: %2 of %3 bytes could be read.</source>
        <translation>Die Update-Datei %1 endete vorzeitig: %2 von %3 Bytes konnten gelesen werden.</translation>
    </message>
    <message>
        <source>The update could not be saved as %1 (%2: %3).</source>
        <translation>Das Update konnte nicht als %1 gespeichert werden (%2: %3).</translation>
    </message>
    <message>
        <source>a new file beside it could not be made</source>
        <translation>eine neue Datei daneben konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>its permissions could not be set</source>
        <translation>ihre Zugriffsrechte konnten nicht gesetzt werden</translation>
    </message>
    <message>
        <source>writing failed</source>
        <translation>Schreiben fehlgeschlagen</translation>
    </message>
    <message>
        <source>flushing to the disk failed</source>
        <translation>Schreiben auf die Festplatte fehlgeschlagen</translation>
    </message>
    <message>
        <source>closing failed</source>
        <translation>Schließen fehlgeschlagen</translation>
    </message>
    <message>
        <source>renaming failed</source>
        <translation>Umbenennen fehlgeschlagen</translation>
    </message>
    <message>
        <source>The downloaded update holds %1 bytes, fewer than the %2 bytes of an update&apos;s header block; it was not saved.</source>
        <translation>Das heruntergeladene Update enthält %1 Bytes, weniger als die %2 Bytes des Kopfblocks eines Updates; es wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>The update was saved as %1 (%2 bytes).</source>
        <translation>Das Update wurde als %1 gespeichert (%2 Bytes).</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 is %2, not a file, and --save replaces only a file.</source>
        <translation>Das Update wurde nicht heruntergeladen: %1 ist %2, keine Datei, und --save ersetzt nur eine Datei.</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 leads to %2, which is %3, not a file, and --save replaces only a file.</source>
        <translation>Das Update wurde nicht heruntergeladen: %1 verweist auf %2, und dies ist %3, keine Datei; --save ersetzt nur eine Datei.</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>eine benannte Pipe (FIFO)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>its folder could not be found</source>
        <translation>sein Ordner wurde nicht gefunden</translation>
    </message>
    <message>
        <source>it leads to %1, whose folder could not be found</source>
        <translation>es verweist auf %1, dessen Ordner nicht gefunden wurde</translation>
    </message>
    <message>
        <source>its name could not be followed</source>
        <translation>sein Name konnte nicht aufgelöst werden</translation>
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
        <translation>Aufruf: quarn-update [--wait SEKUNDEN] [--file PFAD | --save PFAD] [--sha256 HEX] [--json]
        quarn-update --history [--json]

Lädt das neueste Update vom Update-Server herunter und schreibt es auf den
angeschlossenen Quarn (im D/L-Modus); der Fortschritt beider Schritte wird angezeigt.

  --wait SEKUNDEN wie lange auf einen Quarn gewartet wird (Vorgabe 60)
  --file PFAD     diese Update-Datei auf den Quarn schreiben; kein Server wird kontaktiert
  --save PFAD     das Update (mit allen Prüfungen) herunterladen und als PFAD speichern;
                  kein Quarn wird gesucht oder beschrieben
  --sha256 HEX    das Update muss diesen SHA-256-Hashwert haben (64 Hexadezimalziffern);
                  geprüft, bevor etwas geschrieben oder gespeichert wird
  --history       den Update-Verlauf ausgeben: jedes Schreiben auf einen Quarn, das neueste zuletzt
  --json          für jedes Ereignis ein JSON-Objekt pro Zeile ausgeben, für Skripte
  --help          diesen Text anzeigen

Einstellungen: QUARN_UPDATE_SERVER (host[:port]), QUARN_SIM_DIR (simulierte Quarns
in diesem Ordner statt am USB-Bus suchen), QUARN_USB_IDS (vvvv:pppp[,...]: die
USB-Kennungen eines Quarn), QUARN_STALL_SECONDS, QUARN_WRITE_STALL_SECONDS,
QUARN_UPDATE_KEY (der öffentliche Schlüssel des Herstellers: nur von ihm signierte Updates werden verwendet);
sonst die gespeicherten Einstellungen. Jede Einstellung wird vor dem Start geprüft.
Exit-Status: 0, wenn das Update geschrieben (oder gespeichert) wurde, 1 bei einem
Fehler, 2, wenn kein Quarn rechtzeitig gefunden wurde, 64 bei einer falschen
Befehlszeile, 78 bei einer falschen Einstellung, 128 + N nach Signal N (SIGTERM,
SIGHUP, SIGINT, SIGQUIT), das während des Schreibens auf den Quarn kam: Das
Schreiben läuft bis zum Ende, erst dann endet das Programm.
</translation>
    </message>
    <message>
        <source>--wait needs a whole number of seconds from 0 to 86400</source>
        <translation>--wait braucht eine ganze Zahl von Sekunden zwischen 0 und 86400</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>--sha256 needs the update&apos;s SHA-256 digest as 64 hexadecimal digits</source>
        <translation>--sha256 braucht den SHA-256-Hashwert des Updates als 64 Hexadezimalziffern</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>%1 may be given only once</source>
        <translation>%1 darf nur einmal angegeben werden</translation>
    </message>
    <message>
        <source>--file and --save cannot be used together: --file writes a saved update into a Quarn</source>
        <translation>--file und --save können nicht zusammen verwendet werden: --file schreibt ein gespeichertes Update auf einen Quarn</translation>
    </message>
    <message>
        <source>Quarn with its switch set to D/L</source>
        <translation>Quarn mit dem Schalter in Stellung D/L</translation>
    </message>
    <message>
        <source>The side of the Quarn: the ENTER key, the PORT socket, and the slide switch in its D/L position.</source>
        <translation>Die Seite des Quarn: die Taste ENTER, die Buchse PORT und der Schiebeschalter in Stellung D/L.</translation>
    </message>
    <message>
        <source>How much of the update has been downloaded.</source>
        <translation>Wie viel des Updates bereits heruntergeladen ist.</translation>
    </message>
    <message>
        <source>Writing to the Quarn</source>
        <translation>Schreiben in den Quarn</translation>
    </message>
    <message>
        <source>How much of the update has been written into the Quarn.</source>
        <translation>Wie viel des Updates bereits in den Quarn geschrieben ist.</translation>
    </message>
    <message>
        <source>What the updater is doing, or what to do next.</source>
        <translation>Was das Programm gerade tut oder was als Nächstes zu tun ist.</translation>
    </message>
    <message>
        <source>The network session could not be opened.</source>
        <translation>Die Netzwerksitzung konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>No network session is open.</source>
        <translation>Es ist keine Netzwerksitzung geöffnet.</translation>
    </message>
    <message>
        <source>No connection to the update server is open.</source>
        <translation>Es ist keine Verbindung zum Update-Server geöffnet.</translation>
    </message>
    <message>
        <source>Only GET requests are made.</source>
        <translation>Es werden nur GET-Anfragen gestellt.</translation>
    </message>
    <message>
        <source>The request target &quot;%1&quot; is not valid.</source>
        <translation>Das Anfrageziel „%1“ ist ungültig.</translation>
    </message>
    <message>
        <source>The request could not be opened.</source>
        <translation>Die Anfrage konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>No request is open.</source>
        <translation>Es ist keine Anfrage geöffnet.</translation>
    </message>
    <message>
        <source>The update server closed the connection without an answer.</source>
        <translation>Der Update-Server hat die Verbindung ohne Antwort geschlossen.</translation>
    </message>
    <message>
        <source>No request has been sent.</source>
        <translation>Es wurde keine Anfrage gesendet.</translation>
    </message>
</context>
</TS>
