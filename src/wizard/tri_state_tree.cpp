#include "wizard/tri_state_tree.h"

namespace wizard {

namespace {

// Checked when every child is, unchecked when every child is, partial otherwise. A partial
// child therefore makes its parent partial, so that the parent never hides checked items below.
CheckState StateOfChildren(const CheckTree& tree, const std::vector<TreeItem>& children) {
  bool anyChecked = false, anyUnchecked = false, anyPartial = false;
  for (TreeItem child : children) {
    switch (tree.State(child)) {
      case CheckState::Checked: anyChecked = true; break;
      case CheckState::Unchecked: anyUnchecked = true; break;
      case CheckState::Partial: anyPartial = true; break;
    }
  }
  if (!anyUnchecked && !anyPartial) return CheckState::Checked;
  if (!anyChecked && !anyPartial) return CheckState::Unchecked;
  return CheckState::Partial;
}

}  // namespace

void StateFromChildren(CheckTree& tree, TreeItem item) {
  const std::vector<TreeItem> children = tree.Children(item);
  tree.SetState(item, children.empty() ? CheckState::Checked : StateOfChildren(tree, children));
}

void StatesFromLeaves(CheckTree& tree, TreeItem item) {
  // Every item is listed before the items below it, so read backwards it comes after them.
  std::vector<TreeItem> order, pending{item};
  while (!pending.empty()) {
    const TreeItem at = pending.back();
    pending.pop_back();
    order.push_back(at);
    for (TreeItem child : tree.Children(at)) pending.push_back(child);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const std::vector<TreeItem> children = tree.Children(*it);
    if (!children.empty()) tree.SetState(*it, StateOfChildren(tree, children));
  }
}

void SetSubtreeState(CheckTree& tree, TreeItem item, bool checked) {
  const CheckState state = checked ? CheckState::Checked : CheckState::Unchecked;
  std::vector<TreeItem> pending{item};
  while (!pending.empty()) {
    const TreeItem at = pending.back();
    pending.pop_back();
    tree.SetState(at, state);
    for (TreeItem child : tree.Children(at)) pending.push_back(child);
  }
}

void PropagateUp(CheckTree& tree, TreeItem item, [[maybe_unused]] bool checked) {
  // Each item above is worked out from its children afresh; which way the change went tells
  // nothing more than the children do.
  for (TreeItem parent = tree.Parent(item); parent != kNoTreeItem; parent = tree.Parent(parent))
    tree.SetState(parent, StateOfChildren(tree, tree.Children(parent)));
}

void ToggleCheck(CheckTree& tree, TreeItem item) {
  const bool checked = tree.State(item) != CheckState::Checked;
  SetSubtreeState(tree, item, checked);
  PropagateUp(tree, item, checked);
}

}  // namespace wizard
