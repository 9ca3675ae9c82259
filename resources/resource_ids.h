// Resource ids of tavora.exe, shared by the resource script and the program.
#pragma once

#define IDR_MAINFRAME 128
#define IDS_WIZARD_CAPTION 103
#define IDS_PRODUCT_LIST 104
#define IDS_EQUIPMENT_PROGRAMS 105
#define IDS_EQUIPMENT_COMMON_FRAME 106

// --- Work-management password dialog ---
#define IDD_PASSWORD_MISMATCH 146
#define IDC_PASSWORD_EDIT 1015
