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
        <source>Quarn Updater cannot start: Windows did not register the messages its window needs.</source>
        <translation>O Atualizador do Quarn não pode iniciar: o Windows não registrou as mensagens de que sua janela precisa.</translation>
    </message>
    <message>
        <source>The last update of the Quarn went on after its window had gone, and ended at %1 (UTC): %2</source>
        <translation>A última atualização do Quarn continuou depois que sua janela sumiu e terminou em %1 (UTC): %2</translation>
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
        <source>The update could not be protected against changes in memory, so it was not used.</source>
        <translation>Não foi possível proteger a atualização contra alterações na memória, por isso ela não foi usada.</translation>
    </message>
    <message>
        <source>No display could be opened, so the window cannot be shown. In a terminal, quarn-update updates a Quarn without one.</source>
        <translation>Não foi possível abrir nenhuma tela, por isso a janela não pode ser mostrada. Em um terminal, o quarn-update atualiza um Quarn sem ela.</translation>
    </message>
    <message>
        <source>This installation of Quarn Updater is incomplete, so it cannot update a Quarn: %1. Please reinstall Quarn Updater.</source>
        <translation>Esta instalação do Quarn Updater está incompleta e por isso não pode atualizar um Quarn: %1. Reinstale o Quarn Updater.</translation>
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
        <source>The update carries no signature (%1), but the maker&apos;s key (UpdateKey) is set, so the update was not used.</source>
        <translation>A atualização não traz assinatura (%1), mas a chave do fabricante (UpdateKey) está definida, então a atualização não foi usada.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not base64, so the update was not used.</source>
        <translation>A assinatura da atualização (%1) não está em base64, então a atualização não foi usada.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) is not an ECDSA signature in DER form, so the update was not used.</source>
        <translation>A assinatura da atualização (%1) não é uma assinatura ECDSA no formato DER, então a atualização não foi usada.</translation>
    </message>
    <message>
        <source>The update&apos;s signature (%1) does not match the update and the maker&apos;s key (UpdateKey): the update was changed on its way, or signed with another key, so it was not used.</source>
        <translation>A assinatura da atualização (%1) não corresponde à atualização e à chave do fabricante (UpdateKey): a atualização foi alterada no caminho ou assinada com outra chave, então não foi usada.</translation>
    </message>
    <message>
        <source>The maker&apos;s key (UpdateKey) is set, but this Windows cannot check signatures (it lacks CNG, the cryptography of Windows Vista and later), so the update was not used.</source>
        <translation>A chave do fabricante (UpdateKey) está definida, mas este Windows não consegue verificar assinaturas (falta-lhe o CNG, a criptografia do Windows Vista e posteriores), então a atualização não foi usada.</translation>
    </message>
    <message>
        <source>The update file&apos;s signature %1 cannot be read (%2), but the maker&apos;s key (UpdateKey) is set, so the update file was not used.</source>
        <translation>A assinatura do arquivo de atualização, %1, não pode ser lida (%2), mas a chave do fabricante (UpdateKey) está definida, então o arquivo de atualização não foi usado.</translation>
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
    <message>
        <source>Update failed: the program that writes the Quarn could not be started.</source>
        <translation>Falha na atualização: o programa que grava no Quarn não pôde ser iniciado.</translation>
    </message>
    <message>
        <source>Update failed: the program writing the Quarn ended before it could say how the write ended.</source>
        <translation>Falha na atualização: o programa que gravava no Quarn terminou antes de poder dizer como a gravação terminou.</translation>
    </message>
    <message>
        <source>The update history %1 could not be written: %2.</source>
        <translation>Não foi possível gravar o histórico de atualizações %1: %2.</translation>
    </message>
    <message>
        <source>No update has been written yet: there is no history in %1.</source>
        <translation>Nenhuma atualização foi gravada ainda: não há histórico em %1.</translation>
    </message>
    <message>
        <source>The update history %1 cannot be read: %2.</source>
        <translation>Não é possível ler o histórico de atualizações %1: %2.</translation>
    </message>
    <message>
        <source>Line %1 of the update history %2 cannot be read, so it was left out.</source>
        <translation>Não é possível ler a linha %1 do histórico de atualizações %2, por isso ela foi omitida.</translation>
    </message>
    <message>
        <source>%1  %2  (Quarn %3; %4 bytes, SHA-256 %5; from %6)</source>
        <translation>%1  %2  (Quarn %3; %4 bytes, SHA-256 %5; de %6)</translation>
    </message>
    <message>
        <source>the update server %1</source>
        <translation>o servidor de atualizações %1</translation>
    </message>
    <message>
        <source>the file %1</source>
        <translation>o arquivo %1</translation>
    </message>
    <message>
        <source>The write went on to its end after the window or terminal that started it had gone.</source>
        <translation>A gravação continuou até o fim depois que a janela ou o terminal que a iniciou foi fechado.</translation>
    </message>
    <message>
        <source>Its signature was checked with the maker&apos;s key.</source>
        <translation>Sua assinatura foi verificada com a chave do fabricante.</translation>
    </message>
    <message>
        <source>--history goes alone (or with --json): it prints the history and writes nothing</source>
        <translation>--history é usado sozinho (ou com --json): mostra o histórico e não grava nada</translation>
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
        <translation>Vários Quarns:
       quarn-update --list [--json]
       quarn-update --device ID | --all [--wait SEGUNDOS] [--file CAMINHO] [--sha256 HEX] [--json]

  --list          listar os Quarns conectados, um por linha: seu id, onde está
                  conectado e seu número de série, quando tem um
  --device ID     gravar só o Quarn com este id (ou número de série), esperando por ele
  --all           esperar um Quarn, baixar (ou ler) a atualização uma vez e então gravar
                  ao mesmo tempo todos os Quarns conectados naquele momento; status de
                  saída 0 só quando todos foram gravados, 1 quando algum não foi
