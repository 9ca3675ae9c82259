#include "driver/window.h"

#include <cstdio>
#include <utility>

#include "core/text.h"
#include "win/wide.h"

namespace e2e {

// Messages to another process's window must not hang the test when that program is stuck.
constexpr UINT kSendTimeoutMs = 5000;

LRESULT SendBounded(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &result))
    return 0;
  return static_cast<LRESULT>(result);
}

namespace {

struct Search {
  DWORD pid;
  const WindowQuery* query;
  std::vector<HWND>* found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
  if (!search->query->class_name.empty() && ClassName(window) != search->query->class_name)
    return TRUE;
  if (!search->query->caption.empty() && WindowText(window) != search->query->caption)
    return TRUE;
  search->found->push_back(window);
  return TRUE;
}

// Every window of the process `lparam` names (a pair of its id and the windows found).
BOOL CALLBACK CollectAllOfProcess(HWND window, LPARAM lparam) {
  auto& windows = *reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(lparam);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == windows.first) windows.second.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectDescendants(HWND window, LPARAM lparam) {
  reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(window);
  return TRUE;
}

std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> all;
  EnumChildWindows(parent, CollectDescendants, reinterpret_cast<LPARAM>(&all));
  return all;
}

bool IsStaticWithText(HWND window) {
  const LONG type = GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK;
  return type != SS_ICON && type != SS_BITMAP && type != SS_ENHMETAFILE &&
         type != SS_BLACKRECT && type != SS_GRAYRECT && type != SS_WHITERECT &&
         type != SS_BLACKFRAME && type != SS_GRAYFRAME && type != SS_WHITEFRAME &&
         type != SS_ETCHEDHORZ && type != SS_ETCHEDVERT && type != SS_ETCHEDFRAME;
}

bool IsRadio(HWND button) {
  const LONG type = GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

}  // namespace

std::vector<HWND> FindWindows(const Process& process, const WindowQuery& query) {
  return FindWindows(process.Id(), query);
}

std::vector<HWND> FindWindows(DWORD process_id, const WindowQuery& query) {
  std::vector<HWND> found;
  Search search{process_id, &query, &found};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return found;
}

std::vector<HWND> AllWindows(const Process& process) {
  std::pair<DWORD, std::vector<HWND>> windows{process.Id(), {}};
  EnumWindows(CollectAllOfProcess, reinterpret_cast<LPARAM>(&windows));
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr))
    CollectAllOfProcess(window, reinterpret_cast<LPARAM>(&windows));
  return windows.second;
}

HWND WaitForWindow(const Process& process, const WindowQuery& query, Duration timeout) {
  HWND window = nullptr;
  WaitUntil(
      [&] {
        std::vector<HWND> found = FindWindows(process, query);
        if (!found.empty()) window = found.front();
        return window != nullptr;
      },
      timeout);
  return window;
}

bool WaitForNoWindow(const Process& process, const WindowQuery& query, Duration timeout) {
  return WaitUntil([&] { return !process.IsRunning() || FindWindows(process, query).empty(); },
                   timeout);
}

std::string ClassName(HWND window) {
  wchar_t name[256] = {};
  int n = GetClassNameW(window, name, 256);
  return win::Narrow(std::wstring_view(name, n > 0 ? n : 0));
}

std::string WindowText(HWND window) {
  // WM_GETTEXT rather than GetWindowText: for another process's window the latter gives the
  // caption the window was created with, not what an edit holds now.
  const LRESULT length = SendBounded(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendBounded(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(copied));
  return win::Narrow(text);
}

HWND FindControl(HWND dialog, int id) {
  if (HWND direct = GetDlgItem(dialog, id)) return direct;
  for (HWND window : Descendants(dialog))
    if (GetDlgCtrlID(window) == id) return window;
  return nullptr;
}

std::vector<HWND> FindControls(HWND dialog, const std::string& class_name) {
  std::vector<HWND> controls;
  for (HWND window : Descendants(dialog))
    if (IsWindowVisible(window) && (class_name.empty() || ClassName(window) == class_name))
      controls.push_back(window);
  return controls;
}

std::string WithoutMnemonic(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); i += text::CharLength(text, i)) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') plain += text[++i];  // "&&" shows one "&"
      continue;
    }
    plain.append(text, i, text::CharLength(text, i));
  }
  return plain;
}

HWND FindButton(HWND dialog, const std::string& text) {
  for (HWND button : FindControls(dialog, "Button")) {
    const std::string label = WindowText(button);
    if (label == text || WithoutMnemonic(label) == WithoutMnemonic(text)) return button;
  }
  return nullptr;
}

std::string ControlText(HWND dialog, int id) {
  HWND control = FindControl(dialog, id);
  return control ? WindowText(control) : std::string();
}

std::vector<std::string> StaticTexts(HWND dialog) {
  std::vector<std::string> texts;
  for (HWND window : FindControls(dialog, "Static"))
    if (IsStaticWithText(window)) texts.push_back(WindowText(window));
  return texts;
}

bool SetEditText(HWND dialog, int id, const std::string& text) {
  HWND edit = FindControl(dialog, id);
  if (!edit) return false;
  const std::wstring wide = win::Wide(text);
  SendBounded(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  return WindowText(edit) == text;
}

bool SetEditText(HWND dialog, int id, const std::wstring& text) {
  HWND edit = FindControl(dialog, id);
  if (!edit) return false;
  SendBounded(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  std::wstring typed(text.size() + 2, L'\0');
  typed.resize(static_cast<std::size_t>(
      SendBounded(edit, WM_GETTEXT, typed.size(), reinterpret_cast<LPARAM>(typed.data()))));
  return typed == text;
}

bool IsEnabled(HWND dialog, int id) {
  HWND control = FindControl(dialog, id);
  return control && IsWindowEnabled(control) && IsWindowVisible(control);
}

bool IsChecked(HWND dialog, int id) {
  HWND control = FindControl(dialog, id);
  return control && SendBounded(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

namespace {
bool ClickRadio(HWND radio) {
  if (!radio || !IsRadio(radio) || !PressButton(radio)) return false;
  return WaitUntil([&] { return SendBounded(radio, BM_GETCHECK, 0, 0) == BST_CHECKED; });
}
}  // namespace

bool ChooseRadio(HWND dialog, int id) { return ClickRadio(FindControl(dialog, id)); }

bool ChooseRadio(HWND dialog, const std::string& text) {
  return ClickRadio(FindButton(dialog, text));
}

bool PressButton(HWND button) {
  if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button)) return false;
  // Posted, not sent: a click that opens a modal window would otherwise hold the test until
  // that window closes.
  return PostMessageW(button, BM_CLICK, 0, 0) != FALSE;
}

bool PressButton(HWND dialog, int id) { return PressButton(FindControl(dialog, id)); }

bool PressButton(HWND dialog, const std::string& text) {
  return PressButton(FindButton(dialog, text));
}

std::string DescribeWindow(HWND window) {
  std::string out;
  auto line = [&](HWND w) {
    char head[128];
    std::snprintf(head, sizeof head, "%p id=%d style=%08lx %s ", static_cast<void*>(w),
                  GetDlgCtrlID(w), static_cast<unsigned long>(GetWindowLongW(w, GWL_STYLE)),
                  IsWindowVisible(w) ? "visible" : "hidden");
    out += head + ClassName(w) + " \"" + WindowText(w) + "\"\n";
  };
  line(window);
  for (HWND child : Descendants(window)) line(child);
  return out;
}

}  // namespace e2e
