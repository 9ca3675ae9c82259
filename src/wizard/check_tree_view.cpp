#include "wizard/check_tree_view.h"

wizard::TreeItem CheckTreeView::InsertItem(wizard::TreeItem parent, const std::string& text, std::uint32_t value,
                                           wizard::CheckState state) {
  const wizard::TreeItem item = MemoryCheckTree::InsertItem(parent, text, value, state);
  handles_.push_back(nullptr);
  if (shown_) ShowItem(item);
  return item;
}

void CheckTreeView::SetState(wizard::TreeItem item, wizard::CheckState state) {
  if (State(item) == state) return;
  MemoryCheckTree::SetState(item, state);
  if (HTREEITEM handle = Handle(item)) control_.SetStateImage(handle, static_cast<int>(state));
}

void CheckTreeView::Show() {
  shown_ = true;
  // Items are numbered in insertion order, so each parent is shown before its children.
  for (wizard::TreeItem item = 1; item <= Size(); ++item)
    if (!Handle(item)) ShowItem(item);
}

void CheckTreeView::ShowItem(wizard::TreeItem item) {
  const wizard::TreeItem parent = Parent(item);
  const HTREEITEM under = parent == wizard::kNoTreeItem ? TVI_ROOT : Handle(parent);
  if (!under) return;  // its parent could not be shown
  const HTREEITEM handle = control_.InsertItem(under, Text(item), Value(item), static_cast<int>(State(item)));
  if (!handle) return;
  handles_[item - 1] = handle;
  items_.emplace(handle, item);
}

void CheckTreeView::Clear() {
  control_.DeleteAllItems();
  MemoryCheckTree::Clear();
  handles_.clear();
  items_.clear();
  shown_ = false;
}

HTREEITEM CheckTreeView::Handle(wizard::TreeItem item) const {
  return item >= 1 && item <= handles_.size() ? handles_[item - 1] : nullptr;
}

wizard::TreeItem CheckTreeView::ItemOf(HTREEITEM handle) const {
  const auto found = items_.find(handle);
  return found == items_.end() ? wizard::kNoTreeItem : found->second;
}