</translation>
    </message>
    <message>
        <source>--list goes alone (or with --json): it lists the Quarns attached and writes nothing</source>
        <translation>--list é usado sozinho (ou com --json): lista os Quarns conectados e não grava nada</translation>
    </message>
    <message>
        <source>--device needs the id or the serial of a Quarn, as --list shows it</source>
        <translation>--device precisa do id ou do número de série de um Quarn, como --list o mostra</translation>
    </message>
    <message>
        <source>--device and --all cannot be used together: --device writes one Quarn, --all every one</source>
        <translation>--device e --all não podem ser usados juntos: --device grava um Quarn, --all todos</translation>
    </message>
    <message>
        <source>--save writes no Quarn, so it cannot be used with --device or --all</source>
        <translation>--save não grava nenhum Quarn, então não pode ser usado com --device ou --all</translation>
    </message>
    <message>
        <source>No Quarn is attached.</source>
        <translation>Nenhum Quarn está conectado.</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>número de série %1</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s. The Quarns attached are: %3.</source>
        <translation>nenhum Quarn com o id ou número de série %1 apareceu em %2 s. Os Quarns conectados são: %3.</translation>
    </message>
    <message>
        <source>no Quarn with the id or serial %1 appeared within %2 s, and no Quarn is attached.</source>
        <translation>nenhum Quarn com o id ou número de série %1 apareceu em %2 s, e nenhum Quarn está conectado.</translation>
    </message>
    <message>
        <source>Quarn %1: %2</source>
        <translation>Quarn %1: %2</translation>
    </message>
    <message>
        <source>%1 of %2 Quarns updated.</source>
        <translation>%1 de %2 Quarns atualizados.</translation>
    </message>
    <message>
        <source>%1 Quarns are attached (%2): say which one to write with --device ID, or write them all with --all</source>
        <translation>%1 Quarns estão conectados (%2): indique qual gravar com --device ID, ou grave todos com --all</translation>
    </message>
    <message>
        <source>Ended by %1 before the write began: nothing was written to the Quarn.</source>
        <translation>Encerrado por %1 antes do início da gravação: nada foi gravado no Quarn.</translation>
    </message>
    <message>
        <source>The update server redirected the download more than %1 times in a row, so it was stopped (a redirect loop).</source>
        <translation>O servidor de atualização redirecionou o download mais de %1 vezes seguidas, por isso ele foi interrompido (um loop de redirecionamento).</translation>
    </message>
    <message>
        <source>The update server redirected the secure (https) download to an address without https (%1), so it was stopped.</source>
        <translation>O servidor de atualização redirecionou o download seguro (https) para um endereço sem https (%1), por isso ele foi interrompido.</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that is not http or https (%1), so it was stopped.</source>
        <translation>O servidor de atualização redirecionou o download para um endereço que não é http nem https (%1), por isso ele foi interrompido.</translation>
    </message>
    <message>
        <source>The update server redirected the download to an address that cannot be read (%1), so it was stopped.</source>
        <translation>O servidor de atualização redirecionou o download para um endereço ilegível (%1), por isso ele foi interrompido.</translation>
    </message>
    <message>
        <source>The update server sent the update encoded (Content-Encoding: %1), not as the update itself, so the download was stopped and nothing was written.</source>
        <translation>O servidor de atualização enviou a atualização codificada (Content-Encoding: %1), e não a própria atualização, por isso o download foi interrompido e nada foi gravado.</translation>
    </message>
    <message>
        <source>The update server announced two different sizes for the update (Content-Length %1 and %2), so the download was stopped and nothing was written.</source>
        <translation>O servidor de atualização anunciou dois tamanhos diferentes para a atualização (Content-Length %1 e %2), por isso o download foi interrompido e nada foi gravado.</translation>
    </message>
    <message>
        <source>The update server sent a %1 header that cannot be read (&quot;%2&quot;), so the update could not be checked and was not used.</source>
        <translation>O servidor de atualização enviou um cabeçalho %1 ilegível (&quot;%2&quot;), por isso a atualização não pôde ser verificada e não foi usada.</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-256 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>A atualização não chegou íntegra: seu resumo SHA-256 difere do informado no cabeçalho %1 do servidor de atualização, por isso não foi usada.</translation>
    </message>
    <message>
        <source>The update did not arrive intact: its SHA-512 digest differs from the one in the update server&apos;s %1 header, so it was not used.</source>
        <translation>A atualização não chegou íntegra: seu resumo SHA-512 difere do informado no cabeçalho %1 do servidor de atualização, por isso não foi usada.</translation>
    </message>
    <message>
        <source>The update server&apos;s %1 header gives a digest of the update in %2, which this updater cannot check, so the update was not checked against it.</source>
        <translation>O cabeçalho %1 do servidor de atualização traz um resumo da atualização em %2, que este programa não consegue verificar, por isso a atualização não foi verificada com ele.</translation>
    </message>
    <message>
        <source>The update server sent a text page (%1) instead of the update, so the download was stopped and nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: sign in with a web browser, then try again.</source>
        <translation>O servidor de atualização enviou uma página de texto (%1) em vez da atualização, por isso o download foi interrompido e nada foi gravado. Uma rede que pede para você entrar primeiro (num hotel, por exemplo) responde assim: entre com um navegador e tente de novo.</translation>
    </message>
    <message>
        <source>The update server sent only part of a file (Content-Range: %1) instead of the whole update, so the download was stopped and nothing was written.</source>
        <translation>O servidor de atualização enviou só uma parte de um arquivo (Content-Range: %1) em vez da atualização inteira, por isso o download foi interrompido e nada foi gravado.</translation>
    </message>
    <message>
        <source>The update server sent a Content-Range that cannot be read (&quot;%1&quot;), so the answer may hold only part of the update; the download was stopped and nothing was written.</source>
        <translation>O servidor de atualização enviou um Content-Range ilegível (&quot;%1&quot;), então a resposta pode conter só uma parte da atualização; o download foi interrompido e nada foi gravado.</translation>
    </message>
    <message>
        <source>The update server announced the size of the update in a Content-Length that is not a number of bytes (&quot;%1&quot;), so the download was stopped and nothing was written.</source>
        <translation>O servidor de atualização informou o tamanho da atualização num Content-Length que não é um número de bytes (&quot;%1&quot;), por isso o download foi interrompido e nada foi gravado.</translation>
    </message>
    <message>
        <source>The update server sent the update in pieces (Transfer-Encoding: %1), which it may not do in answer to the updater&apos;s HTTP/1.0 request, so the download was stopped and nothing was written.</source>
        <translation>O servidor de atualização enviou a atualização em pedaços (Transfer-Encoding: %1), o que não pode fazer em resposta à requisição HTTP/1.0 do programa, por isso o download foi interrompido e nada foi gravado.</translation>
    </message>
    <message>
        <source>The update server&apos;s answer has more than %1 bytes of header lines, too many to be read, so the download was stopped.</source>
        <translation>A resposta do servidor de atualização tem mais de %1 bytes de linhas de cabeçalho, demais para ser lida, por isso o download foi interrompido.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, but it must be %3.</source>
        <translation>A configuração %1 é &quot;%2&quot;, mas deve ser %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, a list (a value with a comma must be in double quotes), but it must be %3.</source>
        <translation>A configuração %1 é &quot;%2&quot;, uma lista (um valor com vírgula deve estar entre aspas duplas), mas deve ser %3.</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>A configuração %1 é um valor do registro do tipo %2, mas deve ser um valor de texto (REG_SZ ou REG_EXPAND_SZ) contendo %3.</translation>
    </message>
    <message>
        <source>The setting %1 is a registry value of type %2, but it must be a number (REG_DWORD or REG_QWORD) or a text value (REG_SZ or REG_EXPAND_SZ) holding %3.</source>
        <translation>A configuração %1 é um valor do registro do tipo %2, mas deve ser um número (REG_DWORD ou REG_QWORD) ou um valor de texto (REG_SZ ou REG_EXPAND_SZ) contendo %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which does not exist, but it must be %3.</source>
        <translation>A configuração %1 é &quot;%2&quot;, que não existe, mas deve ser %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which is not a folder, but it must be %3.</source>
        <translation>A configuração %1 é &quot;%2&quot;, que não é uma pasta, mas deve ser %3.</translation>
    </message>
    <message>
        <source>The setting %1 is &quot;%2&quot;, which cannot be read (%3), but it must be %4.</source>
        <translation>A configuração %1 é &quot;%2&quot;, que não pode ser lida (%3), mas deve ser %4.</translation>
    </message>
    <message>
        <source>a host name with an optional port (host[:port]), which may start with http:// or https://</source>
        <translation>um nome de host com uma porta opcional (host[:port]), que pode começar com http:// ou https://</translation>
    </message>
    <message>
        <source>an existing folder that this user can read</source>
        <translation>uma pasta existente que este usuário possa ler</translation>
    </message>
    <message>
        <source>USB identifiers as vvvv:pppp[,vvvv:pppp...] in hexadecimal</source>
        <translation>identificadores USB no formato vvvv:pppp[,vvvv:pppp...] em hexadecimal</translation>
    </message>
    <message>
        <source>an ECDSA P-256 public key: the base64 of its DER SubjectPublicKeyInfo, as openssl pkey -pubout -outform DER | base64 -w0 prints it</source>
        <translation>uma chave pública ECDSA P-256: o base64 do seu SubjectPublicKeyInfo em DER, como openssl pkey -pubout -outform DER | base64 -w0 o mostra</translation>
    </message>
    <message>
        <source>a whole number of seconds from 1 to %1</source>
        <translation>um número inteiro de segundos entre 1 e %1</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read (%2), so none of its settings can be used.</source>
        <translation>O arquivo de configurações %1 não pode ser lido (%2), por isso nenhuma de suas configurações pode ser usada.</translation>
    </message>
    <message>
        <source>The update server setting &quot;%1&quot; is not valid: it must be a host name with an optional port (host[:port]), which may start with http:// or https://.</source>
        <translation>A configuração do servidor de atualização &quot;%1&quot; não é válida: deve ser um nome de host com uma porta opcional (host[:port]), que pode começar com http:// ou https://.</translation>
    </message>
    <message>
        <source>The UsbIds setting &quot;%1&quot; is not valid at &quot;%2&quot;: write vvvv:pppp pairs in hexadecimal, separated by commas. No Quarn is looked for.</source>
        <translation>A configuração UsbIds &quot;%1&quot; não é válida em &quot;%2&quot;: escreva pares vvvv:pppp em hexadecimal, separados por vírgulas. Nenhum Quarn é procurado.</translation>
    </message>
    <message>
        <source>No permission to open %1: %2.</source>
        <translation>Sem permissão para abrir %1: %2.</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 belongs to another user (uid %2), so no Quarn in it is used: it must belong to this user or to root.</source>
        <translation>A pasta de Quarns simulados %1 pertence a outro usuário (uid %2), então nenhum Quarn nela é usado: ela deve pertencer a este usuário ou ao root.</translation>
    </message>
    <message>
        <source>The folder of simulated Quarns %1 may be written by other users (mode %2), so no Quarn in it is used: only its owner may write to it.</source>
        <translation>Outros usuários podem gravar na pasta de Quarns simulados %1 (modo %2), então nenhum Quarn nela é usado: somente o dono dela pode gravar nela.</translation>
    </message>
    <message>
        <source>The simulated Quarn %1 belongs to another user (uid %2), so it is not used: it must belong to this user or to root.</source>
        <translation>O Quarn simulado %1 pertence a outro usuário (uid %2), então não é usado: ele deve pertencer a este usuário ou ao root.</translation>
    </message>
    <message>
        <source>The update file %1 cannot be opened: %2.</source>
        <translation>O arquivo de atualização %1 não pode ser aberto: %2.</translation>
    </message>
    <message>
        <source>The update file %1 cannot be read: %2.</source>
        <translation>O arquivo de atualização %1 não pode ser lido: %2.</translation>
    </message>
    <message>
        <source>The update file %1 is not a file.</source>
        <translation>O arquivo de atualização %1 não é um arquivo.</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, fewer than the %3 bytes of an update&apos;s header block.</source>
        <translation>O arquivo de atualização %1 tem %2 bytes, menos do que os %3 bytes do bloco de cabeçalho de uma atualização.</translation>
    </message>
    <message>
        <source>The update file %1 holds %2 bytes, more than the %3 bytes an update can have.</source>
        <translation>O arquivo de atualização %1 tem %2 bytes, mais do que os %3 bytes que uma atualização pode ter.</translation>
    </message>
    <message>
        <source>There is not enough memory to read the update file (%1 bytes).</source>
        <translation>Não há memória suficiente para ler o arquivo de atualização (%1 bytes).</translation>
    </message>
    <message>
        <source>The update file %1 could not be read: %2.</source>
        <translation>Não foi possível ler o arquivo de atualização %1: %2.</translation>
    </message>
    <message>
        <source>The update file %1 ended early: %2 of %3 bytes could be read.</source>
        <translation>O arquivo de atualização %1 terminou antes do previsto: foi possível ler %2 de %3 bytes.</translation>
    </message>
    <message>
        <source>The update could not be saved as %1 (%2: %3).</source>
        <translation>Não foi possível salvar a atualização como %1 (%2: %3).</translation>
    </message>
    <message>
        <source>a new file beside it could not be made</source>
        <translation>não foi possível criar um novo arquivo ao lado</translation>
    </message>
    <message>
        <source>its permissions could not be set</source>
        <translation>não foi possível definir suas permissões</translation>
    </message>
    <message>
        <source>writing failed</source>
        <translation>falha na gravação</translation>
    </message>
    <message>
        <source>flushing to the disk failed</source>
        <translation>falha ao descarregar no disco</translation>
    </message>
    <message>
        <source>closing failed</source>
        <translation>falha ao fechar</translation>
    </message>
    <message>
        <source>renaming failed</source>
        <translation>falha ao renomear</translation>
    </message>
    <message>
        <source>The downloaded update holds %1 bytes, fewer than the %2 bytes of an update&apos;s header block; it was not saved.</source>
        <translation>A atualização baixada tem %1 bytes, menos do que os %2 bytes do bloco de cabeçalho de uma atualização; ela não foi salva.</translation>
    </message>
    <message>
        <source>The update was saved as %1 (%2 bytes).</source>
        <translation>A atualização foi salva como %1 (%2 bytes).</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 is %2, not a file, and --save replaces only a file.</source>
        <translation>A atualização não foi baixada: %1 é %2, não um arquivo, e --save substitui apenas um arquivo.</translation>
    </message>
    <message>
        <source>The update was not downloaded: %1 leads to %2, which is %3, not a file, and --save replaces only a file.</source>
        <translation>A atualização não foi baixada: %1 leva a %2, que é %3, não um arquivo, e --save substitui apenas um arquivo.</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>uma pasta</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>um dispositivo</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>um pipe nomeado (FIFO)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>um socket</translation>
    </message>
    <message>
        <source>its folder could not be found</source>
        <translation>a pasta dele não foi encontrada</translation>
    </message>
    <message>
        <source>it leads to %1, whose folder could not be found</source>
        <translation>leva a %1, cuja pasta não foi encontrada</translation>
    </message>
    <message>
        <source>its name could not be followed</source>
        <translation>não foi possível seguir o nome</translation>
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
        <translation>Uso: quarn-update [--wait SEGUNDOS] [--file CAMINHO | --save CAMINHO] [--sha256 HEX] [--json]
     quarn-update --history [--json]

