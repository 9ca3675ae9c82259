#include "driver/tree_view.h"

#include <stdexcept>

#include "driver/remote_memory.h"
#include "driver/window.h"
#include "win/wide.h"

namespace e2e {

std::ostream& operator<<(std::ostream& out, CheckState state) { return out << ToString(state); }

const char* ToString(CheckState state) {
  switch (state) {
    case CheckState::none: return "none";
    case CheckState::unchecked: return "unchecked";
    case CheckState::checked: return "checked";
    case CheckState::partial: return "partial";
    case CheckState::other: break;
  }
  return "other";
}

TreeView::TreeView(HWND tree) : tree_(tree) {
  DWORD pid = 0;
  GetWindowThreadProcessId(tree, &pid);
  process_.Reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                                 PROCESS_QUERY_INFORMATION,
                             FALSE, pid));
  if (!process_) throw std::runtime_error("cannot open the tree's process");
}

std::vector<HTREEITEM> TreeView::Children(HTREEITEM parent) const {
  std::vector<HTREEITEM> children;
  auto item = parent ? SendBounded(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent))
                     : SendBounded(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  while (item) {
    children.push_back(reinterpret_cast<HTREEITEM>(item));
    item = SendBounded(tree_, TVM_GETNEXTITEM, TVGN_NEXT, item);
  }
  return children;
}

std::string TreeView::Text(HTREEITEM item) const {
  constexpr size_t kChars = 512;
  RemoteMemory memory(process_.Get(), sizeof(TVITEMW) + kChars * sizeof(wchar_t));
  TVITEMW request{};
  request.mask = TVIF_TEXT | TVIF_HANDLE;
  request.hItem = item;
  request.pszText = reinterpret_cast<LPWSTR>(memory.Address(sizeof(TVITEMW)));
  request.cchTextMax = kChars;
  const wchar_t none = L'\0';
  if (!memory.Write(&request, sizeof request) ||
      !memory.Write(&none, sizeof none, sizeof(TVITEMW)) ||
      !SendBounded(tree_, TVM_GETITEMW, 0, memory.Address()))
    return {};
  wchar_t text[kChars] = {};
  if (!memory.Read(text, sizeof text, sizeof(TVITEMW))) return {};
  text[kChars - 1] = L'\0';
  return win::Narrow(text);
}

HTREEITEM TreeView::Find(const std::vector<std::string>& path) const {
  HTREEITEM parent = nullptr;
  for (const std::string& text : path) {
    HTREEITEM match = nullptr;
    for (HTREEITEM child : Children(parent)) {
      if (Text(child) == text) {
        match = child;
        break;
      }
    }
    if (!match) return nullptr;
    parent = match;
  }
  return parent;
}

CheckState TreeView::State(HTREEITEM item) const {
  const LRESULT state = SendBounded(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                                    TVIS_STATEIMAGEMASK);
  const int index = static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12);
  return index <= 3 ? static_cast<CheckState>(index) : CheckState::other;
}

HTREEITEM TreeView::Selected() const {
  return reinterpret_cast<HTREEITEM>(SendBounded(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

bool TreeView::ClickAt(HTREEITEM item, UINT wanted_hit) const {
  SendBounded(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  RemoteMemory memory(process_.Get(), sizeof(RECT) + sizeof(TVHITTESTINFO));
  // TVM_GETITEMRECT takes the item in the rectangle it fills.
  RECT rect{};
  *reinterpret_cast<HTREEITEM*>(&rect) = item;
  if (!memory.Write(&rect, sizeof rect) ||
      !SendBounded(tree_, TVM_GETITEMRECT, TRUE, memory.Address()) ||
      !memory.Read(&rect, sizeof rect))
    return false;

  auto hit = [&](int x, int y) {
    TVHITTESTINFO info{};
    info.pt = {x, y};
    memory.Write(&info, sizeof info, sizeof(RECT));
    const auto found = reinterpret_cast<HTREEITEM>(
        SendBounded(tree_, TVM_HITTEST, 0, memory.Address(sizeof(RECT))));
    memory.Read(&info, sizeof info, sizeof(RECT));
    return found == item && (info.flags & wanted_hit) ? info.flags : 0u;
  };
  const int y = (rect.top + rect.bottom) / 2;
  POINT point{(rect.left + rect.right) / 2, y};
  if (wanted_hit != TVHT_ONITEMLABEL) {
    // The state image stands left of the text (and of the item's image, if any): find its
    // span on the item's middle line and aim at the span's middle.
    int right = -1, left = -1;
    for (int x = rect.left - 1; x >= 0; --x) {
      if (hit(x, y)) {
        if (right < 0) right = x;
        left = x;
      } else if (right >= 0) {
        break;
      }
    }
    if (right < 0) return false;
    point.x = (left + right) / 2;
  }
  if (!hit(point.x, point.y)) return false;

  ClientToScreen(tree_, &point);
  // Only a click that lands on the tree is a user's click; a window in front would take it.
  if (WindowFromPoint(point) != tree_) return false;
  return SendClick(point);
}

bool TreeView::ClickCheckBox(HTREEITEM item, Duration timeout) const {
  const CheckState before = State(item);
  // A click the test display lost (seen rarely under Xvfb, with no window manager) is made once
  // more after the wait; the tests check the items' states afterwards, so a click that went
  // astray still shows.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ClickAt(item, TVHT_ONITEMSTATEICON)) return false;
    if (WaitUntil([&] { return State(item) != before; }, timeout)) return true;
  }
  return false;
}

bool TreeView::ClickText(HTREEITEM item) const {
  if (!ClickAt(item, TVHT_ONITEMLABEL)) return false;
  return WaitUntil([&] { return Selected() == item; }, Duration(5000));
}

}  // namespace e2e

namespace e2e {

bool TreeView::PressSpace(HTREEITEM item, Duration timeout) const {
  if (!ClickText(item)) return false;
  const CheckState before = State(item);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = VK_SPACE;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  if (SendInput(2, inputs, sizeof(INPUT)) != 2) return false;
  return WaitUntil([&] { return State(item) != before; }, timeout);
}

}  // namespace e2e
