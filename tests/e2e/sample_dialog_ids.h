// Resource ids of the sample dialog program that the driver's own tests drive.
#pragma once

#define IDD_SAMPLE 100
#define IDD_PAGE1 101
#define IDD_PAGE2 102

#define IDC_PROMPT 1000
#define IDC_NAME 1001
#define IDC_ICON_STOP 1002
#define IDC_ICON_EXCLAMATION 1003
#define IDC_ICON_INFORMATION 1004
#define IDC_ICON_QUESTION 1005
#define IDC_ICON_NONE 1006
#define IDC_TREE 1007
#define IDC_CLICKS 1008
#define IDC_SHOW 1009
#define IDC_ANSWER 1010
#define IDC_PAGE_TEXT 1011
