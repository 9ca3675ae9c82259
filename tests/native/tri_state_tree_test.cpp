#include "wizard/tri_state_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "wizard/memory_check_tree.h"

namespace {

using wizard::CheckState;
constexpr CheckState U = CheckState::Unchecked, C = CheckState::Checked, P = CheckState::Partial;

// equipment
//   A
//     A1
//       A1a
//       A1b
//     A2
//   B
//     B1
//     B2
struct Branch {
  wizard::MemoryCheckTree tree;
  std::map<std::string, wizard::TreeItem> items;

  explicit Branch(const std::map<std::string, CheckState>& states) {
    auto add = [&](const std::string& parent, const std::string& name) {
      const auto found = states.find(name);
      items[name] = tree.InsertItem(parent.empty() ? wizard::kNoTreeItem : items.at(parent), name, 0,
                                    found == states.end() ? U : found->second);
    };
    add("", "eq");
    add("eq", "A");
    add("A", "A1");
    add("A1", "A1a");
    add("A1", "A1b");
    add("A", "A2");
    add("eq", "B");
    add("B", "B1");
    add("B", "B2");
  }
  CheckState operator[](const std::string& name) const { return tree.State(items.at(name)); }
  void Click(const std::string& name) { wizard::ToggleCheck(tree, items.at(name)); }
};

TEST(TriStateTree, ClickChangesTheSubtreeAndTheItemsAbove) {
  struct Case {
    const char* what;
    std::map<std::string, CheckState> before;
    const char* clicked;
    std::map<std::string, CheckState> after;  // items not named keep their state
  } cases[] = {
      {"a partial item becomes checked with everything below",
       {{"eq", P}, {"A", P}, {"A1", P}, {"A1a", C}},
       "A",
       {{"A", C}, {"A1", C}, {"A1a", C}, {"A1b", C}, {"A2", C}, {"eq", P}, {"B", U}}},
      {"a checked item becomes unchecked with everything below",
       {{"eq", C}, {"A", C}, {"A1", C}, {"A1a", C}, {"A1b", C}, {"A2", C}, {"B", C}, {"B1", C}, {"B2", C}},
       "A1",
       {{"A1", U}, {"A1a", U}, {"A1b", U}, {"A2", C}, {"A", P}, {"eq", P}, {"B", C}}},
      {"checking one leaf of an unchecked branch makes every item above partial",
       {},
       "A1a",
       {{"A1a", C}, {"A1b", U}, {"A1", P}, {"A", P}, {"eq", P}, {"A2", U}, {"B", U}}},
      {"checking the last unchecked child checks the parent, and the rule goes on upwards",
       {{"eq", P}, {"A", C}, {"A1", C}, {"A1a", C}, {"A1b", C}, {"A2", C}, {"B", P}, {"B1", C}},
       "B2",
       {{"B2", C}, {"B", C}, {"eq", C}}},
      {"unchecking beside a partial sibling leaves the parent partial: it still has ticks below",
       {{"eq", P}, {"A", P}, {"A1", P}, {"A1a", C}, {"B", C}, {"B1", C}, {"B2", C}},
       "B",
       {{"B", U}, {"B1", U}, {"B2", U}, {"A", P}, {"eq", P}}},
      {"unchecking the last checked item unchecks every item above",
       {{"eq", P}, {"A", P}, {"A1", P}, {"A1a", C}},
       "A1a",
       {{"A1a", U}, {"A1", U}, {"A", U}, {"eq", U}}},
  };
  for (const Case& c : cases) {
    Branch branch(c.before);
    branch.Click(c.clicked);
    for (const auto& [name, state] : c.after)
      EXPECT_EQ(branch[name], state) << c.what << ": " << name;
  }
}

TEST(TriStateTree, StateFromChildren) {
  struct Case {
    const char* what;
    std::vector<CheckState> children;
    CheckState expected;
  } cases[] = {
      {"no children", {}, C},
      {"all checked", {C, C}, C},
      {"none checked", {U, U}, U},
      {"mixed", {C, U}, P},
      // A partial child hides checked items below it; its parent shows that.
      {"a partial child among unchecked ones", {U, P}, P},
  };
  for (const Case& c : cases) {
    wizard::MemoryCheckTree tree;
    const auto parent = tree.InsertItem(wizard::kNoTreeItem, "parent", 0, U);
    for (CheckState state : c.children) tree.InsertItem(parent, "child", 0, state);
    wizard::StateFromChildren(tree, parent);
    EXPECT_EQ(tree.State(parent), c.expected) << c.what;
  }
}

}  // namespace
