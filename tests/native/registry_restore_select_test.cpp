#include "productlibs/registry_restore_select.h"

#include <gtest/gtest.h>

#include "productlibs/force_operate.h"

namespace {

// A registry section: the version key, \System with two values, \System\Colors with one,
// \System\Colors\Dark with one, \SystemX (a neighbour whose name begins like the group) and
// \General.
std::vector<RestoreKeyRecord> Section() {
  auto value = [](const char* name) { return RestoreValueRecord{name, 1, {'x', 0}}; };
  return {
      {"", {value("Top")}},
      {"\\System", {value("Admin String"), value("Randam ID")}},
      {"\\System\\Colors", {value("Back")}},
      {"\\System\\Colors\\Dark", {value("Fore")}},
      {"\\SystemX", {value("Other")}},
      {"\\General", {value("Frame Name")}},
  };
}

std::vector<std::string> Chosen(const std::vector<std::string>& items, std::uint32_t selection, int filter,
                                const std::string& group = "\\System") {
  const auto keys = Section();
  std::vector<std::string> out;
  for (const auto& [k, v] : SelectRestoreValues(keys, group, items, selection, filter))
    out.push_back(RestoreItemText(keys[k].path, keys[k].values[v].name));
  return out;
}

const std::vector<std::string> kWholeSystem = {"\\System\\Admin String", "\\System\\Randam ID", "\\System\\Colors\\Back",
                                               "\\System\\Colors\\Dark\\Fore"};

TEST(RegistryRestoreSelection, WholeGroupOnlyWithinTheGroup) {
  EXPECT_EQ(Chosen({}, 2, 0), kWholeSystem);
  EXPECT_EQ(Chosen({"\\System\\Randam ID"}, 2, 2), kWholeSystem) << "selection 2 ignores the list";
  EXPECT_EQ(Chosen({}, 1, 1), kWholeSystem) << "an empty list with filter 1 means the whole group";
  EXPECT_EQ(Chosen({}, 0, 1), kWholeSystem);
  EXPECT_EQ(Chosen({}, 1, 2), std::vector<std::string>{}) << "only forced items elsewhere";
  EXPECT_EQ(Chosen({}, 1, 0), std::vector<std::string>{});
  EXPECT_EQ(Chosen({}, 2, 0, "\\General"), std::vector<std::string>{"\\General\\Frame Name"});
  EXPECT_EQ(Chosen({}, 2, 0, "\\Missing"), std::vector<std::string>{});
}

TEST(RegistryRestoreSelection, ItemsNameKeysWithTheirTreesOrSingleValues) {
  struct Case {
    std::vector<std::string> items;
    std::vector<std::string> chosen;
  } cases[] = {
      {{"\\System\\Colors"}, {"\\System\\Colors\\Back", "\\System\\Colors\\Dark\\Fore"}},
      {{"\\system\\colors\\"}, {"\\System\\Colors\\Back", "\\System\\Colors\\Dark\\Fore"}},
      {{"\\System\\Randam ID"}, {"\\System\\Randam ID"}},
      {{"\\SYSTEM\\ADMIN STRING", "\\System\\Colors\\Dark"}, {"\\System\\Admin String", "\\System\\Colors\\Dark\\Fore"}},
      {{"\\System\\"}, kWholeSystem},
      // Named twice: written once, in the file's order.
      {{"\\System\\Colors\\Back", "\\System\\Colors"}, {"\\System\\Colors\\Back", "\\System\\Colors\\Dark\\Fore"}},
      // Nothing of that name, a value outside the group, a neighbour key, no backslash at all.
      {{"\\System\\Nothing", "\\General\\Frame Name", "\\SystemX", "Top"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Chosen(c.items, 1, 1), c.chosen) << c.items.front();
}

TEST(ForceHandlerTable, ExactTextsOnly) {
  ClearForceHandlers();
  BFL_TAVORA_ForceHandler handler = [](const BFL_TAVORA_ForceContext*) -> std::int32_t { return 7; };
  RegisterForceHandler("\\System\\Admin String", handler);
  EXPECT_EQ(FindForceHandler("\\System\\Admin String"), handler);
  EXPECT_EQ(FindForceHandler("\\system\\admin string"), nullptr);
  EXPECT_EQ(FindForceHandler("\\System\\Admin String\\"), nullptr);
  EXPECT_EQ(FindForceHandler(""), nullptr);
  ClearForceHandlers();
  EXPECT_EQ(FindForceHandler("\\System\\Admin String"), nullptr);
}

}  // namespace
