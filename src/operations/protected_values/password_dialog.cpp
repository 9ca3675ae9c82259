#include "operations/protected_values/password_dialog.h"

#include "resource_ids.h"
#include "win/main_window.h"

CPassDlg::CPassDlg() : win::ModalDialog(IDD_PASSWORD_MISMATCH, win::MainWindow()) {}

void CPassDlg::DoDataExchange(win::DataExchange& dx) { dx.Text(IDC_PASSWORD_EDIT, password); }
