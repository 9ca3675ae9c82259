// A tree view of another program: finding items by their texts and clicking their check boxes.
//
// The tree's items and texts live in the other process: they are read with the tree's own
// messages through memory allocated in that process. The test program and the program it
// drives are both 64-bit, so the item structures have the same layout on both sides.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <ostream>
#include <string>
#include <vector>

#include "driver/wait.h"
#include "win/handle.h"

namespace e2e {

// The check state shown by an item's state image: index 1 unchecked, 2 checked, 3 partial.
enum class CheckState { none = 0, unchecked = 1, checked = 2, partial = 3, other = 4 };
const char* ToString(CheckState state);
// For test failure messages.
std::ostream& operator<<(std::ostream& out, CheckState state);

class TreeView {
 public:
  // Throws std::runtime_error when the tree's process cannot be opened.
  explicit TreeView(HWND tree);
  HWND Handle() const { return tree_; }

  // Items below `parent` (the top-level items when nullptr), in order.
  std::vector<HTREEITEM> Children(HTREEITEM parent = nullptr) const;
  std::string Text(HTREEITEM item) const;
  // The item reached by following the texts from the top level down; nullptr when absent.
  HTREEITEM Find(const std::vector<std::string>& path) const;
  CheckState State(HTREEITEM item) const;

  // A left click on the item's check box (its state image), moving the mouse there as a user
  // does; the program sees the same messages and the same cursor position. True when the
  // item's state changed within `timeout`.
  bool ClickCheckBox(HTREEITEM item, Duration timeout = Duration(5000)) const;
  // A left click on the item's text. True when it was clicked; the item becomes selected.
  bool ClickText(HTREEITEM item) const;
  HTREEITEM Selected() const;
  // Selects the item with a click on its text and presses the space bar, as a keyboard user
  // does. True when the item's state changed within `timeout`.
  bool PressSpace(HTREEITEM item, Duration timeout = Duration(5000)) const;

 private:
  bool ClickAt(HTREEITEM item, UINT wanted_hit) const;

  HWND tree_;
  win::KernelHandle process_;
};

}  // namespace e2e
