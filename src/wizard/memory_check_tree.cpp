#include "wizard/memory_check_tree.h"

namespace wizard {

TreeItem MemoryCheckTree::InsertItem(TreeItem parent, const std::string& text, std::uint32_t value,
                                     CheckState state) {
  nodes_.push_back({parent, text, value, state, {}});
  const TreeItem item = nodes_.size();  // 0 is "none"
  (parent == kNoTreeItem ? roots_ : Node(parent).children).push_back(item);
  return item;
}

void MemoryCheckTree::Clear() {
  nodes_.clear();
  roots_.clear();
}

TreeItem MemoryCheckTree::Find(const std::vector<std::string>& path) const {
  TreeItem at = kNoTreeItem;
  for (const std::string& text : path) {
    TreeItem match = kNoTreeItem;
    for (TreeItem child : Children(at))
      if (Text(child) == text) match = child;
    if (match == kNoTreeItem) return match;
    at = match;
  }
  return at;
}

}  // namespace wizard
