// A property sheet of another program, wizard or not: its title, its current page, its
// Back / Next / Finish / Cancel buttons.
#pragma once

#include <windows.h>

#include <string>

#include "driver/wait.h"

namespace e2e {

// Which of a wizard's buttons the user can press now (shown and enabled).
struct WizardButtons {
  bool back = false;
  bool next = false;
  bool finish = false;
  bool cancel = false;
  bool operator==(const WizardButtons&) const = default;
};

class PropertySheetWindow {
 public:
  // The sheet's own button ids.
  static constexpr int kBack = 0x3023;
  static constexpr int kNext = 0x3024;
  static constexpr int kFinish = 0x3025;
  static constexpr int kCancel = IDCANCEL;

  explicit PropertySheetWindow(HWND sheet) : sheet_(sheet) {}
  HWND Handle() const { return sheet_; }

  std::string Title() const;  // the sheet window's caption
  HWND CurrentPage() const;
  WizardButtons Buttons() const;
  // Click a button of the sheet; false when it cannot be pressed now. They return at once.
  bool Back() const { return Press(kBack); }
  bool Next() const { return Press(kNext); }
  bool Finish() const { return Press(kFinish); }
  bool Cancel() const { return Press(kCancel); }
  // Waits until a page other than `page` is the current one; that page, or nullptr.
  HWND WaitForPageOtherThan(HWND page, Duration timeout = kDefaultTimeout) const;

 private:
  bool Press(int id) const;

  HWND sheet_;
};

}  // namespace e2e
