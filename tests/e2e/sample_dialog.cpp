// A small program with the kinds of windows Tavora shows, for the driver's own tests:
//   sample_dialog.exe                a dialog: an edit, radio buttons, a tree with three-state
//                                    check boxes, and a button that shows a message box
//   sample_dialog.exe box <flags>    a message box owned by no window; exits with its answer
//   sample_dialog.exe wizard         a two-page wizard; exits with 1 after Finish, 2 on Cancel
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "sample_dialog_ids.h"
#include "win/handle.h"

namespace {

constexpr wchar_t kCaption[] = L"サンプル";
constexpr int kStateSize = 13;

// State images 0 to 3: none, unchecked, checked, partial, as the product's tree shows them.
HIMAGELIST CreateStateImages() {
  win::WindowDc screen;
  win::MemoryDc memory(CreateCompatibleDC(screen.Get()));
  win::BitmapHandle strip(CreateCompatibleBitmap(screen.Get(), kStateSize * 4, kStateSize));
  HDC dc = memory.Get();
  HGDIOBJ old = SelectObject(dc, strip.Get());
  RECT all{0, 0, kStateSize * 4, kStateSize};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int image = 1; image <= 3; ++image) {
    const int left = image * kStateSize;
    RECT box{left + 1, 1, left + kStateSize - 1, kStateSize - 1};
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT mark{left + 4, 4, left + kStateSize - 4, kStateSize - 4};
    if (image == 2) FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (image == 3) FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }
  SelectObject(dc, old);
  HIMAGELIST list = ImageList_Create(kStateSize, kStateSize, ILC_COLOR24 | ILC_MASK, 4, 1);
  ImageList_AddMasked(list, strip.Get(), RGB(255, 255, 255));
  return list;
}

HTREEITEM AddItem(HWND tree, HTREEITEM parent, const wchar_t* text, int state) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_STATE;
  insert.item.pszText = const_cast<wchar_t*>(text);
  insert.item.state = INDEXTOSTATEIMAGEMASK(state);
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void FillTree(HWND tree) {
  TreeView_SetImageList(tree, CreateStateImages(), TVSIL_STATE);
  HTREEITEM first = AddItem(tree, TVI_ROOT, L"機器 1", 3);
  HTREEITEM group = AddItem(tree, first, L"グループ A", 3);
  AddItem(tree, group, L"項目 A1", 2);
  AddItem(tree, group, L"項目 A2", 1);
  HTREEITEM second = AddItem(tree, TVI_ROOT, L"機器 2", 1);
  AddItem(tree, second, L"グループ B", 1);
  TreeView_Expand(tree, first, TVE_EXPAND);
  TreeView_Expand(tree, group, TVE_EXPAND);
}

// A click on a state image toggles that item, the way the product's tree does it: from the
// cursor position at the time of the click notification.
void OnTreeClick(HWND dialog, HWND tree) {
  TVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(tree, &hit.pt);
  HTREEITEM item = TreeView_HitTest(tree, &hit);
  if (!item || !(hit.flags & TVHT_ONITEMSTATEICON)) return;
  const UINT state = TreeView_GetItemState(tree, item, TVIS_STATEIMAGEMASK) >> 12;
  TreeView_SetItemState(tree, item, INDEXTOSTATEIMAGEMASK(state == 2 ? 1 : 2),
                        TVIS_STATEIMAGEMASK);
  static int clicks = 0;
  wchar_t text[64];
  swprintf(text, 64, L"クリック: %d", ++clicks);
  SetDlgItemTextW(dialog, IDC_CLICKS, text);
}

UINT ChosenIcon(HWND dialog) {
  if (IsDlgButtonChecked(dialog, IDC_ICON_STOP)) return MB_ICONSTOP;
  if (IsDlgButtonChecked(dialog, IDC_ICON_EXCLAMATION)) return MB_ICONEXCLAMATION;
  if (IsDlgButtonChecked(dialog, IDC_ICON_INFORMATION)) return MB_ICONINFORMATION;
  if (IsDlgButtonChecked(dialog, IDC_ICON_QUESTION)) return MB_ICONQUESTION | MB_YESNO;
  return MB_OK;
}

INT_PTR CALLBACK SampleProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      FillTree(GetDlgItem(dialog, IDC_TREE));
      CheckRadioButton(dialog, IDC_ICON_STOP, IDC_ICON_NONE, IDC_ICON_NONE);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->idFrom == IDC_TREE && header->code == NM_CLICK) {
        OnTreeClick(dialog, header->hwndFrom);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_SHOW: {
          wchar_t name[128] = {};
          GetDlgItemTextW(dialog, IDC_NAME, name, 128);
          const std::wstring text = std::wstring(L"こんにちは、") + name + L" さん";
          const int answer = MessageBoxW(dialog, text.c_str(), kCaption, ChosenIcon(dialog));
          SetDlgItemTextW(dialog, IDC_ANSWER, (L"回答: " + std::to_wstring(answer)).c_str());
          return TRUE;
        }
        case IDOK:
        case IDCANCEL:
          EndDialog(dialog, LOWORD(wparam));
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    const auto* sheet_page = reinterpret_cast<const PROPSHEETPAGEW*>(lparam);
    SetWindowLongPtrW(page, GWLP_USERDATA, sheet_page->lParam);
    return TRUE;
  }
  if (message == WM_NOTIFY &&
      reinterpret_cast<const NMHDR*>(lparam)->code == static_cast<UINT>(PSN_SETACTIVE)) {
    const bool last = GetWindowLongPtrW(page, GWLP_USERDATA) == 2;
    PropSheet_SetWizButtons(GetParent(page), last ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_NEXT);
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    return TRUE;
  }
  return FALSE;
}

int RunWizard(HINSTANCE instance) {
  PROPSHEETPAGEW pages[2] = {};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof pages[i];
    pages[i].hInstance = instance;
    pages[i].pszTemplate = MAKEINTRESOURCEW(i == 0 ? IDD_PAGE1 : IDD_PAGE2);
    pages[i].pfnDlgProc = PageProc;
    pages[i].lParam = i + 1;
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE;
  header.hInstance = instance;
  header.pszCaption = L"サンプル ウィザード";
  header.nPages = 2;
  header.ppsp = pages;
  return PropertySheetW(&header) > 0 ? 1 : 2;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  win::LocalMemory argvOwner(argv);
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  int result = 0;
  if (mode == L"box") {
    const UINT flags = argc > 2 ? static_cast<UINT>(std::wcstoul(argv[2], nullptr, 0)) : MB_OK;
    result = MessageBoxW(nullptr, L"処理を続けますか？\n二行目です。", kCaption, flags);
  } else if (mode == L"wizard") {
    result = RunWizard(instance);
  } else {
    result = static_cast<int>(DialogBoxW(instance, MAKEINTRESOURCEW(IDD_SAMPLE), nullptr, SampleProc));
  }
  return result;
}
