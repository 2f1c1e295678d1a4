#pragma once

// Identifiers shared by QuarnUpdater.rc and the program's code.
#define IDD_QUARNUPDATER_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_DEVICE_PICTURE 129
#define IDB_DEVICE_PICTURE_2X 130  // the same drawing at twice the detail

#define IDC_PICTURE 1000
#define IDC_DOWNLOAD_PROGRESS 1002
#define IDC_UPDATE_PROGRESS 1003
#define IDC_DOWNLOAD_TEXT 1004
#define IDC_UPDATE_TEXT 1005
#define IDC_STATUS_TEXT 1006
