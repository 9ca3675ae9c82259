// The dialog that asks for the environment file's work-management password (template 146).
#pragma once

#include <string>

#include "win/modal_dialog.h"

class CPassDlg : public win::ModalDialog {
 public:
  // Owned by the program's main window when there is one.
  CPassDlg();

  // The entry (CP932), exchanged with the edit 1015; it stays for the next showing.
  std::string password;

 protected:
  void DoDataExchange(win::DataExchange& dx) override;
};
