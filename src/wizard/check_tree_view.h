// The data selection page's tree: held in memory, where the tri-state rules and the collection
// read it, and shown in the page's tree control, which only ever receives what changed.
// A tree view may take time in proportion to its size for each message naming an item, so a
// tree read back through the control would cost the square of its size.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <unordered_map>
#include <vector>

#include "win/tree_ctrl_3state.h"
#include "wizard/memory_check_tree.h"

class CheckTreeView : public wizard::MemoryCheckTree {
 public:
  explicit CheckTreeView(CTreeCtrl3State& control) : control_(control) {}

  // Items inserted before Show are only held in memory; Show puts them all into the control,
  // each with its state then. Items inserted afterwards go straight in.
  wizard::TreeItem InsertItem(wizard::TreeItem parent, const std::string& text, std::uint32_t value,
                              wizard::CheckState state) override;
  void SetState(wizard::TreeItem item, wizard::CheckState state) override;
  void Show();
  // Empties the tree and the control.
  void Clear();

  HTREEITEM Handle(wizard::TreeItem item) const;
  // The item shown as `handle`; kNoTreeItem when none.
  wizard::TreeItem ItemOf(HTREEITEM handle) const;

 private:
  void ShowItem(wizard::TreeItem item);

  CTreeCtrl3State& control_;
  bool shown_ = false;
  std::vector<HTREEITEM> handles_;  // by item number - 1; null until shown
  std::unordered_map<HTREEITEM, wizard::TreeItem> items_;
};
