// A CheckTree in memory for the tests of the tri-state rules and the data selection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wizard/tri_state_tree.h"

class MemoryCheckTree : public wizard::CheckTree {
 public:
  using TreeItem = wizard::TreeItem;
  using CheckState = wizard::CheckState;

  TreeItem InsertItem(TreeItem parent, const std::string& text, std::uint32_t value, CheckState state) override {
    nodes_.push_back({parent, text, value, state, {}});
    const TreeItem item = nodes_.size();  // items are 1-based: 0 is "none"
    (parent == wizard::kNoTreeItem ? roots_ : Node(parent).children).push_back(item);
    return item;
  }
  TreeItem Parent(TreeItem item) const override { return Node(item).parent; }
  std::vector<TreeItem> Children(TreeItem item) const override {
    return item == wizard::kNoTreeItem ? roots_ : Node(item).children;
  }
  CheckState State(TreeItem item) const override { return Node(item).state; }
  void SetState(TreeItem item, CheckState state) override { Node(item).state = state; }
  std::string Text(TreeItem item) const override { return Node(item).text; }
  std::uint32_t Value(TreeItem item) const override { return Node(item).value; }

  // The item reached by following texts from the top level; 0 when absent.
  TreeItem Find(const std::vector<std::string>& path) const {
    TreeItem at = wizard::kNoTreeItem;
    for (const std::string& text : path) {
      TreeItem match = wizard::kNoTreeItem;
      for (TreeItem child : Children(at))
        if (Text(child) == text) match = child;
      if (match == wizard::kNoTreeItem) return match;
      at = match;
    }
    return at;
  }

 private:
  struct Item {
    TreeItem parent;
    std::string text;
    std::uint32_t value;
    CheckState state;
    std::vector<TreeItem> children;
  };
  Item& Node(TreeItem item) { return nodes_.at(item - 1); }
  const Item& Node(TreeItem item) const { return nodes_.at(item - 1); }

  std::vector<Item> nodes_;
  std::vector<TreeItem> roots_;
};
