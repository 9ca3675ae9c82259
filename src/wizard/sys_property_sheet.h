// The wizard: one property sheet whose pages follow the function the user chooses on its first
// page (initialise, save, set or undo).
#pragma once

#include <windows.h>

#include "win/handle.h"
#include "win/property_sheet.h"
#include "wizard/sys_data_sel_page.h"
#include "wizard/sys_from_file_page.h"
#include "wizard/sys_func_sel_page.h"
#include "wizard/sys_init_page.h"
#include "wizard/sys_to_file_page.h"
#include "wizard/sys_undo_page.h"
#include "wizard/wizard_rules.h"

class CSysPropertySheet : public win::PropertySheetDialog {
 public:
  // Builds every page (their texts come from the manager's current state) and holds them all:
  // function selection, initialise, set-from-file, data selection, save, undo.
  explicit CSysPropertySheet(HWND parent = nullptr);

  // Keeps the active (function selection) page and appends the pages of function 1 to 4;
  // any other value changes nothing. Always true.
  bool SetFunction(int function);
  // Buttons by the position of the page being shown.
  void UpdateWizardButtons();
  void SetBackNextButtons();

  CSysFuncSelPage& FuncSelPage() { return funcSelPage_; }
  CSysInitPage& InitPage() { return initPage_; }
  CSysToFilePage& ToFilePage() { return toFilePage_; }
  CSysDataSelPage& DataSelPage() { return dataSelPage_; }
  CSysFromFilePage& FromFilePage() { return fromFilePage_; }
  CSysUndoPage& UndoPage() { return undoPage_; }

 protected:
  void OnInitDialog() override;
  void OnDestroy() override;
  // Every page: the buttons by its position when it shows, Back and Next when it is left.
  // Each page is also fitted to its texts at the scaling of the screen.
  void OnPageSetActive(win::PropertyPage& page) override;
  void OnPageKillActive(win::PropertyPage& page) override { SetBackNextButtons(); }

 private:
  win::PropertyPage& PageOf(wizard::PageRole role);

  CSysFuncSelPage funcSelPage_;
  CSysInitPage initPage_;
  CSysToFilePage toFilePage_;
  CSysDataSelPage dataSelPage_;
  CSysFromFilePage fromFilePage_;
  CSysUndoPage undoPage_;
  win::IconHandle largeIcon_;
  win::IconHandle smallIcon_;
};

// The wizard sheet that holds `page` (every page of the program is on one).
CSysPropertySheet* SysSheetOf(const win::PropertyPage& page);
