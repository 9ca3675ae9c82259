#include "wizard/data_selection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "definition/definition_writer.h"
#include "wizard/memory_check_tree.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using wizard::CheckState;

// What the collection handed on, as the manager would receive it.
struct Recorder : wizard::SelectionTarget {
  std::set<int> equipments;
  std::map<int, int> frames;
  std::vector<std::string> registry;  // "number scope [items] plain|forced"
  std::vector<std::string> files;     // "folder:path"

  void SelectEquipment(int number) override { equipments.insert(number); }
  void AddFrameSelection(int number, std::uint16_t kinds) override { frames[number] |= kinds; }
  void SetRegistrySelection(int number, std::uint32_t scope, const std::vector<std::string>& items,
                            bool force) override {
    std::string call = std::to_string(number) + " " + std::to_string(scope) + " [";
    for (std::size_t i = 0; i < items.size(); ++i) call += (i ? "," : "") + items[i];
    registry.push_back(call + "] " + (force ? "forced" : "plain"));
  }
  void SetFileSelection(const std::vector<FileDataItem>& items) override {
    files.clear();
    for (const FileDataItem& item : items)
      files.push_back(std::to_string(static_cast<int>(item.folderType)) + ":" + item.path);
  }
};

struct Page {
  TavoraDataManage data;
  wizard::MemoryCheckTree tree;
  wizard::GroupItems groups;
  Recorder target;
  wizard::ChosenKinds chosen;

  Page(const std::string& definition, std::set<int> installed, bool commandLine = false) {
    EXPECT_TRUE(data.ReadDefinitionBytes(BuildDefinitionFile(definition)));
    wizard::BuildTree(data, tree, [&](int number) { return installed.count(number) ? 1 : 0; }, commandLine, groups);
  }
  void Click(const std::vector<std::string>& path) {
    const auto item = tree.Find(path);
    ASSERT_NE(item, wizard::kNoTreeItem) << path.back();
    wizard::ToggleCheck(tree, item);
  }
  void Collect() { wizard::CollectSelection(tree, groups, data, target, chosen); }
  std::vector<std::string> Texts(const std::vector<std::string>& path) const {
    std::vector<std::string> texts;
    for (auto child : tree.Children(path.empty() ? wizard::kNoTreeItem : tree.Find(path))) texts.push_back(tree.Text(child));
    return texts;
  }
};

const char* const kScreen = "画面情報";
const char* const kSystem = "システム情報";

TEST(DataSelection, TreeOfAnEquipmentWithGroupsAndTheFrameKinds) {
  Page page(
      "app 1 -FrameShortCut\n"
      "group Paths default\n"
      "  group Inner\n"
      "    reg \\Paths\\Inner\n"
      "group Forced force\n"
      "  reg \\Forced\n",
      {1});
  EXPECT_THAT(page.Texts({}), ElementsAre("<基本>"));
  // Forced groups are set in every case and are not offered.
  EXPECT_THAT(page.Texts({"<基本>"}), ElementsAre(kScreen, "Paths"));
  EXPECT_THAT(page.Texts({"<基本>", kScreen}), ElementsAre("右ｸﾘｯｸﾒﾆｭｰ", "ﾂｰﾙﾊﾞｰ・ﾂｰﾙﾎﾞｯｸｽ", "ｼｮｰﾄｶｯﾄｷｰ"));
  EXPECT_THAT(page.Texts({"<基本>", "Paths"}), ElementsAre("Inner"));
  const auto& t = page.tree;
  EXPECT_EQ(t.Value(t.Find({"<基本>"})), 1u);
  EXPECT_EQ(t.Value(t.Find({"<基本>", kScreen, "ｼｮｰﾄｶｯﾄｷｰ"})), 0x300001u);
  EXPECT_EQ(t.Value(t.Find({"<基本>", "Paths", "Inner"})), 0u);
}

