// Check boxes with three states in a tree: the rules that keep an item and the items above it in
// step when the user ticks one. They work on any tree through CheckTree. None of them recurses:
// a tree from a definition file may be as deep as the file has records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wizard {

// The state image index an item shows (0 shows no box and is not used).
enum class CheckState { Unchecked = 1, Checked = 2, Partial = 3 };

// An item of a tree; kNoTreeItem stands for none (and, as a parent, for the tree's root).
using TreeItem = std::uintptr_t;
constexpr TreeItem kNoTreeItem = 0;

// A tree whose items carry a text, a 32-bit value and a check state.
class CheckTree {
 public:
  virtual ~CheckTree() = default;
  // A new last child of `parent` (kNoTreeItem: a new last top-level item); kNoTreeItem on failure.
  virtual TreeItem InsertItem(TreeItem parent, const std::string& text, std::uint32_t value, CheckState state) = 0;
  virtual TreeItem Parent(TreeItem item) const = 0;
  // Children in order; of kNoTreeItem, the top-level items.
  virtual std::vector<TreeItem> Children(TreeItem item) const = 0;
  virtual CheckState State(TreeItem item) const = 0;
  virtual void SetState(TreeItem item, CheckState state) = 0;
  virtual std::string Text(TreeItem item) const = 0;
  virtual std::uint32_t Value(TreeItem item) const = 0;

  // Only the checked state counts as checked; a partial item does not.
  bool IsChecked(TreeItem item) const { return State(item) == CheckState::Checked; }
};

// The item's state from its children, for a freshly built item: checked without children.
void StateFromChildren(CheckTree& tree, TreeItem item);
// For a freshly built subtree whose leaves carry their own states: every item in it that has
// children, `item` included, takes its state from them, the deepest first.
void StatesFromLeaves(CheckTree& tree, TreeItem item);
// The item and everything below it checked or unchecked.
void SetSubtreeState(CheckTree& tree, TreeItem item, bool checked);
// The items above `item` after it changed to `checked`: each takes its children's state when
// they all agree and is partial otherwise.
void PropagateUp(CheckTree& tree, TreeItem item, bool checked);
// A click on the item's box (or the space bar on it): a checked item becomes unchecked, an
// unchecked or partial one checked, with its whole subtree; the items above follow.
void ToggleCheck(CheckTree& tree, TreeItem item);

}  // namespace wizard
