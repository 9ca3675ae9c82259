#include "driver/list_view.h"

#include <commctrl.h>

#include <stdexcept>

#include "driver/remote_memory.h"
#include "driver/window.h"
#include "win/wide.h"

namespace e2e {

ListView::ListView(HWND list) : list_(list) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  process_.Reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                             FALSE, pid));
  if (!process_) throw std::runtime_error("cannot open the list's process");
}

int ListView::RowCount() const { return static_cast<int>(SendBounded(list_, LVM_GETITEMCOUNT, 0, 0)); }

std::string ListView::Text(int row, int column) const {
  constexpr std::size_t kChars = 512;
  RemoteMemory memory(process_.Get(), sizeof(LVITEMW) + kChars * sizeof(wchar_t));
  LVITEMW request{};
  request.iSubItem = column;
  request.pszText = reinterpret_cast<LPWSTR>(memory.Address(sizeof(LVITEMW)));
  request.cchTextMax = kChars;
  const wchar_t none = L'\0';
  if (!memory.Write(&request, sizeof request) || !memory.Write(&none, sizeof none, sizeof(LVITEMW))) return {};
  SendBounded(list_, LVM_GETITEMTEXTW, row, memory.Address());
  wchar_t text[kChars] = {};
  if (!memory.Read(text, sizeof text, sizeof(LVITEMW))) return {};
  text[kChars - 1] = L'\0';
  return win::Narrow(text);
}

std::vector<std::vector<std::string>> ListView::Rows(int columns) const {
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < RowCount(); ++row) {
    rows.emplace_back();
    for (int column = 0; column < columns; ++column) rows.back().push_back(Text(row, column));
  }
  return rows;
}

int ListView::Selected() const {
  return static_cast<int>(SendBounded(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

bool ListView::ClickRow(int row, Duration timeout) const {
  SendBounded(list_, LVM_ENSUREVISIBLE, row, FALSE);
  RemoteMemory memory(process_.Get(), sizeof(RECT));
  RECT rect{};
  rect.left = LVIR_LABEL;
  if (!memory.Write(&rect, sizeof rect) || !SendBounded(list_, LVM_GETITEMRECT, row, memory.Address()) ||
      !memory.Read(&rect, sizeof rect))
    return false;
  POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ClientToScreen(list_, &point);
  // Only a click that lands on the list is a user's click; a window in front would take it.
  if (WindowFromPoint(point) != list_) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!SendClick(point)) return false;
    if (WaitUntil([&] { return Selected() == row; }, timeout)) return true;
  }
  return false;
}

}  // namespace e2e
