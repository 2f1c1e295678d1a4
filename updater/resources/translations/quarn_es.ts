<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>texts</name>
    <message>
        <source>Quarn Updater</source>
        <translation>Actualizador de Quarn</translation>
    </message>
    <message>
        <source>Switch Quarn to D/L mode and connect it to your computer.</source>
        <translation>Ponga el Quarn en modo D/L y conéctelo a su equipo.</translation>
    </message>
    <message>
        <source>Quarn connected!</source>
        <translation>¡Quarn conectado!</translation>
    </message>
    <message>
        <source>Update Quarn Now!</source>
        <translation>¡Actualizar ahora!</translation>
    </message>
    <message>
        <source>Download not started.</source>
        <translation>Descarga no iniciada.</translation>
    </message>
    <message>
        <source>Update not started.</source>
        <translation>Actualización no iniciada.</translation>
    </message>
    <message>
        <source>Downloading updates from the Internet...</source>
        <translation>Descargando actualizaciones de Internet...</translation>
    </message>
    <message>
        <source>Download complete!</source>
        <translation>¡Descarga completada!</translation>
    </message>
    <message>
        <source>Updating your Quarn with latest updates...</source>
        <translation>Actualizando el Quarn con las últimas actualizaciones...</translation>
    </message>
    <message>
        <source>Update complete!</source>
        <translation>¡Actualización completada!</translation>
    </message>
    <message>
        <source>Quarn successfully updated!</source>
        <translation>¡Quarn actualizado correctamente!</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>¡Listo!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descarga</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Actualización</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Reading the update file...</source>
        <translation>Leyendo el archivo de actualización...</translation>
    </message>
    <message>
        <source>Update file read!</source>
        <translation>¡Archivo de actualización leído!</translation>
    </message>
    <message>
        <source>The update file could not be used; nothing was written to the Quarn.</source>
        <translation>No se pudo usar el archivo de actualización; no se escribió nada en el Quarn.</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was saved.</source>
        <translation>No se pudo descargar la actualización; no se guardó nada.</translation>
    </message>
    <message>
        <source>The update does not have the SHA-256 digest given with --sha256, so it was not used.</source>
        <translation>La actualización no tiene el resumen SHA-256 indicado con --sha256, así que no se usó.</translation>
    </message>
    <message>
        <source>Update failed.</source>
        <translation>Error en la actualización.</translation>
    </message>
    <message>
        <source>The download could not be started. Try again.</source>
        <translation>No se pudo iniciar la descarga. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The update could not be started. Try again.</source>
        <translation>No se pudo iniciar la actualización. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The Quarn is being updated. Please wait until the update is complete: closing now could leave the Quarn unusable.</source>
        <translation>El Quarn se está actualizando. Espere a que termine la actualización: cerrar ahora podría dejar el Quarn inutilizable.</translation>
    </message>
    <message>
        <source>The Quarn is being written: the program will end as soon as the update is complete.</source>
        <translation>Se está escribiendo en el Quarn: el programa se cerrará en cuanto termine la actualización.</translation>
    </message>
    <message>
        <source>Writing an update into the Quarn. Switching off now could leave it unusable.</source>
        <translation>Escribiendo una actualización en el Quarn. Apagar ahora podría dejarlo inutilizable.</translation>
    </message>
    <message>
        <source>Quarn Updater cannot start: Windows did not register the messages its window needs.</source>
        <translation>El Actualizador de Quarn no puede iniciarse: Windows no registró los mensajes que necesita su ventana.</translation>
    </message>
    <message>
        <source>The last update of the Quarn went on after its window had gone, and ended at %1 (UTC): %2</source>
        <translation>La última actualización del Quarn continuó después de que desapareciera su ventana y terminó el %1 (UTC): %2</translation>
    </message>
    <message>
        <source>The Quarn is connected but this user may not open it. Install the udev rule 70-quarn.rules (cmake --install, or copy it to /etc/udev/rules.d/ and replug the Quarn).</source>
        <translation>El Quarn está conectado, pero este usuario no puede abrirlo. Instale la regla udev 70-quarn.rules (cmake --install, o cópiela en /etc/udev/rules.d/ y vuelva a conectar el Quarn).</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was written to the Quarn.</source>
        <translation>No se pudo descargar la actualización; no se escribió nada en el Quarn.</translation>
    </message>
    <message>
        <source>The Quarn was disconnected before the update could be written; nothing was written to it. Connect it in D/L mode and try again.</source>
        <translation>El Quarn se desconectó antes de poder escribir la actualización; no se escribió nada en él. Conéctelo en modo D/L e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>no Quarn found within %1 s. %2</source>
        <translation>no se encontró ningún Quarn en %1 s. %2</translation>
    </message>
    <message>
        <source>HTTP Status Code %1</source>
        <translation>Código de estado HTTP %1</translation>
    </message>
    <message>
        <source>The update server reported an error (HTTP Status Code 500) but gave no reason.</source>
        <translation>El servidor de actualizaciones informó de un error (código de estado HTTP 500) sin indicar el motivo.</translation>
    </message>
    <message>
        <source>The download failed with network error %1.</source>
        <translation>La descarga falló con el error de red %1.</translation>
    </message>
    <message>
        <source>The update server did not announce the size of the update (no Content-Length), so the download was stopped.</source>
        <translation>El servidor de actualizaciones no indicó el tamaño de la actualización (sin Content-Length), así que se detuvo la descarga.</translation>
    </message>
    <message>
        <source>The update server announced an update of %1 bytes, more than the %2 bytes that can be downloaded.</source>
        <translation>El servidor de actualizaciones anunció una actualización de %1 bytes, más que los %2 bytes que se pueden descargar.</translation>
    </message>
    <message>
        <source>There is not enough memory to download the update (%1 bytes).</source>
        <translation>No hay memoria suficiente para descargar la actualización (%1 bytes).</translation>
    </message>
    <message>
        <source>The update could not be protected against changes in memory, so it was not used.</source>
        <translation>La actualización no se pudo proteger contra cambios en la memoria, así que no se usó.</translation>
    </message>
    <message>
        <source>No display could be opened, so the window cannot be shown. In a terminal, quarn-update updates a Quarn without one.</source>
        <translation>No se pudo abrir ninguna pantalla, así que la ventana no se puede mostrar. En un terminal, quarn-update actualiza un Quarn sin ella.</translation>
    </message>
    <message>
        <source>This installation of Quarn Updater is incomplete, so it cannot update a Quarn: %1. Please reinstall Quarn Updater.</source>
        <translation>Esta instalación de Quarn Updater está incompleta, por lo que no puede actualizar un Quarn: %1. Vuelva a instalar Quarn Updater.</translation>
    </message>
    <message>
        <source>The download ended early: %1 of %2 bytes arrived.</source>
        <translation>La descarga terminó antes de tiempo: llegaron %1 de %2 bytes.</translation>
    </message>
    <message>
        <source>The update server sent more than the %1 bytes it announced, so the download was stopped.</source>
        <translation>El servidor de actualizaciones envió más de los %1 bytes anunciados, así que se detuvo la descarga.</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>Se canceló la descarga.</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 second.</source>
        <translation>La descarga era demasiado lenta: no llegó nada del servidor de actualizaciones durante %1 segundo.</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 seconds.</source>
        <translation>La descarga era demasiado lenta: no llegó nada del servidor de actualizaciones durante %1 segundos.</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was not accepted, so nothing was downloaded: %1.</source>
        <translation>No se aceptó el certificado del servidor de actualizaciones, así que no se descargó nada: %1.</translation>
    </message>
    <message>
        <source>The answer from the update server is not HTTP: %1.</source>
        <translation>La respuesta del servidor de actualizaciones no es HTTP: %1.</translation>
    </message>
    <message>
        <source>The proxy refused to connect to the update server (it answered %1).</source>
        <translation>El proxy se negó a conectarse al servidor de actualizaciones (respondió %1).</translation>
    </message>
    <message>
        <source>The system&apos;s certificate store (%1) is missing, so the https:// update server cannot be checked and nothing was downloaded. Install the ca-certificates package.</source>
        <translation>Falta el almacén de certificados del sistema (%1), así que no se puede comprobar el servidor de actualizaciones https:// y no se descargó nada. Instale el paquete ca-certificates.</translation>
    </message>
    <message>
        <source>The update carries no signature (%1), but the maker&apos;s key (UpdateKey) is set, so the update was not used.</source>
        <translation>La actualización no lleva firma (%1), pero la clave del fabricante (UpdateKey) está configurada, así que la actualización no se usó.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not base64, so the update was not used.</source>
        <translation>La firma de la actualización (%1) no está en base64, así que la actualización no se usó.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not an ECDSA signature in DER form, so the update was not used.</source>
        <translation>La firma de la actualización (%1) no es una firma ECDSA en formato DER, así que la actualización no se usó.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) does not match the update and the maker&apos;s key (UpdateKey): the update was changed on its way, or signed with another key, so it was not used.</source>
        <translation>La firma de la actualización (%1) no corresponde a la actualización y a la clave del fabricante (UpdateKey): la actualización se modificó por el camino o se firmó con otra clave, así que no se usó.</translation>
    </message>
    <message>
        <source>The maker&apos;s key (UpdateKey) is set, but this Windows cannot check signatures (it lacks CNG, the cryptography of Windows Vista and later), so the update was not used.</source>
        <translation>La clave del fabricante (UpdateKey) está configurada, pero este Windows no puede comprobar firmas (le falta CNG, la criptografía de Windows Vista y posteriores), así que la actualización no se usó.</translation>
    </message>
    <message>
        <source>The update file&apos;s signature %1 cannot be read (%2), but the maker&apos;s key (UpdateKey) is set, so the update file was not used.</source>
        <translation>La firma del archivo de actualización, %1, no se puede leer (%2), pero la clave del fabricante (UpdateKey) está configurada, así que el archivo de actualización no se usó.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn could not be opened.</source>
        <translation>Error en la actualización: no se pudo abrir el Quarn.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn did not accept the update.</source>
        <translation>Error en la actualización: el Quarn no aceptó la actualización.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn took only part of the update.</source>
        <translation>Error en la actualización: el Quarn solo recibió parte de la actualización.</translation>
    </message>
    <message>
        <source>Update failed: the downloaded update is too short.</source>
        <translation>Error en la actualización: la actualización descargada es demasiado corta.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn was disconnected.</source>
        <translation>Error en la actualización: el Quarn se desconectó.</translation>
    </message>
    <message>
        <source>Update failed: no permission to write to the Quarn.</source>
        <translation>Error en la actualización: no hay permiso para escribir en el Quarn.</translation>
    </message>
    <message>
        <source>Another updater is writing this Quarn. Wait until it has finished, then try again.</source>
        <translation>Otro actualizador está escribiendo en este Quarn. Espere a que termine y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn stopped answering.</source>
        <translation>Error en la actualización: el Quarn dejó de responder.</translation>
    </message>
    <message>
        <source>Update failed: the program that writes the Quarn could not be started.</source>
        <translation>Error en la actualización: no se pudo iniciar el programa que escribe en el Quarn.</translation>
    </message>
    <message>
        <source>Update failed: the program writing the Quarn ended before it could say how the write ended.</source>
        <translation>Error en la actualización: el programa que escribía en el Quarn terminó antes de poder decir cómo terminó la escritura.</translation>
    </message>
    <message>
        <source>The update history %1 could not be written: %2.</source>
        <translation>No se pudo escribir el historial de actualizaciones %1: %2.</translation>
    </message>
    <message>
        <source>No update has been written yet: there is no history in %1.</source>
        <translation>Todavía no se ha escrito ninguna actualización: no hay historial en %1.</translation>
    </message>
    <message>
        <source>The update history %1 cannot be read: %2.</source>
        <translation>No se puede leer el historial de actualizaciones %1: %2.</translation>
    </message>
    <message>
        <source>Line %1 of the update history %2 cannot be read, so it was left out.</source>
        <translation>No se puede leer la línea %1 del historial de actualizaciones %2, así que se omitió.</translation>
    </message>
    <message>
        <source>%1  %2  (Quarn %3; %4 bytes, SHA-256 %5; from %6)</source>
        <translation>%1  %2  (Quarn %3; %4 bytes, SHA-256 %5; desde %6)</translation>
    </message>
    <message>
        <source>the update server %1</source>
        <translation>el servidor de actualizaciones %1</translation>
    </message>
    <message>
        <source>the file %1</source>
        <translation>el archivo %1</translation>
    </message>
    <message>
        <source>The write went on to its end after the window or terminal that started it had gone.</source>
        <translation>La escritura continuó hasta el final después de que se cerrara la ventana o el terminal que la inició.</translation>
    </message>
    <message>
        <source>Its signature was checked with the maker&apos;s key.</source>
        <translation>Su firma se comprobó con la clave del fabricante.</translation>
    </message>
    <message>
        <source>--history goes alone (or with --json): it prints the history and writes nothing</source>
        <translation>--history va solo (o con --json): muestra el historial y no escribe nada</translation>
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
        <translation>Varios Quarn:
       quarn-update --list [--json]
       quarn-update --device ID | --all [--wait SEGUNDOS] [--file RUTA] [--sha256 HEX] [--json]

  --list          listar los Quarn conectados, uno por línea: su id, dónde está
                  conectado y su número de serie, si tiene
  --device ID     escribir solo el Quarn con este id (o número de serie), esperándolo
  --all           esperar un Quarn, descargar (o leer) la actualización una vez y luego
                  escribir a la vez todos los Quarn conectados en ese momento; estado de
                  salida 0 solo si se escribieron todos, 1 si no
