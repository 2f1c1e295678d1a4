#pragma once

#include "framework/modal_dialog_win32.h"
#include "setup_exit_status.h"
#include "version_query.h"

// The installer's only window: shrunk to nothing as it opens, it makes the decision on
// its first timer tick, starts the chosen driver setup program and closes.
class CInstallerDlg : public ModalDialog {
public:
    explicit CInstallerDlg(VersionQuery& versions, HWND parent = nullptr);
    ~CInstallerDlg() override;

    const DialogMessageMap& GetMessageMap() const override;
    // What the dialog did, once it has closed.
    SetupExitStatus outcome() const { return m_outcome; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    INT_PTR OnPaint(WPARAM, LPARAM);
    INT_PTR OnQueryDragIcon(WPARAM, LPARAM);
    INT_PTR OnTimer(WPARAM timerId, LPARAM);

private:
    HICON m_hIcon;  // shared icon from the resources: never destroyed
    VersionQuery& m_versions;
    // Until the decision is made: nothing was started.
    SetupExitStatus m_outcome = SetupExitStatus::CouldNotStart;
};
