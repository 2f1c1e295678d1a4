<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>texts</name>
    <message>
        <source>Quarn Updater</source>
        <translation>Mise à jour Quarn</translation>
    </message>
    <message>
        <source>Switch Quarn to D/L mode and connect it to your computer.</source>
        <translation>Passez le Quarn en mode D/L et connectez-le à votre ordinateur.</translation>
    </message>
    <message>
        <source>Quarn connected!</source>
        <translation>Quarn connecté&#xa0;!</translation>
    </message>
    <message>
        <source>Update Quarn Now!</source>
        <translation>Mettre à jour&#xa0;!</translation>
    </message>
    <message>
        <source>Download not started.</source>
        <translation>Téléchargement non commencé.</translation>
    </message>
    <message>
        <source>Update not started.</source>
        <translation>Mise à jour non commencée.</translation>
    </message>
    <message>
        <source>Downloading updates from the Internet...</source>
        <translation>Téléchargement des mises à jour depuis Internet...</translation>
    </message>
    <message>
        <source>Download complete!</source>
        <translation>Téléchargement terminé&#xa0;!</translation>
    </message>
    <message>
        <source>Updating your Quarn with latest updates...</source>
        <translation>Installation des dernières mises à jour sur le Quarn...</translation>
    </message>
    <message>
        <source>Update complete!</source>
        <translation>Mise à jour terminée&#xa0;!</translation>
    </message>
    <message>
        <source>Quarn successfully updated!</source>
        <translation>Quarn mis à jour avec succès&#xa0;!</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Terminé&#xa0;!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Téléchargement</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Reading the update file...</source>
        <translation>Lecture du fichier de mise à jour...</translation>
    </message>
    <message>
        <source>Update file read!</source>
        <translation>Fichier de mise à jour lu&#xa0;!</translation>
    </message>
    <message>
        <source>The update file could not be used; nothing was written to the Quarn.</source>
        <translation>Le fichier de mise à jour n&apos;a pas pu être utilisé&#xa0;; rien n&apos;a été écrit sur le Quarn.</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was saved.</source>
        <translation>La mise à jour n&apos;a pas pu être téléchargée&#xa0;; rien n&apos;a été enregistré.</translation>
    </message>
    <message>
        <source>The update does not have the SHA-256 digest given with --sha256, so it was not used.</source>
        <translation>La mise à jour n&apos;a pas l&apos;empreinte SHA-256 indiquée avec --sha256&#xa0;; elle n&apos;a donc pas été utilisée.</translation>
    </message>
    <message>
        <source>Update failed.</source>
        <translation>Échec de la mise à jour.</translation>
    </message>
    <message>
        <source>The download could not be started. Try again.</source>
        <translation>Le téléchargement n&apos;a pas pu démarrer. Réessayez.</translation>
    </message>
    <message>
        <source>The update could not be started. Try again.</source>
        <translation>La mise à jour n&apos;a pas pu démarrer. Réessayez.</translation>
    </message>
    <message>
        <source>The Quarn is being updated. Please wait until the update is complete: closing now could leave the Quarn unusable.</source>
        <translation>Le Quarn est en cours de mise à jour. Attendez la fin de la mise à jour&#xa0;: fermer maintenant pourrait rendre le Quarn inutilisable.</translation>
    </message>
    <message>
        <source>The Quarn is being written: the program will end as soon as the update is complete.</source>
        <translation>Écriture du Quarn en cours&#xa0;: le programme se fermera dès que la mise à jour sera terminée.</translation>
    </message>
    <message>
        <source>Writing an update into the Quarn. Switching off now could leave it unusable.</source>
        <translation>Écriture d&apos;une mise à jour sur le Quarn. Éteindre maintenant pourrait le rendre inutilisable.</translation>
    </message>
    <message>
        <source>Quarn Updater cannot start: Windows did not register the messages its window needs.</source>
        <translation>Mise à jour Quarn ne peut pas démarrer&#xa0;: Windows n&apos;a pas enregistré les messages dont sa fenêtre a besoin.</translation>
    </message>
    <message>
        <source>The last update of the Quarn went on after its window had gone, and ended at %1 (UTC): %2</source>
        <translation>La dernière mise à jour du Quarn a continué après la disparition de sa fenêtre et s&apos;est terminée le %1 (UTC) : %2</translation>
    </message>
    <message>
        <source>The Quarn is connected but this user may not open it. Install the udev rule 70-quarn.rules (cmake --install, or copy it to /etc/udev/rules.d/ and replug the Quarn).</source>
        <translation>Le Quarn est connecté mais cet utilisateur ne peut pas l&apos;ouvrir. Installez la règle udev 70-quarn.rules (cmake --install, ou copiez-la dans /etc/udev/rules.d/ et rebranchez le Quarn).</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was written to the Quarn.</source>
        <translation>La mise à jour n&apos;a pas pu être téléchargée&#xa0;; rien n&apos;a été écrit sur le Quarn.</translation>
    </message>
    <message>
        <source>The Quarn was disconnected before the update could be written; nothing was written to it. Connect it in D/L mode and try again.</source>
        <translation>Le Quarn a été déconnecté avant l&apos;écriture de la mise à jour&#xa0;; rien n&apos;y a été écrit. Connectez-le en mode D/L et réessayez.</translation>
    </message>
    <message>
        <source>no Quarn found within %1 s. %2</source>
        <translation>aucun Quarn trouvé en %1 s. %2</translation>
    </message>
    <message>
        <source>HTTP Status Code %1</source>
        <translation>Code d&apos;état HTTP %1</translation>
    </message>
    <message>
        <source>The update server reported an error (HTTP Status Code 500) but gave no reason.</source>
        <translation>Le serveur de mise à jour a signalé une erreur (code d&apos;état HTTP 500) sans en donner la raison.</translation>
    </message>
    <message>
        <source>The download failed with network error %1.</source>
        <translation>Le téléchargement a échoué avec l&apos;erreur réseau %1.</translation>
    </message>
    <message>
        <source>The update server did not announce the size of the update (no Content-Length), so the download was stopped.</source>
        <translation>Le serveur de mise à jour n&apos;a pas indiqué la taille de la mise à jour (pas de Content-Length)&#xa0;; le téléchargement a donc été arrêté.</translation>
    </message>
    <message>
        <source>The update server announced an update of %1 bytes, more than the %2 bytes that can be downloaded.</source>
        <translation>Le serveur de mise à jour a annoncé une mise à jour de %1 octets, plus que les %2 octets téléchargeables.</translation>
    </message>
    <message>
        <source>There is not enough memory to download the update (%1 bytes).</source>
        <translation>Mémoire insuffisante pour télécharger la mise à jour (%1 octets).</translation>
    </message>
    <message>
        <source>The update could not be protected against changes in memory, so it was not used.</source>
        <translation>La mise à jour n&apos;a pas pu être protégée contre les modifications en mémoire, elle n&apos;a donc pas été utilisée.</translation>
    </message>
    <message>
        <source>No display could be opened, so the window cannot be shown. In a terminal, quarn-update updates a Quarn without one.</source>
        <translation>Aucun affichage n&apos;a pu être ouvert, la fenêtre ne peut donc pas être montrée. Dans un terminal, quarn-update met à jour un Quarn sans affichage.</translation>
    </message>
    <message>
        <source>This installation of Quarn Updater is incomplete, so it cannot update a Quarn: %1. Please reinstall Quarn Updater.</source>
        <translation>Cette installation de Quarn Updater est incomplète et ne peut donc pas mettre à jour un Quarn : %1. Veuillez réinstaller Quarn Updater.</translation>
    </message>
    <message>
        <source>The download ended early: %1 of %2 bytes arrived.</source>
        <translation>Le téléchargement s&apos;est arrêté trop tôt&#xa0;: %1 octets reçus sur %2.</translation>
    </message>
    <message>
        <source>The update server sent more than the %1 bytes it announced, so the download was stopped.</source>
        <translation>Le serveur de mise à jour a envoyé plus que les %1 octets annoncés&#xa0;; le téléchargement a donc été arrêté.</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>Le téléchargement a été annulé.</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 second.</source>
        <translation>Le téléchargement était trop lent&#xa0;: rien n&apos;est arrivé du serveur de mise à jour pendant %1 seconde.</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 seconds.</source>
        <translation>Le téléchargement était trop lent&#xa0;: rien n&apos;est arrivé du serveur de mise à jour pendant %1 secondes.</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was not accepted, so nothing was downloaded: %1.</source>
        <translation>Le certificat du serveur de mise à jour n&apos;a pas été accepté, rien n&apos;a donc été téléchargé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The answer from the update server is not HTTP: %1.</source>
        <translation>La réponse du serveur de mise à jour n&apos;est pas du HTTP&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The proxy refused to connect to the update server (it answered %1).</source>
        <translation>Le proxy a refusé de se connecter au serveur de mise à jour (réponse %1).</translation>
    </message>
    <message>
        <source>The system&apos;s certificate store (%1) is missing, so the https:// update server cannot be checked and nothing was downloaded. Install the ca-certificates package.</source>
        <translation>Le magasin de certificats du système (%1) est absent&#xa0;: le serveur de mise à jour https:// ne peut pas être vérifié et rien n&apos;a été téléchargé. Installez le paquet ca-certificates.</translation>
    </message>
    <message>
        <source>The update carries no signature (%1), but the maker&apos;s key (UpdateKey) is set, so the update was not used.</source>
        <translation>La mise à jour ne porte aucune signature (%1), mais la clé du fabricant (UpdateKey) est définie&#xa0;: la mise à jour n&apos;a donc pas été utilisée.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not base64, so the update was not used.</source>
        <translation>La signature de la mise à jour (%1) n&apos;est pas en base64&#xa0;: la mise à jour n&apos;a donc pas été utilisée.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not an ECDSA signature in DER form, so the update was not used.</source>
        <translation>La signature de la mise à jour (%1) n&apos;est pas une signature ECDSA au format DER&#xa0;: la mise à jour n&apos;a donc pas été utilisée.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) does not match the update and the maker&apos;s key (UpdateKey): the update was changed on its way, or signed with another key, so it was not used.</source>
        <translation>La signature de la mise à jour (%1) ne correspond pas à la mise à jour et à la clé du fabricant (UpdateKey)&#xa0;: la mise à jour a été modifiée en chemin, ou signée avec une autre clé, elle n&apos;a donc pas été utilisée.</translation>
    </message>
    <message>
        <source>The maker&apos;s key (UpdateKey) is set, but this Windows cannot check signatures (it lacks CNG, the cryptography of Windows Vista and later), so the update was not used.</source>
        <translation>La clé du fabricant (UpdateKey) est définie, mais ce Windows ne peut pas vérifier de signatures (il lui manque CNG, la cryptographie de Windows Vista et des versions ultérieures)&#xa0;: la mise à jour n&apos;a donc pas été utilisée.</translation>
    </message>
    <message>
        <source>The update file&apos;s signature %1 cannot be read (%2), but the maker&apos;s key (UpdateKey) is set, so the update file was not used.</source>
        <translation>La signature du fichier de mise à jour, %1, ne peut pas être lue (%2), mais la clé du fabricant (UpdateKey) est définie&#xa0;: le fichier de mise à jour n&apos;a donc pas été utilisé.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn could not be opened.</source>
        <translation>Échec de la mise à jour&#xa0;: impossible d&apos;ouvrir le Quarn.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn did not accept the update.</source>
        <translation>Échec de la mise à jour&#xa0;: le Quarn n&apos;a pas accepté la mise à jour.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn took only part of the update.</source>
        <translation>Échec de la mise à jour&#xa0;: le Quarn n&apos;a reçu qu&apos;une partie de la mise à jour.</translation>
    </message>
    <message>
        <source>Update failed: the downloaded update is too short.</source>
        <translation>Échec de la mise à jour&#xa0;: la mise à jour téléchargée est trop courte.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn was disconnected.</source>
        <translation>Échec de la mise à jour&#xa0;: le Quarn a été déconnecté.</translation>
    </message>
    <message>
        <source>Update failed: no permission to write to the Quarn.</source>
        <translation>Échec de la mise à jour&#xa0;: pas d&apos;autorisation d&apos;écrire sur le Quarn.</translation>
    </message>
    <message>
        <source>Another updater is writing this Quarn. Wait until it has finished, then try again.</source>
        <translation>Un autre programme de mise à jour écrit sur ce Quarn. Attendez qu&apos;il ait terminé, puis réessayez.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn stopped answering.</source>
        <translation>Échec de la mise à jour&#xa0;: le Quarn ne répond plus.</translation>
    </message>
    <message>
        <source>Update failed: the program that writes the Quarn could not be started.</source>
        <translation>Échec de la mise à jour&#xa0;: le programme qui écrit dans le Quarn n&apos;a pas pu être lancé.</translation>
    </message>
    <message>
        <source>Update failed: the program writing the Quarn ended before it could say how the write ended.</source>
        <translation>Échec de la mise à jour&#xa0;: le programme qui écrivait dans le Quarn s&apos;est arrêté avant de pouvoir dire comment l&apos;écriture s&apos;est terminée.</translation>
    </message>
    <message>
        <source>The update history %1 could not be written: %2.</source>
        <translation>L&apos;historique des mises à jour %1 n&apos;a pas pu être écrit&#xa0;: %2.</translation>
    </message>
    <message>
        <source>No update has been written yet: there is no history in %1.</source>
        <translation>Aucune mise à jour n&apos;a encore été écrite&#xa0;: il n&apos;y a pas d&apos;historique dans %1.</translation>
    </message>
    <message>
        <source>The update history %1 cannot be read: %2.</source>
        <translation>L&apos;historique des mises à jour %1 ne peut pas être lu&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Line %1 of the update history %2 cannot be read, so it was left out.</source>
        <translation>La ligne %1 de l&apos;historique des mises à jour %2 ne peut pas être lue&#xa0;; elle a été omise.</translation>
    </message>
    <message>
        <source>%1  %2  (Quarn %3; %4 bytes, SHA-256 %5; from %6)</source>
        <translation>%1  %2  (Quarn %3&#xa0;; %4 octets, SHA-256 %5&#xa0;; depuis %6)</translation>
    </message>
    <message>
        <source>the update server %1</source>
        <translation>le serveur de mises à jour %1</translation>
    </message>
    <message>
        <source>the file %1</source>
        <translation>le fichier %1</translation>
    </message>
    <message>
        <source>The write went on to its end after the window or terminal that started it had gone.</source>
        <translation>L&apos;écriture est allée jusqu&apos;au bout après la disparition de la fenêtre ou du terminal qui l&apos;avait lancée.</translation>
    </message>
    <message>
        <source>Its signature was checked with the maker&apos;s key.</source>
        <translation>Sa signature a été vérifiée avec la clé du fabricant.</translation>
    </message>
    <message>
        <source>--history goes alone (or with --json): it prints the history and writes nothing</source>
        <translation>--history s&apos;emploie seul (ou avec --json)&#xa0;: il affiche l&apos;historique et n&apos;écrit rien</translation>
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
        <translation>Plusieurs Quarn :
       quarn-update --list [--json]
       quarn-update --device ID | --all [--wait SECONDES] [--file CHEMIN] [--sha256 HEX] [--json]

  --list          lister les Quarn branchés, un par ligne : son identifiant, où il est
                  branché et son numéro de série s&apos;il en a un
  --device ID     n&apos;écrire que le Quarn de cet identifiant (ou numéro de série), en
                  l&apos;attendant
  --all           attendre un Quarn, télécharger (ou lire) la mise à jour une fois, puis
                  écrire tous les Quarn branchés à ce moment, en même temps ; code de
                  sortie 0 seulement si chacun a été écrit, 1 sinon
</translation>
    </message>
    <message>
        <source>--list goes alone (or with --json): it lists the Quarns attached and writes nothing</source>
        <translation>--list s&apos;emploie seul (ou avec --json)&#xa0;: il liste les Quarn branchés et n&apos;écrit rien</translation>
    </message>
    <message>
        <source>--device needs the id or the serial of a Quarn, as --list shows it</source>
        <translation>--device a besoin de l&apos;identifiant ou du numéro de série d&apos;un Quarn, tel que --list l&apos;affiche</translation>
    </message>
    <message>
        <source>--device and --all cannot be used together: --device writes one Quarn, --all every one</source>
        <translation>--device et --all ne peuvent pas être utilisés ensemble&#xa0;: --device écrit un Quarn, --all tous</translation>
    </message>
    <message>
        <source>--save writes no Quarn, so it cannot be used with --device or --all</source>
        <translation>--save n&apos;écrit aucun Quarn et ne peut donc pas être utilisé avec --device ou --all</translation>
    </message>
    <message>
        <source>No Quarn is attached.</source>
        <translation>Aucun Quarn n&apos;est branché.</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>numéro de série %1</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s. The Quarns attached are: %3.</source>
        <translation>aucun Quarn d&apos;identifiant ou de numéro de série %1 n&apos;est apparu en %2 s. Quarn branchés&#xa0;: %3.</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s, and no Quarn is attached.</source>
        <translation>aucun Quarn d&apos;identifiant ou de numéro de série %1 n&apos;est apparu en %2 s, et aucun Quarn n&apos;est branché.</translation>
    </message>
    <message>
        <source>Quarn %1: %2</source>
        <translation>Quarn %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 of %2 Quarns updated.</source>
        <translation>%1 Quarn sur %2 mis à jour.</translation>
    </message>
    <message>
        <source>%1 Quarns are attached (%2): say which one to write with --device ID, or write them all with --all</source>
        <translation>%1 Quarns sont branchés (%2)&#xa0;: indiquez celui à écrire avec --device ID, ou écrivez-les tous avec --all</translation>
    </message>
    <message>
        <source>Ended by %1 before the write began: nothing was written to the Quarn.</source>
        <translation>Arrêté par %1 avant le début de l&apos;écriture&#xa0;: rien n&apos;a été écrit sur le Quarn.</translation>
    </message>
    <message>
        <source>The update server redirected the download more than %1 times in a row, so it was stopped (a redirect loop).</source>
        <translation>Le serveur de mise à jour a redirigé le téléchargement plus de %1 fois de suite&#xa0;; il a donc été arrêté (boucle de redirection).</translation>
    </message>
    <message>
        <source>The update server redirected the secure (https) download to an address without https (%1), so it was stopped.</source>
        <translation>Le serveur de mise à jour a redirigé le téléchargement sécurisé (https) vers une adresse sans https (%1)&#xa0;; il a donc été arrêté.</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that is not http or https (%1), so it was stopped.</source>
        <translation>Le serveur de mise à jour a redirigé le téléchargement vers une adresse qui n&apos;est ni http ni https (%1)&#xa0;; il a donc été arrêté.</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that cannot be read (%1), so it was stopped.</source>
        <translation>Le serveur de mise à jour a redirigé le téléchargement vers une adresse illisible (%1)&#xa0;; il a donc été arrêté.</translation>
    </message>
    <message>
        <source>The update server sent the update encoded (Content-Encoding: %1), not as the update itself, so the download was stopped and nothing was written.</source>
        <translation>Le serveur de mise à jour a envoyé la mise à jour encodée (Content-Encoding&#xa0;: %1) et non telle quelle&#xa0;; le téléchargement a donc été arrêté et rien n&apos;a été écrit.</translation>
    </message>
    <message>
        <source>The update server announced two different sizes for the update (Content-Length %1 and %2), so the download was stopped and nothing was written.</source>
        <translation>Le serveur de mise à jour a annoncé deux tailles différentes pour la mise à jour (Content-Length %1 et %2)&#xa0;; le téléchargement a donc été arrêté et rien n&apos;a été écrit.</translation>
    </message>
    <message>
        <source>The update server sent a %1 header that cannot be read (&quot;%2&quot;), so the update could not be checked and was not used.</source>
        <translation>Le serveur de mise à jour a envoyé un en-tête %1 illisible («&#xa0;%2&#xa0;»)&#xa0;; la mise à jour n&apos;a donc pas pu être vérifiée et n&apos;a pas été utilisée.</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-256 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>La mise à jour n&apos;est pas arrivée intacte&#xa0;: son empreinte SHA-256 diffère de celle de l&apos;en-tête %1 du serveur de mise à jour&#xa0;; elle n&apos;a donc pas été utilisée.</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-512 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>La mise à jour n&apos;est pas arrivée intacte&#xa0;: son empreinte SHA-512 diffère de celle de l&apos;en-tête %1 du serveur de mise à jour&#xa0;; elle n&apos;a donc pas été utilisée.</translation>
    </message>
    <message>
        <source>The update server&apos;s %1 header gives a digest of the update in %2, which this updater cannot check, so the update was not checked against it.</source>
        <translation>L&apos;en-tête %1 du serveur de mise à jour donne une empreinte de la mise à jour en %2, que ce programme ne sait pas vérifier&#xa0;; la mise à jour n&apos;a donc pas été vérifiée avec elle.</translation>
    </message>
    <message>
        <source>The update server sent a text page (%1) instead of the update, so the download was stopped and nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: sign in with a web browser, then try again.</source>
        <translation>Le serveur de mise à jour a envoyé une page de texte (%1) au lieu de la mise à jour&#xa0;; le téléchargement a donc été arrêté et rien n&apos;a été écrit. Un réseau qui demande de se connecter d&apos;abord (dans un hôtel, par exemple) répond ainsi&#xa0;: connectez-vous avec un navigateur web, puis réessayez.</translation>
    </message>
    <message>
        <source>The update server sent only part of a file (Content-Range: %1) instead of the whole update, so the download was stopped and nothing was written.</source>
        <translation>Le serveur de mise à jour n&apos;a envoyé qu&apos;une partie d&apos;un fichier (Content-Range&#xa0;: %1) au lieu de la mise à jour entière&#xa0;; le téléchargement a donc été arrêté et rien n&apos;a été écrit.</translation>
    </message>
    <message>
        <source>The update server sent a Content-Range that cannot be read (&quot;%1&quot;), so the answer may hold only part of the update; the download was stopped and nothing was written.</source>
        <translation>Le serveur de mise à jour a envoyé un Content-Range illisible («&#xa0;%1&#xa0;»)&#xa0;; la réponse ne contient peut-être qu&apos;une partie de la mise à jour. Le téléchargement a été arrêté et rien n&apos;a été écrit.</translation>
    </message>
    <message>
        <source>The update server announced the size of the update in a Content-Length that is not a number of bytes (&quot;%1&quot;), so the download was stopped and nothing was written.</source>
        <translation>Le serveur de mise à jour a indiqué la taille de la mise à jour dans un Content-Length qui n&apos;est pas un nombre d&apos;octets («&#xa0;%1&#xa0;»)&#xa0;; le téléchargement a donc été arrêté et rien n&apos;a été écrit.</translation>
    </message>
    <message>
        <source>The update server sent the update in pieces (Transfer-Encoding: %1), which it may not do in answer to the updater&apos;s HTTP/1.0 request, so the download was stopped and nothing was written.</source>
        <translation>Le serveur de mise à jour a envoyé la mise à jour en morceaux (Transfer-Encoding&#xa0;: %1), ce qu&apos;il ne doit pas faire en réponse à la requête HTTP/1.0 du programme&#xa0;; le téléchargement a donc été arrêté et rien n&apos;a été écrit.</translation>
    </message>
    <message>
        <source>The update server&apos;s answer has more than %1 bytes of header lines, too many to be read, so the download was stopped.</source>
        <translation>La réponse du serveur de mise à jour compte plus de %1 octets de lignes d&apos;en-tête, trop pour être lue&#xa0;; le téléchargement a donc été arrêté.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, but it must be %3.</source>
        <translation>Le paramètre %1 vaut «&#xa0;%2&#xa0;», mais il doit être %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, a list (a value with a comma must be in double quotes), but it must be %3.</source>
        <translation>Le paramètre %1 vaut «&#xa0;%2&#xa0;», une liste (une valeur avec une virgule doit être entre guillemets droits), mais il doit être %3.</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>Le paramètre %1 est une valeur du registre de type %2, mais il doit être une valeur texte (REG_SZ ou REG_EXPAND_SZ) contenant %3.</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a number (REG_DWORD or REG_QWORD) or a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>Le paramètre %1 est une valeur du registre de type %2, mais il doit être un nombre (REG_DWORD ou REG_QWORD) ou une valeur texte (REG_SZ ou REG_EXPAND_SZ) contenant %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which does not exist, but it must be %3.</source>
        <translation>Le paramètre %1 vaut «&#xa0;%2&#xa0;», qui n&apos;existe pas, mais il doit être %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which is not a folder, but it must be %3.</source>
        <translation>Le paramètre %1 vaut «&#xa0;%2&#xa0;», qui n&apos;est pas un dossier, mais il doit être %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which cannot be read (%3), but it must be %4.</source>
        <translation>Le paramètre %1 vaut «&#xa0;%2&#xa0;», qui ne peut pas être lu (%3), mais il doit être %4.</translation>
    </message>
    <message>
        <source>a host name with an optional port (host[:port]), which may start with http:// or https://</source>
        <translation>un nom d&apos;hôte avec un port facultatif (host[:port]), précédé éventuellement de http:// ou https://</translation>
    </message>
    <message>
        <source>an existing folder that this user can read</source>
        <translation>un dossier existant que cet utilisateur peut lire</translation>
    </message>
    <message>
        <source>USB identifiers as vvvv:pppp[,vvvv:pppp...] in hexadecimal</source>
        <translation>des identifiants USB sous la forme vvvv:pppp[,vvvv:pppp...] en hexadécimal</translation>
    </message>
    <message>
        <source>an ECDSA P-256 public key: the base64 of its DER SubjectPublicKeyInfo, as openssl pkey -pubout -outform DER | base64 -w0 prints it</source>
        <translation>une clé publique ECDSA P-256&#xa0;: le base64 de son SubjectPublicKeyInfo DER, tel que l&apos;affiche openssl pkey -pubout -outform DER | base64 -w0</translation>
    </message>
    <message>
        <source>a whole number of seconds from 1 to %1</source>
        <translation>un nombre entier de secondes de 1 à %1</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2), so none of its settings can be used.</source>
        <translation>Le fichier de paramètres %1 ne peut pas être lu (%2)&#xa0;; aucun de ses paramètres ne peut donc être utilisé.</translation>
    </message>
    <message>
        <source>The update server setting &quot;%1&quot; is not valid: it must be a host name with an optional port (host[:port]), which may start with http:// or https://.</source>
        <translation>Le paramètre de serveur de mise à jour «&#xa0;%1&#xa0;» n&apos;est pas valide&#xa0;: il doit être un nom d&apos;hôte avec un port facultatif (host[:port]), précédé éventuellement de http:// ou https://.</translation>
    </message>
    <message>
        <source>The UsbIds setting &quot;%1&quot; is not valid at &quot;%2&quot;: write vvvv:pppp pairs in hexadecimal, separated by commas. No Quarn is looked for.</source>
        <translation>Le paramètre UsbIds «&#xa0;%1&#xa0;» n&apos;est pas valide à «&#xa0;%2&#xa0;»&#xa0;: écrivez des paires vvvv:pppp en hexadécimal, séparées par des virgules. Aucun Quarn n&apos;est recherché.</translation>
    </message>
    <message>
        <source>No permission to open %1: %2.</source>
        <translation>Pas d&apos;autorisation pour ouvrir %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 belongs to another user (uid %2), so no Quarn in it is used: it must belong to this user or to root.</source>
        <translation>Le dossier des Quarn simulés %1 appartient à un autre utilisateur (uid %2), donc aucun Quarn qu&apos;il contient n&apos;est utilisé&#xa0;: il doit appartenir à cet utilisateur ou à root.</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 may be written by other users (mode %2), so no Quarn in it is used: only its owner may write to it.</source>
        <translation>D&apos;autres utilisateurs peuvent écrire dans le dossier des Quarn simulés %1 (mode %2), donc aucun Quarn qu&apos;il contient n&apos;est utilisé&#xa0;: seul son propriétaire doit pouvoir y écrire.</translation>
    </message>
    <message>
        <source>The simulated Quarn %1 belongs to another user (uid %2), so it is not used: it must belong to this user or to root.</source>
        <translation>Le Quarn simulé %1 appartient à un autre utilisateur (uid %2), il n&apos;est donc pas utilisé&#xa0;: il doit appartenir à cet utilisateur ou à root.</translation>
    </message>
    <message>
        <source>The update file %1 cannot be opened: %2.</source>
        <translation>Le fichier de mise à jour %1 ne peut pas être ouvert&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The update file %1 cannot be read: %2.</source>
        <translation>Le fichier de mise à jour %1 ne peut pas être lu&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The update file %1 is not a file.</source>
        <translation>Le fichier de mise à jour %1 n&apos;est pas un fichier.</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, fewer than the %3 bytes of an update&apos;s header block.</source>
        <translation>Le fichier de mise à jour %1 contient %2 octets, moins que les %3 octets du bloc d&apos;en-tête d&apos;une mise à jour.</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, more than the %3 bytes an update can have.</source>
        <translation>Le fichier de mise à jour %1 contient %2 octets, plus que les %3 octets qu&apos;une mise à jour peut avoir.</translation>
    </message>
    <message>
        <source>There is not enough memory to read the update file (%1 bytes).</source>
        <translation>Mémoire insuffisante pour lire le fichier de mise à jour (%1 octets).</translation>
    </message>
    <message>
        <source>The update file %1 could not be read: %2.</source>
        <translation>Le fichier de mise à jour %1 n&apos;a pas pu être lu&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The update file %1 ended early: %2 of %3 bytes could be read.</source>
        <translation>Le fichier de mise à jour %1 s&apos;est terminé trop tôt&#xa0;: %2 octets lus sur %3.</translation>
    </message>
    <message>
        <source>The update could not be saved as %1 (%2: %3).</source>
        <translation>La mise à jour n&apos;a pas pu être enregistrée sous %1 (%2&#xa0;: %3).</translation>
    </message>
    <message>
        <source>a new file beside it could not be made</source>
        <translation>impossible de créer un nouveau fichier à côté</translation>
    </message>
    <message>
        <source>its permissions could not be set</source>
        <translation>impossible de définir ses permissions</translation>
    </message>
    <message>
        <source>writing failed</source>
        <translation>échec de l&apos;écriture</translation>
    </message>
    <message>
        <source>flushing to the disk failed</source>
        <translation>échec de l&apos;écriture sur le disque</translation>
    </message>
    <message>
        <source>closing failed</source>
        <translation>échec de la fermeture</translation>
    </message>
    <message>
        <source>renaming failed</source>
        <translation>échec du renommage</translation>
    </message>
    <message>
        <source>The downloaded update holds %1 bytes, fewer than the %2 bytes of an update&apos;s header block; it was not saved.</source>
        <translation>La mise à jour téléchargée contient %1 octets, moins que les %2 octets du bloc d&apos;en-tête d&apos;une mise à jour&#xa0;; elle n&apos;a pas été enregistrée.</translation>
    </message>
    <message>
        <source>The update was saved as %1 (%2 bytes).</source>
        <translation>La mise à jour a été enregistrée sous %1 (%2 octets).</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 is %2, not a file, and --save replaces only a file.</source>
        <translation>La mise à jour n&apos;a pas été téléchargée&#xa0;: %1 est %2, pas un fichier, et --save ne remplace qu&apos;un fichier.</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 leads to %2, which is %3, not a file, and --save replaces only a file.</source>
        <translation>La mise à jour n&apos;a pas été téléchargée&#xa0;: %1 mène à %2, qui est %3, pas un fichier, et --save ne remplace qu&apos;un fichier.</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>un dossier</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>un périphérique</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>un tube nommé (FIFO)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>un socket</translation>
    </message>
    <message>
        <source>its folder could not be found</source>
        <translation>son dossier est introuvable</translation>
    </message>
    <message>
        <source>it leads to %1, whose folder could not be found</source>
        <translation>il mène à %1, dont le dossier est introuvable</translation>
    </message>
    <message>
        <source>its name could not be followed</source>
        <translation>son nom n&apos;a pas pu être suivi</translation>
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
        <translation>Usage&#xa0;: quarn-update [--wait SECONDES] [--file CHEMIN | --save CHEMIN] [--sha256 HEX] [--json]
             quarn-update --history [--json]

Télécharge la dernière mise à jour depuis le serveur de mise à jour et l&apos;écrit sur
le Quarn connecté (en mode D/L), en affichant la progression des deux étapes.

  --wait SECONDES  durée d&apos;attente de la connexion d&apos;un Quarn (60 par défaut)
  --file CHEMIN    écrire ce fichier de mise à jour sur le Quarn&#xa0;; aucun serveur n&apos;est contacté
  --save CHEMIN    télécharger la mise à jour (avec toutes les vérifications) et
                   l&apos;enregistrer sous CHEMIN&#xa0;; aucun Quarn n&apos;est recherché ni écrit
  --sha256 HEX     la mise à jour doit avoir cette empreinte SHA-256 (64 chiffres
                   hexadécimaux)&#xa0;; vérifiée avant toute écriture ou tout enregistrement
  --history       afficher l&apos;historique des mises à jour&#xa0;: chaque écriture dans un Quarn, la plus récente en dernier
  --json           afficher un objet JSON par ligne pour chaque événement, pour les scripts
  --help           afficher ce texte

Paramètres&#xa0;: QUARN_UPDATE_SERVER (host[:port]), QUARN_SIM_DIR (chercher des Quarn
simulés dans ce dossier au lieu du bus USB), QUARN_USB_IDS (vvvv:pppp[,...]&#xa0;: les
identifiants USB d&apos;un Quarn), QUARN_STALL_SECONDS, QUARN_WRITE_STALL_SECONDS,
QUARN_UPDATE_KEY (la clé publique du fabricant&#xa0;: seules les mises à jour qu&apos;il a signées sont utilisées)&#xa0;;
sinon les paramètres enregistrés. Chaque paramètre est vérifié avant tout démarrage.
Code de sortie&#xa0;: 0 si la mise à jour a été écrite (ou enregistrée), 1 en cas d&apos;échec,
2 si aucun Quarn n&apos;a été trouvé à temps, 64 si la ligne de commande est incorrecte,
78 si un paramètre est incorrect, 128 + N après le signal N (SIGTERM, SIGHUP, SIGINT,
SIGQUIT) reçu pendant l&apos;écriture du Quarn&#xa0;: l&apos;écriture va jusqu&apos;à son terme, et
ce n&apos;est qu&apos;ensuite que le programme se termine.
</translation>
    </message>
    <message>
        <source>--wait needs a whole number of seconds from 0 to 86400</source>
        <translation>--wait demande un nombre entier de secondes de 0 à 86400</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 demande un nom de fichier</translation>
    </message>
    <message>
        <source>--sha256 needs the update&apos;s SHA-256 digest as 64 hexadecimal digits</source>
        <translation>--sha256 demande l&apos;empreinte SHA-256 de la mise à jour en 64 chiffres hexadécimaux</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argument inattendu «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>%1 may be given only once</source>
        <translation>%1 ne peut être donné qu&apos;une fois</translation>
    </message>
    <message>
        <source>--file and --save cannot be used together: --file writes a saved update into a Quarn</source>
        <translation>--file et --save ne peuvent pas être utilisés ensemble&#xa0;: --file écrit une mise à jour enregistrée sur un Quarn</translation>
    </message>
    <message>
        <source>Quarn with its switch set to D/L</source>
        <translation>Quarn avec son interrupteur sur D/L</translation>
    </message>
    <message>
        <source>The side of the Quarn: the ENTER key, the PORT socket, and the slide switch in its D/L position.</source>
        <translation>Le côté du Quarn&#xa0;: la touche ENTER, la prise PORT et l&apos;interrupteur à glissière en position D/L.</translation>
    </message>
    <message>
        <source>How much of the update has been downloaded.</source>
        <translation>La part de la mise à jour déjà téléchargée.</translation>
    </message>
    <message>
        <source>Writing to the Quarn</source>
        <translation>Écriture dans le Quarn</translation>
    </message>
    <message>
        <source>How much of the update has been written into the Quarn.</source>
        <translation>La part de la mise à jour déjà écrite dans le Quarn.</translation>
    </message>
    <message>
        <source>What the updater is doing, or what to do next.</source>
        <translation>Ce que fait le programme, ou ce qu&apos;il faut faire ensuite.</translation>
    </message>
    <message>
        <source>The network session could not be opened.</source>
        <translation>La session réseau n’a pas pu être ouverte.</translation>
    </message>
    <message>
        <source>No network session is open.</source>
        <translation>Aucune session réseau n’est ouverte.</translation>
    </message>
    <message>
        <source>No connection to the update server is open.</source>
        <translation>Aucune connexion au serveur de mise à jour n’est ouverte.</translation>
    </message>
    <message>
        <source>Only GET requests are made.</source>
        <translation>Seules des requêtes GET sont envoyées.</translation>
    </message>
    <message>
        <source>The request target &quot;%1&quot; is not valid.</source>
        <translation>La cible de la requête « %1 » n’est pas valide.</translation>
    </message>
    <message>
        <source>The request could not be opened.</source>
        <translation>La requête n’a pas pu être ouverte.</translation>
    </message>
    <message>
        <source>No request is open.</source>
        <translation>Aucune requête n’est ouverte.</translation>
    </message>
    <message>
        <source>The update server closed the connection without an answer.</source>
        <translation>Le serveur de mise à jour a fermé la connexion sans répondre.</translation>
    </message>
    <message>
        <source>No request has been sent.</source>
        <translation>Aucune requête n’a été envoyée.</translation>
    </message>
</context>
</TS>
