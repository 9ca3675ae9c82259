// A property sheet that holds page objects (not owned) and runs modally, as a wizard or with
// tabs. Pages can be added and removed before and while the window exists.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "win/handle.h"

namespace win {

class PropertyPage;

class PropertySheetDialog {
 public:
  explicit PropertySheetDialog(HWND parent = nullptr, int startPage = 0) : parent_(parent), startPage_(startPage) {}
  virtual ~PropertySheetDialog() = default;
  PropertySheetDialog(const PropertySheetDialog&) = delete;
  PropertySheetDialog& operator=(const PropertySheetDialog&) = delete;

  void AddPage(PropertyPage* page);
  void RemovePage(int index);
  void RemovePage(PropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage* GetPage(int index) const;
  int GetPageIndex(const PropertyPage* page) const;
  // The page shown (or being shown) now; the start page before the window exists.
  int GetActiveIndex() const;
  PropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }

  // The window title; kept and shown once the window exists.
  void SetTitle(const std::string& title);
  const std::string& Title() const { return title_; }
  void SetWizardMode() { wizard_ = true; }
  bool IsWizard() const { return wizard_; }
  // PSWIZB_* flags. Posted, so that they take effect after a page change in progress.
  void SetWizardButtons(DWORD flags);
  // Icons shown on the window once it exists (not owned).
  void SetIcons(HICON large, HICON small) { largeIcon_ = large; smallIcon_ = small; }

  // Runs the sheet modally; the system's result (-1 when it could not be shown).
  INT_PTR DoModal();
  HWND Window() const { return hwnd_; }

 protected:
  // The window has been created: icons and title are shown here.
  virtual void OnInitDialog();
  virtual void OnDestroy() {}
  // Any page is about to be shown (before its own OnSetActive), or has been left (after its
  // OnKillActive agreed): what every page needs, such as the wizard's buttons, is done here once.
  virtual void OnPageSetActive(PropertyPage& page) {}
  virtual void OnPageKillActive(PropertyPage& page) {}

 private:
  friend class PropertyPage;
  static int CALLBACK SheetCallback(HWND window, UINT message, LPARAM lParam);
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);

  HWND parent_;
  int startPage_;
  HWND hwnd_ = nullptr;
  bool wizard_ = false;
  std::string title_;
  std::vector<PropertyPage*> pages_;
  PropertyPage* activating_ = nullptr;  // the page of the last PSN_SETACTIVE
  HICON largeIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
};

}  // namespace win
