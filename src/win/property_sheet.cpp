#include "win/property_sheet.h"

#include <algorithm>
#include <memory>

#include "win/help.h"
#include "win/property_page.h"
#include "win/unattended.h"
#include "win/wide.h"

namespace win {

namespace {
// The sheet whose window is being created on this thread: the creation callback carries no
// data of its own.
thread_local PropertySheetDialog* t_creatingSheet = nullptr;

// Frees page handles that never reached a sheet window.
struct PageHandles {
  std::vector<HPROPSHEETPAGE> handles;
  bool handedOver = false;
  ~PageHandles() {
    if (!handedOver) {
      for (HPROPSHEETPAGE h : handles) DestroyPropertySheetPage(h);
    }
  }
};
}  // namespace

void PropertySheetDialog::AddPage(PropertyPage* page) {
  page->sheet_ = this;
  pages_.push_back(page);
  if (hwnd_) {
    HPROPSHEETPAGE handle = page->CreatePageHandle();
    if (!handle || !SendMessageW(hwnd_, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle))) {
      if (handle) DestroyPropertySheetPage(handle);
      pages_.pop_back();
      page->sheet_ = nullptr;
    }
  }
}

void PropertySheetDialog::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  PropertyPage* page = pages_[static_cast<std::size_t>(index)];
  // The sheet destroys the page window and its page handle.
  if (hwnd_) SendMessageW(hwnd_, PSM_REMOVEPAGE, static_cast<WPARAM>(index), 0);
  pages_.erase(pages_.begin() + index);
  if (activating_ == page) activating_ = nullptr;
  page->sheet_ = nullptr;
}

void PropertySheetDialog::RemovePage(PropertyPage* page) { RemovePage(GetPageIndex(page)); }

PropertyPage* PropertySheetDialog::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int PropertySheetDialog::GetPageIndex(const PropertyPage* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

int PropertySheetDialog::GetActiveIndex() const {
  // The page being activated counts as active already: pages ask during their activation,
  // before the sheet itself reports the new page.
  if (hwnd_ && activating_) {
    int index = GetPageIndex(activating_);
    if (index >= 0) return index;
  }
  return std::clamp(startPage_, 0, std::max(GetPageCount() - 1, 0));
}

void PropertySheetDialog::SetTitle(const std::string& title) {
  title_ = title;
  if (hwnd_) SetWindowTextW(hwnd_, Wide(title_).c_str());
}

void PropertySheetDialog::SetWizardButtons(DWORD flags) {
  if (hwnd_) PostMessageW(hwnd_, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

INT_PTR PropertySheetDialog::DoModal() {
  if (Unattended()) return IDCANCEL;
  PageHandles handles;
  for (PropertyPage* page : pages_) {
    HPROPSHEETPAGE handle = page->CreatePageHandle();
    if (!handle) return -1;
    handles.handles.push_back(handle);
  }
  const std::wstring caption = Wide(title_);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_USECALLBACK | PSH_NOAPPLYNOW | (wizard_ ? PSH_WIZARD : 0);
  header.hwndParent = parent_;
  header.hInstance = GetModuleHandleW(nullptr);
  header.pszCaption = caption.c_str();
  header.nPages = static_cast<UINT>(handles.handles.size());
  header.nStartPage = static_cast<UINT>(std::clamp(startPage_, 0, std::max(GetPageCount() - 1, 0)));
  header.phpage = handles.handles.data();
  header.pfnCallback = SheetCallback;

  // Once PropertySheetW is called the system owns the page handles, whatever it returns.
  handles.handedOver = true;
  t_creatingSheet = this;
  INT_PTR result = PropertySheetW(&header);
  t_creatingSheet = nullptr;
  hwnd_ = nullptr;
  activating_ = nullptr;
  return result;
}

void PropertySheetDialog::OnInitDialog() {
  if (largeIcon_) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_));
  if (smallIcon_) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  SetTitle(title_);
}

int CALLBACK PropertySheetDialog::SheetCallback(HWND window, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED && t_creatingSheet) {
    PropertySheetDialog* self = t_creatingSheet;
    self->hwnd_ = window;
    SetWindowSubclass(window, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(self));
    self->OnInitDialog();
  }
  return 0;
}

LRESULT CALLBACK PropertySheetDialog::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                   DWORD_PTR data) {
  auto* self = reinterpret_cast<PropertySheetDialog*>(data);
  switch (message) {
    case WM_HELP:
      RequestHelp();
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kHelpCommand) {
        RequestHelp();
        return 0;
      }
      break;
    case WM_SETTEXT: {
      // A wizard sets its window text to the caption of each page it shows (none, here); the
      // window always shows the stored title instead.
      const std::wstring title = Wide(self->title_);
      return DefSubclassProc(window, message, wParam, reinterpret_cast<LPARAM>(title.c_str()));
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, SubclassProc, 0);
      self->OnDestroy();
      self->hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace win
