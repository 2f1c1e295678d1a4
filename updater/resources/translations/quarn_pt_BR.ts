<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>texts</name>
    <message>
        <source>Quarn Updater</source>
        <translation>Atualizador do Quarn</translation>
    </message>
    <message>
        <source>Switch Quarn to D/L mode and connect it to your computer.</source>
        <translation>Coloque o Quarn no modo D/L e conecte-o ao computador.</translation>
    </message>
    <message>
        <source>Quarn connected!</source>
        <translation>Quarn conectado!</translation>
    </message>
    <message>
        <source>Update Quarn Now!</source>
        <translation>Atualizar agora!</translation>
    </message>
    <message>
        <source>Download not started.</source>
        <translation>Download não iniciado.</translation>
    </message>
    <message>
        <source>Update not started.</source>
        <translation>Atualização não iniciada.</translation>
    </message>
    <message>
        <source>Downloading updates from the Internet...</source>
        <translation>Baixando atualizações da Internet...</translation>
    </message>
    <message>
        <source>Download complete!</source>
        <translation>Download concluído!</translation>
    </message>
    <message>
        <source>Updating your Quarn with latest updates...</source>
        <translation>Atualizando o Quarn com as atualizações mais recentes...</translation>
    </message>
    <message>
        <source>Update complete!</source>
        <translation>Atualização concluída!</translation>
    </message>
    <message>
        <source>Quarn successfully updated!</source>
        <translation>Quarn atualizado com sucesso!</translation>
    </message>
    <message>
        <source>Done!</source>
        <translation>Pronto!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Atualização</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Reading the update file...</source>
        <translation>Lendo o arquivo de atualização...</translation>
    </message>
    <message>
        <source>Update file read!</source>
        <translation>Arquivo de atualização lido!</translation>
    </message>
    <message>
        <source>The update file could not be used; nothing was written to the Quarn.</source>
        <translation>Não foi possível usar o arquivo de atualização; nada foi gravado no Quarn.</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was saved.</source>
        <translation>Não foi possível baixar a atualização; nada foi salvo.</translation>
    </message>
    <message>
        <source>The update does not have the SHA-256 digest given with --sha256, so it was not used.</source>
        <translation>A atualização não tem o resumo SHA-256 informado com --sha256, por isso não foi usada.</translation>
    </message>
    <message>
        <source>Update failed.</source>
        <translation>Falha na atualização.</translation>
    </message>
    <message>
        <source>The download could not be started. Try again.</source>
        <translation>Não foi possível iniciar o download. Tente novamente.</translation>
    </message>
    <message>
        <source>The update could not be started. Try again.</source>
        <translation>Não foi possível iniciar a atualização. Tente novamente.</translation>
    </message>
    <message>
        <source>The Quarn is being updated. Please wait until the update is complete: closing now could leave the Quarn unusable.</source>
        <translation>O Quarn está sendo atualizado. Aguarde até a atualização terminar: fechar agora pode deixar o Quarn inutilizável.</translation>
    </message>
    <message>
        <source>The Quarn is being written: the program will end as soon as the update is complete.</source>
        <translation>O Quarn está sendo gravado: o programa será encerrado assim que a atualização terminar.</translation>
    </message>
    <message>
        <source>Writing an update into the Quarn. Switching off now could leave it unusable.</source>
        <translation>Gravando uma atualização no Quarn. Desligar agora pode deixá-lo inutilizável.</translation>
    </message>
    <message>
        <source>The Quarn is connected but this user may not open it. Install the udev rule 70-quarn.rules (cmake --install, or copy it to /etc/udev/rules.d/ and replug the Quarn).</source>
        <translation>O Quarn está conectado, mas este usuário não pode abri-lo. Instale a regra udev 70-quarn.rules (cmake --install, ou copie-a para /etc/udev/rules.d/ e reconecte o Quarn).</translation>
    </message>
    <message>
        <source>The update could not be downloaded; nothing was written to the Quarn.</source>
        <translation>Não foi possível baixar a atualização; nada foi gravado no Quarn.</translation>
    </message>
    <message>
        <source>The Quarn was disconnected before the update could be written; nothing was written to it. Connect it in D/L mode and try again.</source>
        <translation>O Quarn foi desconectado antes que a atualização pudesse ser gravada; nada foi gravado nele. Conecte-o no modo D/L e tente novamente.</translation>
    </message>
    <message>
        <source>no Quarn found within %1 s. %2</source>
        <translation>nenhum Quarn encontrado em %1 s. %2</translation>
    </message>
    <message>
        <source>HTTP Status Code %1</source>
        <translation>Código de status HTTP %1</translation>
    </message>
    <message>
        <source>The update server reported an error (HTTP Status Code 500) but gave no reason.</source>
        <translation>O servidor de atualização relatou um erro (código de status HTTP 500), mas não informou o motivo.</translation>
    </message>
    <message>
        <source>The download failed with network error %1.</source>
        <translation>O download falhou com o erro de rede %1.</translation>
    </message>
    <message>
        <source>The update server did not announce the size of the update (no Content-Length), so the download was stopped.</source>
        <translation>O servidor de atualização não informou o tamanho da atualização (sem Content-Length), por isso o download foi interrompido.</translation>
    </message>
    <message>
        <source>The update server announced an update of %1 bytes, more than the %2 bytes that can be downloaded.</source>
        <translation>O servidor de atualização anunciou uma atualização de %1 bytes, mais do que os %2 bytes que podem ser baixados.</translation>
    </message>
    <message>
        <source>There is not enough memory to download the update (%1 bytes).</source>
        <translation>Não há memória suficiente para baixar a atualização (%1 bytes).</translation>
    </message>
    <message>
        <source>The download ended early: %1 of %2 bytes arrived.</source>
        <translation>O download terminou antes do previsto: chegaram %1 de %2 bytes.</translation>
    </message>
    <message>
        <source>The update server sent more than the %1 bytes it announced, so the download was stopped.</source>
        <translation>O servidor de atualização enviou mais do que os %1 bytes anunciados, por isso o download foi interrompido.</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>O download foi cancelado.</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 second.</source>
        <translation>O download estava lento demais: nada chegou do servidor de atualização por %1 segundo.</translation>
    </message>
    <message>
        <source>The download was too slow: nothing arrived from the update server for %1 seconds.</source>
        <translation>O download estava lento demais: nada chegou do servidor de atualização por %1 segundos.</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was not accepted, so nothing was downloaded: %1.</source>
        <translation>O certificado do servidor de atualização não foi aceito, por isso nada foi baixado: %1.</translation>
    </message>
    <message>
        <source>The answer from the update server is not HTTP: %1.</source>
        <translation>A resposta do servidor de atualização não é HTTP: %1.</translation>
    </message>
    <message>
        <source>The proxy refused to connect to the update server (it answered %1).</source>
        <translation>O proxy se recusou a conectar ao servidor de atualização (respondeu %1).</translation>
    </message>
    <message>
        <source>The system&apos;s certificate store (%1) is missing, so the https:// update server cannot be checked and nothing was downloaded. Install the ca-certificates package.</source>
        <translation>O repositório de certificados do sistema (%1) está ausente, por isso o servidor de atualização https:// não pode ser verificado e nada foi baixado. Instale o pacote ca-certificates.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn could not be opened.</source>
        <translation>Falha na atualização: não foi possível abrir o Quarn.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn did not accept the update.</source>
        <translation>Falha na atualização: o Quarn não aceitou a atualização.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn took only part of the update.</source>
        <translation>Falha na atualização: o Quarn recebeu apenas parte da atualização.</translation>
    </message>
    <message>
        <source>Update failed: the downloaded update is too short.</source>
        <translation>Falha na atualização: a atualização baixada é curta demais.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn was disconnected.</source>
        <translation>Falha na atualização: o Quarn foi desconectado.</translation>
    </message>
    <message>
        <source>Update failed: no permission to write to the Quarn.</source>
        <translation>Falha na atualização: sem permissão para gravar no Quarn.</translation>
    </message>
    <message>
        <source>Another updater is writing this Quarn. Wait until it has finished, then try again.</source>
        <translation>Outro atualizador está gravando neste Quarn. Aguarde até que ele termine e tente novamente.</translation>
    </message>
    <message>
        <source>Update failed: the Quarn stopped answering.</source>
        <translation>Falha na atualização: o Quarn parou de responder.</translation>
    </message>
</context>
</TS>
