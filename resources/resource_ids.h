// Resource ids of tavora.exe, shared by the resource script and the program.
#pragma once

#define IDR_MAINFRAME 128
#define IDS_WIZARD_CAPTION 103
#define IDS_PRODUCT_LIST 104
#define IDS_EQUIPMENT_PROGRAMS 105
#define IDS_EQUIPMENT_COMMON_FRAME 106
// Check box pictures of the data selection tree: four 13 x 13 images.
#define IDB_STATE_IMAGES 147

// Dialog templates.
#define IDD_DATA_SEL_PAGE 106
#define IDD_FUNC_SEL_PAGE 129
#define IDD_INIT_PAGE 130
#define IDD_FROM_FILE_PAGE 136
#define IDD_TO_FILE_PAGE 140
#define IDD_UNDO_PAGE 151

// Controls of the wizard pages.
#define IDC_FUNC_SAVE 1007
#define IDC_FUNC_RESTORE 1008
#define IDC_FUNC_INIT 1013
#define IDC_BROWSE 1021
#define IDC_FILE_NAME 1027
#define IDC_DESCRIPTION 1028
#define IDC_PAGE_DESCRIPTION 1029
#define IDC_FILE_LABEL 1030
#define IDC_DATA_TREE 1035
#define IDC_FUNC_UNDO 1036
#define IDC_UNDO_SNAPSHOT 1046
#define IDC_UNDO_SOURCE 1047
#define IDC_UNDO_CONTENTS 1048
// The set-from-file page: a file, or a point of the history.
#define IDC_FROM_FILE 1049
#define IDC_FROM_HISTORY 1050
#define IDC_HISTORY_LIST 1051
// The function selection page looks for the checked button among these ids.
#define IDC_FUNC_FIRST 1007
#define IDC_FUNC_LAST 1038

// --- Work-management password dialog ---
#define IDD_PASSWORD_MISMATCH 146
#define IDC_PASSWORD_EDIT 1015

// --- Progress window of an operation started from the wizard ---
#define IDD_PROGRESS 150
#define IDC_PROGRESS_OPERATION 1041
#define IDC_PROGRESS_STEP 1042
#define IDC_PROGRESS_FILE 1043
#define IDC_PROGRESS_BAR 1044
#define IDC_PROGRESS_TIME 1045