</translation>
    </message>
    <message>
        <source>--list goes alone (or with --json): it lists the Quarns attached and writes nothing</source>
        <translation>--list va solo (o con --json): lista los Quarn conectados y no escribe nada</translation>
    </message>
    <message>
        <source>--device needs the id or the serial of a Quarn, as --list shows it</source>
        <translation>--device necesita el id o el número de serie de un Quarn, tal como lo muestra --list</translation>
    </message>
    <message>
        <source>--device and --all cannot be used together: --device writes one Quarn, --all every one</source>
        <translation>--device y --all no se pueden usar juntos: --device escribe un Quarn, --all todos</translation>
    </message>
    <message>
        <source>--save writes no Quarn, so it cannot be used with --device or --all</source>
        <translation>--save no escribe ningún Quarn, así que no se puede usar con --device ni con --all</translation>
    </message>
    <message>
        <source>No Quarn is attached.</source>
        <translation>No hay ningún Quarn conectado.</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>número de serie %1</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s. The Quarns attached are: %3.</source>
        <translation>no apareció ningún Quarn con el id o número de serie %1 en %2 s. Los Quarn conectados son: %3.</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s, and no Quarn is attached.</source>
        <translation>no apareció ningún Quarn con el id o número de serie %1 en %2 s, y no hay ningún Quarn conectado.</translation>
    </message>
    <message>
        <source>Quarn %1: %2</source>
        <translation>Quarn %1: %2</translation>
    </message>
    <message>
        <source>%1 of %2 Quarns updated.</source>
        <translation>%1 de %2 Quarn actualizados.</translation>
    </message>
    <message>
        <source>%1 Quarns are attached (%2): say which one to write with --device ID, or write them all with --all</source>
        <translation>Hay %1 Quarns conectados (%2): indique cuál escribir con --device ID, o escríbalos todos con --all</translation>
    </message>
    <message>
        <source>Ended by %1 before the write began: nothing was written to the Quarn.</source>
        <translation>Terminado por %1 antes de empezar la escritura: no se escribió nada en el Quarn.</translation>
    </message>
    <message>
        <source>The update server redirected the download more than %1 times in a row, so it was stopped (a redirect loop).</source>
        <translation>El servidor de actualizaciones redirigió la descarga más de %1 veces seguidas, así que se detuvo (un bucle de redirecciones).</translation>
    </message>
    <message>
        <source>The update server redirected the secure (https) download to an address without https (%1), so it was stopped.</source>
        <translation>El servidor de actualizaciones redirigió la descarga segura (https) a una dirección sin https (%1), así que se detuvo.</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that is not http or https (%1), so it was stopped.</source>
        <translation>El servidor de actualizaciones redirigió la descarga a una dirección que no es http ni https (%1), así que se detuvo.</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that cannot be read (%1), so it was stopped.</source>
        <translation>El servidor de actualizaciones redirigió la descarga a una dirección que no se puede leer (%1), así que se detuvo.</translation>
    </message>
    <message>
        <source>The update server sent the update encoded (Content-Encoding: %1), not as the update itself, so the download was stopped and nothing was written.</source>
        <translation>El servidor de actualizaciones envió la actualización codificada (Content-Encoding: %1) y no tal cual, así que se detuvo la descarga y no se escribió nada.</translation>
    </message>
    <message>
        <source>The update server announced two different sizes for the update (Content-Length %1 and %2), so the download was stopped and nothing was written.</source>
        <translation>El servidor de actualizaciones anunció dos tamaños distintos para la actualización (Content-Length %1 y %2), así que se detuvo la descarga y no se escribió nada.</translation>
    </message>
    <message>
        <source>The update server sent a %1 header that cannot be read (&quot;%2&quot;), so the update could not be checked and was not used.</source>
        <translation>El servidor de actualizaciones envió un encabezado %1 que no se puede leer (&quot;%2&quot;), así que no se pudo comprobar la actualización y no se usó.</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-256 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>La actualización no llegó intacta: su resumen SHA-256 no coincide con el del encabezado %1 del servidor de actualizaciones, así que no se usó.</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-512 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>La actualización no llegó intacta: su resumen SHA-512 no coincide con el del encabezado %1 del servidor de actualizaciones, así que no se usó.</translation>
    </message>
    <message>
        <source>The update server&apos;s %1 header gives a digest of the update in %2, which this updater cannot check, so the update was not checked against it.</source>
        <translation>El encabezado %1 del servidor de actualizaciones da un resumen de la actualización en %2, que este programa no puede comprobar, así que la actualización no se comprobó con él.</translation>
    </message>
    <message>
        <source>The update server sent a text page (%1) instead of the update, so the download was stopped and nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: sign in with a web browser, then try again.</source>
        <translation>El servidor de actualizaciones envió una página de texto (%1) en lugar de la actualización, así que se detuvo la descarga y no se escribió nada. Así responde una red que pide iniciar sesión primero (en un hotel, por ejemplo): inicie sesión con un navegador web y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The update server sent only part of a file (Content-Range: %1) instead of the whole update, so the download was stopped and nothing was written.</source>
        <translation>El servidor de actualizaciones envió solo una parte de un archivo (Content-Range: %1) en lugar de la actualización completa, así que se detuvo la descarga y no se escribió nada.</translation>
    </message>
    <message>
        <source>The update server sent a Content-Range that cannot be read (&quot;%1&quot;), so the answer may hold only part of the update; the download was stopped and nothing was written.</source>
        <translation>El servidor de actualizaciones envió un Content-Range que no se puede leer (&quot;%1&quot;), así que la respuesta puede contener solo una parte de la actualización; se detuvo la descarga y no se escribió nada.</translation>
    </message>
    <message>
        <source>The update server announced the size of the update in a Content-Length that is not a number of bytes (&quot;%1&quot;), so the download was stopped and nothing was written.</source>
        <translation>El servidor de actualizaciones indicó el tamaño de la actualización en un Content-Length que no es un número de bytes (&quot;%1&quot;), así que se detuvo la descarga y no se escribió nada.</translation>
    </message>
    <message>
        <source>The update server sent the update in pieces (Transfer-Encoding: %1), which it may not do in answer to the updater&apos;s HTTP/1.0 request, so the download was stopped and nothing was written.</source>
        <translation>El servidor de actualizaciones envió la actualización en trozos (Transfer-Encoding: %1), algo que no debe hacer al responder a la petición HTTP/1.0 del programa, así que se detuvo la descarga y no se escribió nada.</translation>
    </message>
    <message>
        <source>The update server&apos;s answer has more than %1 bytes of header lines, too many to be read, so the download was stopped.</source>
        <translation>La respuesta del servidor de actualizaciones tiene más de %1 bytes de líneas de encabezado, demasiados para leerla, así que se detuvo la descarga.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, but it must be %3.</source>
        <translation>El ajuste %1 es &quot;%2&quot;, pero debe ser %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, a list (a value with a comma must be in double quotes), but it must be %3.</source>
        <translation>El ajuste %1 es &quot;%2&quot;, una lista (un valor con una coma debe ir entre comillas dobles), pero debe ser %3.</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>El ajuste %1 es un valor del registro de tipo %2, pero debe ser un valor de texto (REG_SZ o REG_EXPAND_SZ) que contenga %3.</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a number (REG_DWORD or REG_QWORD) or a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>El ajuste %1 es un valor del registro de tipo %2, pero debe ser un número (REG_DWORD o REG_QWORD) o un valor de texto (REG_SZ o REG_EXPAND_SZ) que contenga %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which does not exist, but it must be %3.</source>
        <translation>El ajuste %1 es &quot;%2&quot;, que no existe, pero debe ser %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which is not a folder, but it must be %3.</source>
        <translation>El ajuste %1 es &quot;%2&quot;, que no es una carpeta, pero debe ser %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which cannot be read (%3), but it must be %4.</source>
        <translation>El ajuste %1 es &quot;%2&quot;, que no se puede leer (%3), pero debe ser %4.</translation>
    </message>
    <message>
        <source>a host name with an optional port (host[:port]), which may start with http:// or https://</source>
        <translation>un nombre de host con un puerto opcional (host[:port]), que puede empezar por http:// o https://</translation>
    </message>
    <message>
        <source>an existing folder that this user can read</source>
        <translation>una carpeta existente que este usuario pueda leer</translation>
    </message>
    <message>
        <source>USB identifiers as vvvv:pppp[,vvvv:pppp...] in hexadecimal</source>
        <translation>identificadores USB con la forma vvvv:pppp[,vvvv:pppp...] en hexadecimal</translation>
    </message>
    <message>
        <source>an ECDSA P-256 public key: the base64 of its DER SubjectPublicKeyInfo, as openssl pkey -pubout -outform DER | base64 -w0 prints it</source>
        <translation>una clave pública ECDSA P-256: el base64 de su SubjectPublicKeyInfo en DER, tal como lo muestra openssl pkey -pubout -outform DER | base64 -w0</translation>
    </message>
    <message>
        <source>a whole number of seconds from 1 to %1</source>
        <translation>un número entero de segundos entre 1 y %1</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2), so none of its settings can be used.</source>
        <translation>No se puede leer el archivo de ajustes %1 (%2), así que no se puede usar ninguno de sus ajustes.</translation>
    </message>
    <message>
        <source>The update server setting &quot;%1&quot; is not valid: it must be a host name with an optional port (host[:port]), which may start with http:// or https://.</source>
        <translation>El ajuste del servidor de actualizaciones &quot;%1&quot; no es válido: debe ser un nombre de host con un puerto opcional (host[:port]), que puede empezar por http:// o https://.</translation>
    </message>
    <message>
        <source>The UsbIds setting &quot;%1&quot; is not valid at &quot;%2&quot;: write vvvv:pppp pairs in hexadecimal, separated by commas. No Quarn is looked for.</source>
        <translation>El ajuste UsbIds &quot;%1&quot; no es válido en &quot;%2&quot;: escriba pares vvvv:pppp en hexadecimal, separados por comas. No se busca ningún Quarn.</translation>
    </message>
    <message>
        <source>No permission to open %1: %2.</source>
        <translation>No hay permiso para abrir %1: %2.</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 belongs to another user (uid %2), so no Quarn in it is used: it must belong to this user or to root.</source>
        <translation>La carpeta de Quarn simulados %1 pertenece a otro usuario (uid %2), así que no se usa ningún Quarn de ella: debe pertenecer a este usuario o a root.</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 may be written by other users (mode %2), so no Quarn in it is used: only its owner may write to it.</source>
        <translation>Otros usuarios pueden escribir en la carpeta de Quarn simulados %1 (modo %2), así que no se usa ningún Quarn de ella: solo su propietario debe poder escribir en ella.</translation>
    </message>
    <message>
        <source>The simulated Quarn %1 belongs to another user (uid %2), so it is not used: it must belong to this user or to root.</source>
        <translation>El Quarn simulado %1 pertenece a otro usuario (uid %2), así que no se usa: debe pertenecer a este usuario o a root.</translation>
    </message>
    <message>
        <source>The update file %1 cannot be opened: %2.</source>
        <translation>No se puede abrir el archivo de actualización %1: %2.</translation>
    </message>
    <message>
        <source>The update file %1 cannot be read: %2.</source>
        <translation>No se puede leer el archivo de actualización %1: %2.</translation>
    </message>
    <message>
        <source>The update file %1 is not a file.</source>
        <translation>El archivo de actualización %1 no es un archivo.</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, fewer than the %3 bytes of an update&apos;s header block.</source>
        <translation>El archivo de actualización %1 tiene %2 bytes, menos que los %3 bytes del bloque de cabecera de una actualización.</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, more than the %3 bytes an update can have.</source>
        <translation>El archivo de actualización %1 tiene %2 bytes, más que los %3 bytes que puede tener una actualización.</translation>
    </message>
    <message>
        <source>There is not enough memory to read the update file (%1 bytes).</source>
        <translation>No hay memoria suficiente para leer el archivo de actualización (%1 bytes).</translation>
    </message>
    <message>
        <source>The update file %1 could not be read: %2.</source>
        <translation>No se pudo leer el archivo de actualización %1: %2.</translation>
    </message>
    <message>
        <source>The update file %1 ended early: %2 of %3 bytes could be read.</source>
        <translation>El archivo de actualización %1 terminó antes de tiempo: se pudieron leer %2 de %3 bytes.</translation>
    </message>
    <message>
        <source>The update could not be saved as %1 (%2: %3).</source>
        <translation>No se pudo guardar la actualización como %1 (%2: %3).</translation>
    </message>
    <message>
        <source>a new file beside it could not be made</source>
        <translation>no se pudo crear un archivo nuevo junto a él</translation>
    </message>
    <message>
        <source>its permissions could not be set</source>
        <translation>no se pudieron establecer sus permisos</translation>
    </message>
    <message>
        <source>writing failed</source>
        <translation>falló la escritura</translation>
    </message>
    <message>
        <source>flushing to the disk failed</source>
        <translation>falló el volcado al disco</translation>
    </message>
    <message>
        <source>closing failed</source>
        <translation>falló el cierre</translation>
    </message>
    <message>
        <source>renaming failed</source>
        <translation>falló el cambio de nombre</translation>
    </message>
    <message>
        <source>The downloaded update holds %1 bytes, fewer than the %2 bytes of an update&apos;s header block; it was not saved.</source>
        <translation>La actualización descargada tiene %1 bytes, menos que los %2 bytes del bloque de cabecera de una actualización; no se guardó.</translation>
    </message>
    <message>
        <source>The update was saved as %1 (%2 bytes).</source>
        <translation>La actualización se guardó como %1 (%2 bytes).</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 is %2, not a file, and --save replaces only a file.</source>
        <translation>La actualización no se descargó: %1 es %2, no un archivo, y --save solo reemplaza un archivo.</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 leads to %2, which is %3, not a file, and --save replaces only a file.</source>
        <translation>La actualización no se descargó: %1 lleva a %2, que es %3, no un archivo, y --save solo reemplaza un archivo.</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>una carpeta</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>un dispositivo</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>una tubería con nombre (FIFO)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>un socket</translation>
    </message>
    <message>
        <source>its folder could not be found</source>
        <translation>no se encontró su carpeta</translation>
    </message>
    <message>
        <source>it leads to %1, whose folder could not be found</source>
        <translation>lleva a %1, cuya carpeta no se encontró</translation>
    </message>
    <message>
        <source>its name could not be followed</source>
        <translation>no se pudo seguir su nombre</translation>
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
        <translation>Uso: quarn-update [--wait SEGUNDOS] [--file RUTA | --save RUTA] [--sha256 HEX] [--json]
     quarn-update --history [--json]