// Without a click, the tree shows the definition's defaults at its leaves, every item above
// follows its children, and Finish sets exactly what is shown ticked.
TEST(DataSelection, StatesAfterBuildAndWhatFinishSetsUntouched) {
  constexpr CheckState U = CheckState::Unchecked, C = CheckState::Checked, P = CheckState::Partial;
  struct Case {
    const char* what;
    std::string definition;
    std::vector<std::pair<std::vector<std::string>, CheckState>> states;
    std::map<int, int> frames;
    std::vector<std::string> registry;
    std::vector<std::string> files;
  } cases[] = {
      {"a group unticked by default under a group ticked by default",
       "app 1\n"
       "group Outer default\n  group Inner\n    reg \\Inner\n  group Kept default\n    reg \\Kept\n"
       "group Alone default\n  group Deeper\n    group Deepest\n      file UserDocument deepest.dat\n",
       {{{"<基本>", "Outer", "Inner"}, U},
        {{"<基本>", "Outer", "Kept"}, C},
        {{"<基本>", "Outer"}, P},
        {{"<基本>", "Alone", "Deeper", "Deepest"}, U},
        {{"<基本>", "Alone", "Deeper"}, U},
        {{"<基本>", "Alone"}, U},
        {{"<基本>"}, P}},
       {{1, 0xF}},
       {"1 1 [\\Kept] plain"},
       {}},
      {"a group ticked by default under a group unticked by default",
       "app 1\ngroup Outer\n  group Inner default\n    reg \\Inner\n",
       {{{"<基本>", "Outer", "Inner"}, C}, {{"<基本>", "Outer"}, C}, {{"<基本>"}, C}},
       {{1, 0xF}},
       {"1 1 [\\Inner] plain"},
       {}},
      {"everything ticked",
       "app 1\ngroup A default\n  group A1 default\n    reg \\A1\n    file UserDocument a1.dat\n",
       {{{"<基本>", kScreen}, C}, {{"<基本>", "A"}, C}, {{"<基本>"}, C}},
       {{1, 0xF}},
       {"1 1 [\\A1] plain"},
       {"5:a1.dat"}},
      {"nothing ticked",
       "app 1 -FrameRightClick -FrameToolBar -FrameShortCut\ngroup A\n  group A1\n    reg \\A1\n",
       {{{"<基本>", kScreen}, U}, {{"<基本>", "A"}, U}, {{"<基本>"}, U}},
       {},
       {},
       {}},
      {"the screen information follows its kinds, whatever its own switch says",
       "app 1 -FrameShortCut\napp 2 -FrameGroup\n",
       {{{"<基本>", kScreen, "ｼｮｰﾄｶｯﾄｷｰ"}, U},
        {{"<基本>", kScreen}, P},
        {{"<基本>", kSystem}, C},
        {{"<基本>"}, P},
        {{"<建築>", kScreen}, C},
        {{"<建築>"}, C}},
       {{1, 1 | 0xA}, {2, 0xF}},
       {"1 2 [] plain", "2 2 [] plain"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page page(c.definition, {1, 2});
    for (const auto& [path, state] : c.states) {
      const auto item = page.tree.Find(path);
      ASSERT_NE(item, wizard::kNoTreeItem) << path.back();
      EXPECT_EQ(page.tree.State(item), state) << path.back();
    }
    page.Collect();
    EXPECT_EQ(page.target.frames, c.frames);
    EXPECT_THAT(page.target.registry, ElementsAreArray(c.registry));
    EXPECT_THAT(page.target.files, ElementsAreArray(c.files));
  }
}

TEST(DataSelection, PasswordFileOnlyInARunWithParameters) {
  const std::string definition = "app 1 -Password\ngroup G default\n  reg \\G\napp 2\n";
  Page plain(definition, {1, 2}, false);
  Page withParameters(definition, {1, 2}, true);
  EXPECT_THAT(plain.Texts({"<基本>"}), ElementsAre(kScreen, "G"));
  EXPECT_THAT(withParameters.Texts({"<基本>"}), ElementsAre(kScreen, "ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ", "G"));
  EXPECT_THAT(withParameters.Texts({"<建築>"}), ElementsAre(kScreen, kSystem));
  const auto password = withParameters.tree.Find({"<基本>", "ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ"});
  EXPECT_EQ(withParameters.tree.State(password), CheckState::Unchecked);
  withParameters.Collect();
  EXPECT_FALSE(withParameters.chosen.password);
  withParameters.Click({"<基本>", "ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ"});
  withParameters.Collect();
  EXPECT_TRUE(withParameters.chosen.password);
}

TEST(DataSelection, CollectionFromTheTicks) {
  struct Case {
    const char* what;
    std::string definition;
    std::set<int> installed;
    std::vector<std::vector<std::string>> clicks;
    std::vector<std::string> tree;  // top-level items
    std::set<int> equipments;
    std::map<int, int> frames;
    std::vector<std::string> registry;
    std::vector<std::string> files;
    std::uint32_t kinds;
  } cases[] = {
      {"joint base: no <基本>, equipment 1's groups under the joint base and set for equipment 1",
       "app 1\ngroup Base default\n  reg \\Base\napp 2 JointBase\ngroup Own default\n  reg \\Own\n",
       {1, 2},
       {},
       {"<建築>"},
       {1, 2},
       {{2, 0xF}},
       {"1 1 [\\Base] plain", "2 1 [\\Own] plain"},
       {},
       1 | 4},
      {"joint base with equipment 1's group unticked: equipment 1 is still selected",
       "app 1\ngroup Base default\n  reg \\Base\napp 2 JointBase\ngroup Own default\n  reg \\Own\n",
       {1, 2},
       {{"<建築>", "Base"}, {"<建築>", kScreen}},
       {"<建築>"},
       {1, 2},
       {},
       {"2 1 [\\Own] plain"},
       {},
       4},
      {"joint base, equipment 1 without groups: its system information stands for its registry data",
       "app 1\napp 2 JointBase\ngroup Own default\n  reg \\Own\n",
       {1, 2},
       {},
       {"<建築>"},
       {1, 2},
       {{2, 0xF}},
       {"1 2 [] plain", "2 1 [\\Own] plain"},
       {},
       1 | 4},
      {"joint base not installed: an empty tree, and nothing of equipment 1 is set",
       "app 1\ngroup Base default\n  reg \\Base\n  file UserDocument base.dat\ngroup F force\n  reg \\F\n"
       "app 2 JointBase\ngroup Own default\n  reg \\Own\n",
       {1},
       {},
       {},
       {},
       {},
       {},
       {},
       0},
      {"an equipment whose program does not load: no item, nothing of it collected",
       "app 1\ngroup Base default\n  reg \\Base\napp 3\ngroup Other default\n  reg \\Other\n"
       "  file UserDocument other.dat\n",
       {1},
       {},
       {"<基本>"},
       {1},
       {{1, 0xF}},
       {"1 1 [\\Base] plain"},
       {},
       1 | 4},
      {"frame data hidden: no screen information, set in full when any frame kind is ticked",
       "app 1\ngroup Base default\n  file UserDocument a.dat\napp 4 FrameDataHide\ngroup Own default\n  reg \\Own\n",
       {1, 4},
       {{"<基本>", kScreen}, {"<基本>", kScreen, "右ｸﾘｯｸﾒﾆｭｰ"}},
       {"<基本>", "<電気>"},
       {1, 4},
       {{1, 1}, {4, 0xF}},
       {"4 1 [\\Own] plain"},
       {"5:a.dat"},
       1 | 4 | 8},
      {"frame data hidden and no frame kind ticked: no frame data at all",
       "app 1\ngroup Base default\n  file UserDocument a.dat\napp 4 FrameDataHide\ngroup Own default\n  reg \\Own\n",
       {1, 4},
       {{"<基本>", kScreen}},
       {"<基本>", "<電気>"},
       {1, 4},
       {},
       {"4 1 [\\Own] plain"},
       {"5:a.dat"},
       4 | 8},
      {"an equipment without groups: system information ticked sets all its registry data",
       "app 1\n", {1}, {}, {"<基本>"}, {1}, {{1, 0xF}}, {"1 2 [] plain"}, {}, 1 | 4},
      {"system information unticked: scope 0, yet the registry kind is chosen",
       "app 1\n", {1}, {{"<基本>", kSystem}}, {"<基本>"}, {1}, {{1, 0xF}}, {"1 0 [] plain"}, {}, 1 | 4},
      {"only the shortcut keys ticked",
       "app 1\ngroup G default\n  reg \\G\n",
       {1},
       {{"<基本>"}, {"<基本>", kScreen, "ｼｮｰﾄｶｯﾄｷｰ"}},
       {"<基本>"},
       {1},
       {{1, 4}},
       {},
       {},
       1},
      {"only the toolbars and toolboxes ticked (with the toolbars' positions)",
       "app 1\ngroup G default\n  reg \\G\n",
       {1},
       {{"<基本>"}, {"<基本>", kScreen, "ﾂｰﾙﾊﾞｰ・ﾂｰﾙﾎﾞｯｸｽ"}},
       {"<基本>"},
       {1},
       {{1, 0xA}},
       {},
       {},
       1},
      {"a partial group is not selected while its checked sub-groups are",
       "app 1\ngroup A default\n  group A1 default\n    reg \\A1\n    file UserDocument a1.dat\n"
       "  group A2 default\n    reg \\A2\n    file UserDocument a2.dat\n",
       {1},
       {{"<基本>", "A", "A2"}},
       {"<基本>"},
       {1},
       {{1, 0xF}},
       {"1 1 [\\A1] plain"},
       {"5:a1.dat"},
       1 | 4 | 8},
      {"forced groups are set whatever is ticked; nothing ticked sets only them",
       "app 1\ngroup G default\n  reg \\G\ngroup F force\n  reg \\F\n  file UserDocument f.dat\n",
       {1},
       {{"<基本>"}},
       {"<基本>"},
       {1},
       {},
       {"1 1 [\\F] forced"},
       {},
       4},
      {"nothing ticked: no kind chosen",
       "app 1\ngroup G default\n  reg \\G\n", {1}, {{"<基本>"}}, {"<基本>"}, {1}, {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page page(c.definition, c.installed);
    EXPECT_THAT(page.Texts({}), ElementsAreArray(c.tree));
    for (const auto& path : c.clicks) page.Click(path);
    page.Collect();
    EXPECT_EQ(page.target.equipments, c.equipments);
    EXPECT_EQ(page.target.frames, c.frames);
    EXPECT_THAT(page.target.registry, ElementsAreArray(c.registry));
    EXPECT_THAT(page.target.files, ElementsAreArray(c.files));
    EXPECT_EQ(page.chosen.Bits(), c.kinds);
  }
}

TEST(DataSelection, GroupTicksAreWrittenIntoTheDefinitionData) {
  Page page("app 1\ngroup A\n  group A1\n    reg \\A1\n  group A2\n    reg \\A2\ngroup B default\n  reg \\B\n", {1});
  page.Click({"<基本>", "A", "A1"});
  page.Click({"<基本>", "B"});
  page.Collect();
  EXPECT_FALSE(page.data.IsGroupSelected(1, "A"));
  EXPECT_TRUE(page.data.IsGroupSelected(1, "A1"));
  EXPECT_FALSE(page.data.IsGroupSelected(1, "A2"));
  EXPECT_FALSE(page.data.IsGroupSelected(1, "B"));
}

TEST(DataSelection, GroupTicksGoBackThroughTheItemWhateverItsTextGivesBack) {
  // A tree control gives back an item's text converted and cut to its buffer; such a text
  // names no group, or another one.
  struct LossyTree : wizard::MemoryCheckTree {
    std::string Text(wizard::TreeItem item) const override { return MemoryCheckTree::Text(item).substr(0, 4); }
  };
  TavoraDataManage data;
  ASSERT_TRUE(data.ReadDefinitionBytes(BuildDefinitionFile(
      "app 1\ngroup \"Long name one\" default\n  reg \\One\ngroup \"Long name two\"\n  reg \\Two\n"
      "group Long\n  reg \\Short\n")));
  LossyTree tree;
  wizard::GroupItems groups;
  wizard::BuildTree(data, tree, [](int) { return 1; }, false, groups);
  const std::vector<wizard::TreeItem> items = tree.Children(tree.Children(wizard::kNoTreeItem).front());
  ASSERT_EQ(items.size(), 4u);  // the screen information and the three groups
  wizard::ToggleCheck(tree, items[1]);
  wizard::ToggleCheck(tree, items[2]);
  Recorder target;
  wizard::ChosenKinds chosen;
  wizard::CollectSelection(tree, groups, data, target, chosen);
  EXPECT_THAT(target.registry, ElementsAre("1 1 [\\Two] plain"));
}

// Runs `body` on a thread whose stack holds far fewer frames than the tree is deep, so that any
// recursion over the tree's depth overflows it (and AddressSanitizer reports the overflow).
void OnSmallStack(const std::function<void()>& body) {
  constexpr std::size_t kStack = 512 * 1024;
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, kStack), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(DataSelection, DeepTreeIsBuiltTickedAndCollectedWithoutRecursion) {
  // 65,535 nested groups, as deep as a definition file's indents go; all ticked by default but
  // the deepest.
  constexpr int kDepth = 65535;
  std::string definition = "app 1 FrameDataHide\n";
  for (int level = 0; level < kDepth; ++level)
    definition += "group g" + std::to_string(level) + " indent=" + std::to_string(level) +
                  (level + 1 < kDepth ? " default\n" : "\n");
  definition += "reg \\Deepest\n";
  OnSmallStack([&] {
    Page page(definition, {1});
    std::vector<wizard::TreeItem> chain;
    for (auto item = page.tree.Children(wizard::kNoTreeItem).front(); !page.tree.Children(item).empty();)
      chain.push_back(item = page.tree.Children(item).front());
    ASSERT_EQ(chain.size(), static_cast<std::size_t>(kDepth));
    // The unticked deepest group unticks every group above it.
    EXPECT_EQ(page.tree.State(chain.front()), CheckState::Unchecked);
    page.Collect();
    EXPECT_TRUE(page.target.registry.empty());

    wizard::ToggleCheck(page.tree, chain.back());
    EXPECT_EQ(page.tree.State(chain.front()), CheckState::Checked);
    page.Collect();
    EXPECT_THAT(page.target.registry, ElementsAre("1 1 [\\Deepest] plain"));

    wizard::ToggleCheck(page.tree, chain.front());
    EXPECT_EQ(page.tree.State(chain.back()), CheckState::Unchecked);
    page.target.registry.clear();
    page.Collect();
    EXPECT_TRUE(page.target.registry.empty());
  });
}

}  // namespace
