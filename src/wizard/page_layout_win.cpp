#include "wizard/page_layout.h"

#include <commctrl.h>

#include <algorithm>

#include "resource_ids.h"
#include "win/dialog_window.h"
#include "win/wide.h"
#include "wizard/phrase_breaks.h"

namespace wizard {

namespace {

constexpr UINT_PTR kPhraseSubclass = 0x7A5E;
// Marks a static that wraps at phrases, for as long as it does.
constexpr const wchar_t* kPhraseMark = L"Tavora.WrapsAtPhrases";

// A device context of the control with its font selected, for measuring.
class ControlDc {
 public:
  explicit ControlDc(HWND control) : control_(control), dc_(GetDC(control)) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (dc_ && font) old_ = SelectObject(dc_, font);
  }
  ~ControlDc() {
    if (!dc_) return;
    if (old_) SelectObject(dc_, old_);
    ReleaseDC(control_, dc_);
  }
  ControlDc(const ControlDc&) = delete;
  ControlDc& operator=(const ControlDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

int TextWidth(HDC dc, std::string_view piece) {
  const std::wstring wide = win::Wide(std::string(piece));
  SIZE size{};
  if (!GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size)) return 0;
  return size.cx;
}

int LineHeightOf(HDC dc) {
  TEXTMETRICW metrics{};
  return GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : 12;
}

std::vector<std::string> LinesIn(HDC dc, const std::string& text, int width) {
  // One pixel to spare: the system's drawing may round a line a pixel wider than its measure.
  return BreakAtPhrases(text, width - 1, [dc](std::string_view piece) { return TextWidth(dc, piece); });
}

RECT RectInParent(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int NeededHeight(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  ControlDc dc(control);
  const std::vector<std::string> lines = LinesIn(dc.Get(), win::WindowText(control), client.right);
  return static_cast<int>(lines.size()) * LineHeightOf(dc.Get());
}

// Grows a wrapping static down to hold its text, no further than the bottom of its page.
void GrowToText(HWND control) {
  RECT rect = RectInParent(control);
  RECT page{};
  GetClientRect(GetParent(control), &page);
  const int needed = NeededHeight(control);
  if (needed <= rect.bottom - rect.top) return;
  const int height = std::min<int>(needed, page.bottom - rect.top);
  SetWindowPos(control, nullptr, 0, 0, rect.right - rect.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND control) {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(control, &paint);
  if (!dc) return;
  RECT client{};
  GetClientRect(control, &client);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const int lineHeight = LineHeightOf(dc);
  const UINT prefix = (GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX) ? DT_NOPREFIX : 0;
  int top = 0;
  for (const std::string& line : LinesIn(dc, win::WindowText(control), client.right)) {
    const std::wstring wide = win::Wide(line);
    RECT rect{0, top, client.right, top + lineHeight};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, DT_SINGLELINE | DT_LEFT | DT_TOP | prefix);
    top += lineHeight;
  }
  if (old) SelectObject(dc, old);
  EndPaint(control, &paint);
}

LRESULT CALLBACK PhraseStaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
  switch (message) {
    case WM_PAINT:
      Paint(control);
      return 0;
    case WM_SETTEXT: {
      // The text is kept as any window's; the static's own drawing, which breaks lines anywhere,
      // is left out.
      const LRESULT result = DefWindowProcW(control, message, wParam, lParam);
      GrowToText(control);
      InvalidateRect(control, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(control, nullptr, TRUE);
      break;
    case WM_NCDESTROY:
      RemovePropW(control, kPhraseMark);
      RemoveWindowSubclass(control, PhraseStaticProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

// The frame drawn around `control` on its page: the smallest black frame that holds it.
bool FrameAround(HWND page, HWND control, RECT& frame) {
  const RECT inner = RectInParent(control);
  bool found = false;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") != 0 || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_BLACKFRAME)
      continue;
    const RECT rect = RectInParent(child);
    if (rect.left > inner.left || rect.top > inner.top || rect.right <= inner.left || rect.bottom <= inner.top) continue;
    if (!found || rect.right - rect.left < frame.right - frame.left) frame = rect;
    found = true;
  }
  return found;
}

}  // namespace

std::vector<std::string> PhraseLines(HWND control, int width) {
  ControlDc dc(control);
  return LinesIn(dc.Get(), win::WindowText(control), width);
}

int LineHeight(HWND control) {
  ControlDc dc(control);
  return LineHeightOf(dc.Get());
}

void WrapAtPhrases(HWND page, std::initializer_list<int> ids) {
  for (int id : ids) {
    const HWND control = GetDlgItem(page, id);
    if (!control) continue;
    SetWindowSubclass(control, PhraseStaticProc, kPhraseSubclass, 0);
    SetPropW(control, kPhraseMark, reinterpret_cast<HANDLE>(1));
    GrowToText(control);
    InvalidateRect(control, nullptr, TRUE);
  }
}

int ChoiceTextWidth(HWND button) {
  RECT client{};
  GetClientRect(button, &client);
  // The round box and the space after it, as the button draws them at this scaling.
  ControlDc dc(button);
  const int dpi = GetDeviceCaps(dc.Get(), LOGPIXELSX);
  return client.right - GetSystemMetrics(SM_CXMENUCHECK) - MulDiv(6, dpi > 0 ? dpi : 96, 96);
}

void FitChoices(HWND page, std::initializer_list<int> ids) {
  std::vector<HWND> buttons;
  for (int id : ids)
    if (const HWND button = GetDlgItem(page, id)) buttons.push_back(button);
  RECT frame{};
  if (buttons.empty() || !FrameAround(page, buttons.front(), frame)) return;
  const RECT first = RectInParent(buttons.front());
  const int margin = std::max<int>(2, first.left - frame.left);
  const int width = frame.right - margin / 2 - first.left;
  const int spare = 4;
  // A button shown again is fitted again: its text, broken at this width already, breaks the same.
  std::vector<int> heights;
  int total = 0;
  for (HWND button : buttons) {
    SetWindowPos(button, nullptr, 0, 0, width, RectInParent(button).bottom - RectInParent(button).top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ControlDc dc(button);
    const std::vector<std::string> lines = LinesIn(dc.Get(), win::WindowText(button), ChoiceTextWidth(button));
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    win::SetWindowTextCp932(button, text);
    const int height = std::max<int>(RectInParent(button).bottom - RectInParent(button).top,
                                     static_cast<int>(lines.size()) * LineHeightOf(dc.Get()) + spare);
    heights.push_back(height);
    total += height;
  }
  const int count = static_cast<int>(buttons.size());
  const int gap = std::max<int>(2, (frame.bottom - frame.top - total) / (count + 1));
  int top = frame.top + gap;
  for (int i = 0; i < count; ++i) {
    SetWindowPos(buttons[i], nullptr, first.left, top, width, heights[i], SWP_NOZORDER | SWP_NOACTIVATE);
    top += heights[i] + gap;
  }
}

void StackDown(HWND page, std::initializer_list<int> ids, int gap) {
  int top = -1;
  for (int id : ids) {
    const HWND control = GetDlgItem(page, id);
    if (!control) continue;
    RECT rect = RectInParent(control);
    int height = rect.bottom - rect.top;
    if (GetPropW(control, kPhraseMark))
      height = std::max(NeededHeight(control), LineHeight(control));
    if (top < 0) top = rect.top;
    SetWindowPos(control, nullptr, rect.left, top, rect.right - rect.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
    top += height + gap;
  }
}

void ShowPathEnd(HWND edit) {
  if (!edit) return;
  const int length = GetWindowTextLengthW(edit);
  SendMessageW(edit, EM_SETSEL, length, length);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void FitPage(HWND page) {
  WrapAtPhrases(page, {IDC_DESCRIPTION, IDC_PAGE_DESCRIPTION, IDC_UNDO_SNAPSHOT, IDC_UNDO_CONTENTS});
  FitChoices(page, {IDC_FUNC_INIT, IDC_FUNC_SAVE, IDC_FUNC_RESTORE, IDC_FUNC_UNDO});
  ShowPathEnd(GetDlgItem(page, IDC_FILE_NAME));
}

}  // namespace wizard
