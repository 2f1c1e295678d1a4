#include "win32/updater_app_win32.h"

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/compiled_catalogue.h"
#include "core/texts.h"
#include "core/wide_text_win32.h"
#include "device/device_bus_win32.h"
#include "download/download_wininet.h"
#include "download/sha256_win32.h"
#include "download/sha512_win32.h"
#include "download/signature_check_win32.h"
#include "win32/accessibility_win32.h"
#include "win32/notifier_win32.h"
#include "win32/registered_messages_win32.h"
#include "win32/settings_check_win32.h"
#include "win32/sleep_inhibitor_win32.h"
#include "win32/ui_languages_win32.h"
#include "win32/updater_dialog_win32.h"
#include "win32/last_write_notice_win32.h"
#include "win32/writer_process_win32.h"
#include "app/settings.h"
#include "app/settings_problem_services.h"
#include "app/updater_workers.h"

// The one application object, constructed before WinMain.
CQuarnUpdaterApp theApp;

namespace {

constexpr wchar_t kProfileKey[] = L"Quarn Technology";

struct StopRequest {
    UpdaterWorkers* workers;
};

DWORD WINAPI StopWorkers(void* parameter)
{
    static_cast<StopRequest*>(parameter)->workers->stop();
    return 0;
}

// How long the end of the program waits for a download that does not stop.
constexpr DWORD kWorkerGraceMs = 2000;

// Ends the workers after the window has gone, without waiting on a worker that waits on
// this thread: the workers are stopped on a helper thread while this thread goes on
// processing messages, which releases any send that reached the window as it closed,
// and answers any failure message box still open.
//
// A download blocked in WinINet is aborted by closing its handles; where that does not
// end the blocked call (Wine's WinINet goes on waiting for the server), the program
// ends after a short grace without it, as nothing but the download can still be
// running then: closing is refused while the device is written.
void EndWorkers(WindowNotifier& notifier, WinInetAbort& downloads, UpdaterWorkers& workers)
{
    notifier.close();
    downloads.abortAll();
    StopRequest request{&workers};
    const HANDLE helper = CreateThread(nullptr, 0, &StopWorkers, &request, 0, nullptr);
    if (helper == nullptr) {
        workers.stop();
        return;
    }
    // GetTickCount, not its 64-bit form, which Windows XP lacks; the difference is right
    // across its wrap.
    const DWORD started = GetTickCount();
    for (;;) {
        notifier.dismissMessageBoxes();
        const DWORD woken = MsgWaitForMultipleObjects(1, &helper, FALSE, 100, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) break;
        // The download may still be filling its block: the end of the process frees it.
        if (GetTickCount() - started >= kWorkerGraceMs) ExitProcess(0);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    WaitForSingleObject(helper, INFINITE);
    CloseHandle(helper);
}

}  // namespace

CQuarnUpdaterApp::CQuarnUpdaterApp() : Win32Application(L"QuarnUpdater") {}

CQuarnUpdaterApp::~CQuarnUpdaterApp() = default;

const AppCommandMap& CQuarnUpdaterApp::GetMessageMap() const
{
    static const AppCommandEntry entries[] = {
        {kHelpCommand, &Win32Application::OnHelp},
    };
    static const AppCommandMap map{entries, sizeof entries / sizeof entries[0]};
    return map;
}

BOOL CQuarnUpdaterApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = 8;    // the size of this record
    controls.dwICC = 0xFF;  // ICC_WIN95_CLASSES, the progress bar among them
    InitCommonControlsEx(&controls);
    SetRegistryKey(kProfileKey);

    const std::wstring name = programName();
    // Every text in the user's language, as Windows names it for this user.
    const texts::LanguageChoice language(UserUiLanguages());
    // Without its messages the window could not hear from the workers (and a number of
    // 0 would be taken for WM_NULL): say so instead of showing a window that cannot work.
    if (!UpdaterMessagesRegistered()) {
        MessageBoxW(nullptr, WideFromUtf8(texts::Message(texts::kMessagesNotRegistered).in(language)).c_str(),
                    name.c_str(), MB_OK | MB_ICONERROR);
        setExitStatus(1);
        return FALSE;
    }

    // Every setting is checked before anything is contacted: one that is wrong is said in
    // the status line, and nothing is looked for or downloaded.
    const std::vector<texts::Message> problems = CheckUpdaterSettings();
    SettingsProblemServices settingsProblem(problems.empty() ? texts::Message() : problems.front());
    const UpdaterSettings settings = ReadUpdaterSettings();
    SetupApiDeviceBus bus(std::chrono::seconds(settings.writeStallSeconds));
    WindowNotifier notifier(name, language);
    WinInetAbort downloads;
    const std::chrono::seconds stallTime(settings.stallSeconds);
    auto makeHttpLayer = [&downloads, stallTime](const std::atomic<bool>& cancel) {
        return std::unique_ptr<HttpLayer>(std::make_unique<WinInetHttpLayer>(&downloads, &cancel, stallTime));
    };
    UpdaterWorkers workers(bus, makeHttpLayer, settings.updateServer, notifier, std::make_unique<Win32Sha256>(),
                           std::make_unique<Win32SleepInhibitor>());
    workers.setSha512(std::make_unique<Win32Sha512>());
    // The download fills a section that the writer process is handed whole: the Quarn is
    // written from that one copy, by a process that no end of this window can reach.
    workers.setUpdateMemory(UpdateBlock::Memory::Shared);
    auto write = std::make_unique<WriterProcessWrite>(settings);
    write->setHistoryProblemHandler([](std::string_view path, std::string_view reason) {
        std::fprintf(stderr, "QuarnUpdater: %s\n",
                     texts::Message(texts::kHistoryNotWritten, {path, reason}).english().c_str());
    });
    workers.setDeviceWrite(std::move(write));
    // Set right, the maker's key lets only the updates it signed be written.
    if (problems.empty() && settings.updateKey)
        workers.setSignatureCheck(std::make_unique<CngSignatureCheck>(*ParseUpdateKey(*settings.updateKey)));
    {
        // The window's accessible objects are handed to screen readers through COM.
        const ComApartment com;
        UpdaterDialogWin32 dlg(problems.empty() ? static_cast<UpdaterServices&>(workers) : settingsProblem, notifier,
                               language);
        m_pMainWnd = &dlg;
        if (std::optional<texts::Message> notice = TakeLastWriteNotice()) dlg.setStartNotice(std::move(*notice));
        // A window that could not be made (no desktop to make it on, say) ends the program
        // with a status that says so, and the system's reason on standard error, where a
        // test's log keeps it: never as if the user had closed it.
        if (dlg.DoModal() == -1) {
            std::fprintf(stderr, "QuarnUpdater: the window could not be created (error %lu).\n", GetLastError());
            setExitStatus(1);
        }
        EndWorkers(notifier, downloads, workers);
        m_pMainWnd = nullptr;
    }
    return FALSE;
}