Baixa a atualização mais recente do servidor de atualização e a grava no Quarn
conectado (no modo D/L), mostrando o progresso das duas etapas.

  --wait SEGUNDOS  quanto tempo esperar que um Quarn seja conectado (padrão 60)
  --file CAMINHO   gravar este arquivo de atualização no Quarn; nenhum servidor é contatado
  --save CAMINHO   baixar a atualização (com todas as verificações) e salvá-la como
                   CAMINHO; nenhum Quarn é procurado ou gravado
  --sha256 HEX     a atualização deve ter este resumo SHA-256 (64 dígitos hexadecimais);
                   verificado antes que algo seja gravado ou salvo
  --history       mostrar o histórico de atualizações: cada gravação em um Quarn, a mais recente por último
  --json           imprimir um objeto JSON por linha para cada evento, para scripts
  --help           mostrar este texto

Configurações: QUARN_UPDATE_SERVER (host[:port]), QUARN_SIM_DIR (procurar Quarns
simulados nesta pasta em vez do barramento USB), QUARN_USB_IDS (vvvv:pppp[,...]:
os identificadores USB de um Quarn), QUARN_STALL_SECONDS, QUARN_WRITE_STALL_SECONDS,
QUARN_UPDATE_KEY (a chave pública do fabricante: só são usadas as atualizações assinadas por ele);
caso contrário, as configurações salvas. Cada configuração é verificada antes do início.
Status de saída: 0 quando a atualização foi gravada (ou salva), 1 quando falhou, 2
quando nenhum Quarn foi encontrado a tempo, 64 com uma linha de comando errada, 78
quando uma configuração está errada, 128 + N após o sinal N (SIGTERM, SIGHUP, SIGINT,
SIGQUIT) recebido enquanto o Quarn era gravado: a gravação vai até o fim, e só
então o programa termina.
</translation>
    </message>
    <message>
        <source>--wait needs a whole number of seconds from 0 to 86400</source>
        <translation>--wait precisa de um número inteiro de segundos entre 0 e 86400</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 precisa de um nome de arquivo</translation>
    </message>
    <message>
        <source>--sha256 needs the update&apos;s SHA-256 digest as 64 hexadecimal digits</source>
        <translation>--sha256 precisa do resumo SHA-256 da atualização como 64 dígitos hexadecimais</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento inesperado &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 may be given only once</source>
        <translation>%1 só pode ser informado uma vez</translation>
    </message>
    <message>
        <source>--file and --save cannot be used together: --file writes a saved update into a Quarn</source>
        <translation>--file e --save não podem ser usados juntos: --file grava uma atualização salva em um Quarn</translation>
    </message>
    <message>
        <source>Quarn with its switch set to D/L</source>
        <translation>Quarn com a chave na posição D/L</translation>
    </message>
    <message>
        <source>The side of the Quarn: the ENTER key, the PORT socket, and the slide switch in its D/L position.</source>
        <translation>A lateral do Quarn: a tecla ENTER, a entrada PORT e a chave deslizante na posição D/L.</translation>
    </message>
    <message>
        <source>How much of the update has been downloaded.</source>
        <translation>Quanto da atualização já foi baixado.</translation>
    </message>
    <message>
        <source>Writing to the Quarn</source>
        <translation>Gravação no Quarn</translation>
    </message>
    <message>
        <source>How much of the update has been written into the Quarn.</source>
        <translation>Quanto da atualização já foi gravado no Quarn.</translation>
    </message>
    <message>
        <source>What the updater is doing, or what to do next.</source>
        <translation>O que o programa está fazendo ou o que fazer a seguir.</translation>
    </message>
    <message>
        <source>The network session could not be opened.</source>
        <translation>Não foi possível abrir a sessão de rede.</translation>
    </message>
    <message>
        <source>No network session is open.</source>
        <translation>Nenhuma sessão de rede está aberta.</translation>
    </message>
    <message>
        <source>No connection to the update server is open.</source>
        <translation>Nenhuma conexão com o servidor de atualização está aberta.</translation>
    </message>
    <message>
        <source>Only GET requests are made.</source>
        <translation>Apenas requisições GET são feitas.</translation>
    </message>
    <message>
        <source>The request target &quot;%1&quot; is not valid.</source>
        <translation>O destino da requisição &quot;%1&quot; não é válido.</translation>
    </message>
    <message>
        <source>The request could not be opened.</source>
        <translation>Não foi possível abrir a requisição.</translation>
    </message>
    <message>
        <source>No request is open.</source>
        <translation>Nenhuma requisição está aberta.</translation>
    </message>
    <message>
        <source>The update server closed the connection without an answer.</source>
        <translation>O servidor de atualização fechou a conexão sem responder.</translation>
    </message>
    <message>
        <source>No request has been sent.</source>
        <translation>Nenhuma requisição foi enviada.</translation>
    </message>
</context>
</TS>
