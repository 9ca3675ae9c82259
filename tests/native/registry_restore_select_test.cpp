#include "productlibs/registry_restore_select.h"

#include <gtest/gtest.h>

#include <fstream>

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

// The registry finds a value whatever the case of its key path and name, and so does the table.
TEST(ForceHandlerTable, ByNameWhateverTheCase) {
  ClearForceHandlers();
  BFL_TAVORA_ForceHandler handler = [](const BFL_TAVORA_ForceContext*) -> std::int32_t { return 7; };
  RegisterForceHandler("\\System\\Admin String", handler);
  EXPECT_EQ(FindForceHandler("\\System\\Admin String"), handler);
  EXPECT_EQ(FindForceHandler("\\system\\admin string"), handler);
  EXPECT_EQ(FindForceHandler("\\SYSTEM\\ADMIN STRING"), handler);
  // Full-width letters fold as the registry folds them.
  RegisterForceHandler("\\System\\Ａｄｍｉｎ", handler);
  EXPECT_EQ(FindForceHandler("\\SYSTEM\\ａＤＭＩＮ"), handler);
  EXPECT_EQ(FindForceHandler("\\System\\Admin String\\"), nullptr);
  EXPECT_EQ(FindForceHandler("\\System\\Admin Strin"), nullptr);
  EXPECT_EQ(FindForceHandler(""), nullptr);
  ClearForceHandlers();
  EXPECT_EQ(FindForceHandler("\\System\\Admin String"), nullptr);
}

}  // namespace

#include <filesystem>

#include "fixtures/environment_fixture.h"
#include "fixtures/temp_dir.h"
#include "productlibs/registry_restore.h"

namespace {

TEST(RegistryRestoreRecords, ReadWholeOrNotAtAll) {
  TempDir dir;
  const std::string path = dir.File("a.mnt");
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  fixture.files = {{"a.txt", 1, 0, {'x'}}};  // a section behind the registry data
  WriteEnvironmentFixture(path, fixture);

  std::vector<RestoreKeyRecord> records;
  ASSERT_TRUE(ReadRegistryRestoreRecords(path, records));
  ASSERT_EQ(records.size(), fixture.registry->keys.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    EXPECT_EQ(records[k].path, fixture.registry->keys[k].path);
    ASSERT_EQ(records[k].values.size(), fixture.registry->keys[k].values.size());
    for (std::size_t v = 0; v < records[k].values.size(); ++v) {
      EXPECT_EQ(records[k].values[v].name, fixture.registry->keys[k].values[v].name);
      EXPECT_EQ(records[k].values[v].data, fixture.registry->keys[k].values[v].data);
    }
  }

  // Cut inside the registry section: the header no longer fits the file.
  std::filesystem::resize_file(path, 120);
  EXPECT_FALSE(ReadRegistryRestoreRecords(path, records));
  EXPECT_TRUE(records.empty());

  fixture.registry.reset();
  WriteEnvironmentFixture(path, fixture);
  EXPECT_FALSE(ReadRegistryRestoreRecords(path, records)) << "no registry section";
  EXPECT_FALSE(ReadRegistryRestoreRecords(dir.File("missing.mnt"), records));
}

TEST(RegistryRestoreRecords, ASectionWhoseRecordRunsPastItsEndIsRefused) {
  TempDir dir;
  const std::string path = dir.File("b.mnt");
  EnvironmentFixture fixture;
  fixture.registry = RegistrySection{"Software\\VEVUDAZ\\PLANOX_T\\6.00", {{"\\System", {{"v", 3, {1, 2, 3}}}}}};
  WriteEnvironmentFixture(path, fixture);
  // The file ends with the value's data; the 16-bit length before it now claims more than is there.
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_EQ(bytes[bytes.size() - 5], 3);
  bytes[bytes.size() - 5] = 0xFE;
  bytes[bytes.size() - 4] = 0x7F;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  std::vector<RestoreKeyRecord> records;
  EXPECT_FALSE(ReadRegistryRestoreRecords(path, records));
  EXPECT_TRUE(records.empty());
}

}  // namespace

TEST(ForceItems, ListReachesGroupWhenARecordNamesOrLiesUnderIt) {
  struct Case {
    const char* path;
    bool reaches;
  } cases[] = {
      {"\\System\\", true},       {"\\system", true},       {"\\SYSTEM\\Colors", true},
      {"\\System\\Admin String", true}, {"\\SystemX\\", false}, {"\\SystemX", false},
      {"\\TEXT\\", false},        {"\\Sys", false},
  };
  for (const Case& c : cases) {
    const std::vector<BFL_TAVORA_ForceOperate> list = {{"\\General\\Window", 0, nullptr}, {c.path, 0, nullptr}};
    EXPECT_EQ(ListReachesGroup(list, "\\System\\"), c.reaches) << c.path;
  }
  EXPECT_FALSE(ListReachesGroup({}, "\\System\\"));
}
