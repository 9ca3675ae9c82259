// A CheckTree held in memory: the data selection page keeps its tree here and shows it in a tree
// control; the tests drive it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wizard/tri_state_tree.h"

namespace wizard {

class MemoryCheckTree : public CheckTree {
 public:
  TreeItem InsertItem(TreeItem parent, const std::string& text, std::uint32_t value, CheckState state) override;
  TreeItem Parent(TreeItem item) const override { return Node(item).parent; }
  std::vector<TreeItem> Children(TreeItem item) const override {
    return item == kNoTreeItem ? roots_ : Node(item).children;
  }
  CheckState State(TreeItem item) const override { return Node(item).state; }
  void SetState(TreeItem item, CheckState state) override { Node(item).state = state; }
  std::string Text(TreeItem item) const override { return Node(item).text; }
  std::uint32_t Value(TreeItem item) const override { return Node(item).value; }

  // Items are numbered from 1 in the order they were inserted, so every parent comes before its
  // children; Size() is the last number.
  std::size_t Size() const { return nodes_.size(); }
  void Clear();
  // The item reached by following texts from the top level; kNoTreeItem when absent.
  TreeItem Find(const std::vector<std::string>& path) const;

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

}  // namespace wizard