Descarga la última actualización del servidor de actualizaciones y la escribe en
el Quarn conectado (en modo D/L), mostrando el progreso de ambos pasos.

  --wait SEGUNDOS  cuánto esperar a que se conecte un Quarn (60 por omisión)
  --file RUTA      escribir este archivo de actualización en el Quarn; no se contacta
                   con ningún servidor
  --save RUTA      descargar la actualización (con todas las comprobaciones) y
                   guardarla como RUTA; no se busca ni se escribe ningún Quarn
  --sha256 HEX     la actualización debe tener este resumen SHA-256 (64 dígitos
                   hexadecimales); se comprueba antes de escribir o guardar nada
  --history       mostrar el historial de actualizaciones: cada escritura en un Quarn, la más reciente al final
  --json           imprimir un objeto JSON por línea para cada evento, para scripts
  --help           mostrar este texto

Ajustes: QUARN_UPDATE_SERVER (host[:port]), QUARN_SIM_DIR (buscar Quarn simulados
en esta carpeta en lugar del bus USB), QUARN_USB_IDS (vvvv:pppp[,...]: los
identificadores USB de un Quarn), QUARN_STALL_SECONDS, QUARN_WRITE_STALL_SECONDS,
QUARN_UPDATE_KEY (la clave pública del fabricante: solo se usan las actualizaciones que firmó);
si no, los ajustes guardados. Cada ajuste se comprueba antes de empezar.
Estado de salida: 0 si la actualización se escribió (o se guardó), 1 si falló, 2 si
no se encontró ningún Quarn a tiempo, 64 si la línea de órdenes es incorrecta, 78 si
un ajuste es incorrecto, 128 + N tras la señal N (SIGTERM, SIGHUP, SIGINT, SIGQUIT)
recibida mientras se escribía el Quarn: la escritura sigue hasta el final, y solo
entonces termina el programa.
</translation>
    </message>
    <message>
        <source>--wait needs a whole number of seconds from 0 to 86400</source>
        <translation>--wait necesita un número entero de segundos entre 0 y 86400</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 necesita un nombre de archivo</translation>
    </message>
    <message>
        <source>--sha256 needs the update&apos;s SHA-256 digest as 64 hexadecimal digits</source>
        <translation>--sha256 necesita el resumen SHA-256 de la actualización como 64 dígitos hexadecimales</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento inesperado «%1»</translation>
    </message>
    <message>
        <source>%1 may be given only once</source>
        <translation>%1 solo puede indicarse una vez</translation>
    </message>
    <message>
        <source>--file and --save cannot be used together: --file writes a saved update into a Quarn</source>
        <translation>--file y --save no se pueden usar juntos: --file escribe una actualización guardada en un Quarn</translation>
    </message>
    <message>
        <source>Quarn with its switch set to D/L</source>
        <translation>Quarn con el interruptor en D/L</translation>
    </message>
    <message>
        <source>The side of the Quarn: the ENTER key, the PORT socket, and the slide switch in its D/L position.</source>
        <translation>El lateral del Quarn: la tecla ENTER, el conector PORT y el interruptor deslizante en la posición D/L.</translation>
    </message>
    <message>
        <source>How much of the update has been downloaded.</source>
        <translation>Cuánto de la actualización se ha descargado.</translation>
    </message>
    <message>
        <source>Writing to the Quarn</source>
        <translation>Escritura en el Quarn</translation>
    </message>
    <message>
        <source>How much of the update has been written into the Quarn.</source>
        <translation>Cuánto de la actualización se ha escrito en el Quarn.</translation>
    </message>
    <message>
        <source>What the updater is doing, or what to do next.</source>
        <translation>Lo que está haciendo el programa o lo que hay que hacer a continuación.</translation>
    </message>
    <message>
        <source>The network session could not be opened.</source>
        <translation>No se pudo abrir la sesión de red.</translation>
    </message>
    <message>
        <source>No network session is open.</source>
        <translation>No hay ninguna sesión de red abierta.</translation>
    </message>
    <message>
        <source>No connection to the update server is open.</source>
        <translation>No hay ninguna conexión abierta con el servidor de actualizaciones.</translation>
    </message>
    <message>
        <source>Only GET requests are made.</source>
        <translation>Solo se hacen solicitudes GET.</translation>
    </message>
    <message>
        <source>The request target &quot;%1&quot; is not valid.</source>
        <translation>El destino de la solicitud «%1» no es válido.</translation>
    </message>
    <message>
        <source>The request could not be opened.</source>
        <translation>No se pudo abrir la solicitud.</translation>
    </message>
    <message>
        <source>No request is open.</source>
        <translation>No hay ninguna solicitud abierta.</translation>
    </message>
    <message>
        <source>The update server closed the connection without an answer.</source>
        <translation>El servidor de actualizaciones cerró la conexión sin responder.</translation>
    </message>
    <message>
        <source>No request has been sent.</source>
        <translation>No se ha enviado ninguna solicitud.</translation>
    </message>
</context>
</TS>
