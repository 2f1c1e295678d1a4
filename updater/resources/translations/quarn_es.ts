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
</context>
</TS>
