// The version-up of frame data: saved customisations laid over the installed defaults, one
// application at a time, and the choice of applications of a whole set.
#include "frame/frame_verup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "core/byte_io.h"
#include "core/file_bytes.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/temp_dir.h"
#include "operations/set/frame_restore.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t kCtrl = shortcut_flags::kVirtualKey | shortcut_flags::kControl;
constexpr int kEquipment = 5;

// The installed version: libraries of the basic part, equipments 2 and 5 and the common part.
class FakeDefaults : public FrameDefaultsSource {
 public:
  std::map<int, FakeFrameLibrary> libraries;
  std::map<int, bool> sharesCommon;
  bool LibraryPath(int application, std::string& path) override {
    if (!libraries.contains(application)) return false;
    path = "lib" + std::to_string(application);
    return true;
  }
  bool SharesCommonFrame(int application) const override {
    auto it = sharesCommon.find(application);
    return it != sharesCommon.end() && it->second;
  }
  std::unique_ptr<FrameLibrary> OpenLibrary(const std::string& path) override {
    return std::make_unique<FakeFrameLibrary>(libraries.at(std::stoi(path.substr(3))));
  }
};

Menu PopupMenu(std::initializer_list<std::pair<std::string, std::vector<std::uint32_t>>> popups) {
  Menu menu;
  for (const auto& [text, ids] : popups) {
    Menu sub;
    for (std::uint32_t id : ids) sub.Append(0, id, "item" + std::to_string(id));
    menu.AppendPopup(0, std::move(sub), text);
  }
  return menu;
}

void AddCommand(BFR_CSysFrameManager& frame, std::uint32_t id) {
  FrameCommand c;
  c.id = id;
  c.firstText = "command" + std::to_string(id);
  c.SetStoredSortText("Z" + std::to_string(id));
  FrameCommandEntry entry{std::string(), std::move(c)};
  frame.Commands()->InsSort(std::move(entry), CompareCommandEntries);
}

FakeDefaults InstalledVersion() {
  FakeDefaults defaults;
  BFR_CSysFrameManager base;
  FillSampleFrameData(base, 1, false);
  // The current ids of commands that older versions numbered otherwise.
  for (std::uint32_t id : {34638u, 34617u, 34585u}) AddCommand(base, id);
  defaults.libraries[1].frameData = MakeFrameDataResource(base);
  defaults.libraries[1].menus[131] = PopupMenu({{"編集", {0x8201}}, {"ファイル", {0x8101, 0x8102}}});
  for (int application : {2, kEquipment}) {
    BFR_CSysFrameManager equipment;
    FillSampleFrameData(equipment, application, false);
    defaults.libraries[application].frameData = MakeFrameDataResource(equipment);
    defaults.libraries[application].menus[131] = PopupMenu({{"設備", {0x8301}}});
  }
  defaults.libraries[16].frameData = MakeSampleFrameDataResource(16);
  return defaults;
}

// A frame file image holding the given entries.
Bytes FrameImage(const std::vector<const BFR_CSysFrameManager*>& frames) {
  TempDir dir;
  const std::string path = dir.File("image.FRM");
  for (const BFR_CSysFrameManager* frame : frames)
    EXPECT_TRUE(WriteFrameEntry(path, frame->EquipmentNumber(), frame->Serialize(), frame->Version()));
  Bytes image;
  EXPECT_TRUE(ReadFileBytes(path, image));
  return image;
}

// Saved frame data of an application: its sample data with the user's changes made by `change`.
template <typename Change>
std::unique_ptr<BFR_CSysFrameManager> Saved(int application, Change change) {
  auto frame = std::make_unique<BFR_CSysFrameManager>();
  FillSampleFrameData(*frame, application, true);
  change(*frame);
  return frame;
}

ManageState StateFor(std::initializer_list<int> applications, std::uint16_t flags, const std::string& version = "6.00") {
  ManageState state;
  for (int application : applications) {
    state.selectedEquipments[static_cast<std::size_t>(application - 1)] = true;
    state.frameSelections[static_cast<std::size_t>(application - 1)] = flags;
  }
  state.equipmentCommonFrame.assign(16, "NO");
  state.fileVersionText = version;
  return state;
}

// A frame file's entries, taken from its bytes.
FrameFileImage ImageOf(const Bytes& file) {
  FrameFileImage image;
  EXPECT_TRUE(image.Load(file));
  return image;
}

// Entry `application` of a frame file image, read back; none when it has none.
std::unique_ptr<BFRVerUp> Written(const FrameFileImage& file, int application) {
  auto set = std::make_unique<BFRVerUp>();
  if (!set->LoadFromFrameFile(application, file)) return nullptr;
  return set;
}

std::map<std::uint32_t, std::uint16_t> KeysByStroke(const BFR_CSysFrameManager& frame) {
  std::map<std::uint32_t, std::uint16_t> keys;
  if (frame.Shortcuts())
    for (const ShortcutEntry& e : *frame.Shortcuts()) keys[(e.key << 8) | (e.flags & shortcut_flags::kModifiers)] = e.command;
  return keys;
}
std::uint32_t Stroke(std::uint8_t flags, char key) { return (std::uint32_t(key) << 8) | (flags & shortcut_flags::kModifiers); }

std::vector<std::uint32_t> Buttons(const CSysToolBar& bar) {
  std::vector<std::uint32_t> ids;
  for (const ToolbarButton& b : bar.Buttons()) ids.push_back(b.command);
  return ids;
}

class FrameVerUpTest : public ::testing::Test {
 protected:
  // Sets `application` from the saved frame file `image` with `state`, over the current frame
  // file `current`; its entry in the new frame file, read back (none when it has none).
  std::unique_ptr<BFRVerUp> Restore(const ManageState& state, int application, const Bytes& image,
                                    const Bytes& current = {}) {
    target = FrameFileImage();
    MergedFrameEntry merged;
    result = RestoreEquipmentFrame(state, defaults, application, ImageOf(current), image, target, merged);
    return Written(target, application);
  }

  FakeDefaults defaults = InstalledVersion();
  FrameFileImage target;
  EquipmentFrameResult result = EquipmentFrameResult::Kept;
};

}  // namespace

TEST(FrameVerUpRules, RemapDecisionAndUserToolBarRanges) {
  struct Case {
    std::string version;
    bool zentor, remap;
  } cases[] = {{"1.10", false, true}, {"1.1", false, true}, {"1.00", false, true},  {"1.20", false, false},
               {"6.00", false, false}, {"abc", false, true}, {"", false, true},    {"6.00", true, true}};
  for (const Case& c : cases) {
    ManageState state;
    state.fileVersionText = c.version;
    state.zentorRestore = c.zentor;
    EXPECT_EQ(FrameRemapNeeded(state), c.remap) << c.version << " " << c.zentor;
  }
  struct Range {
    int application;
    std::uint32_t id;
    bool user;
  } ranges[] = {{1, 63, false},   {1, 64, true},    {1, 79, true},   {1, 80, false},  {16, 144, true},
                {16, 159, true},  {16, 240, false}, {5, 239, false}, {5, 240, true},  {5, 245, true},
                {5, 255, true},   {5, 256, false},  {5, 12, false},  {3, 0xFFFFFFF5u, false}};
  for (const Range& r : ranges) EXPECT_EQ(IsUserToolBarId(r.application, r.id), r.user) << r.application << " " << r.id;
  // The common part takes the basic part's flags; the array has no 16th slot to read.
  ManageState state = StateFor({1}, 6);
  EXPECT_EQ(FrameFlagsOf(state, 16), 6);
  EXPECT_EQ(FrameFlagsOf(state, 17), 0);
}

TEST(FrameVerUpRules, BatchInsertionMatchesOneByOne) {
  std::mt19937 random(7);
  auto compare = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return a.first < b.first ? -1 : a.first > b.first ? 1 : 0;
  };
  for (int round = 0; round < 50; ++round) {
    bliCAEAR<std::pair<int, int>> oneByOne, batch;
    std::vector<std::pair<int, int>> present, offered;
    for (int i = 0; i < 20; ++i) present.emplace_back(random() % 40, -1);
    for (int i = 0; i < 30; ++i) offered.emplace_back(random() % 40, i);
    for (auto p : present) oneByOne.InsSort(std::move(p), compare);
    for (auto p : present) batch.InsSort(std::move(p), compare);
    std::vector<bool> expected;
    for (auto p : offered) expected.push_back(oneByOne.InsSort(std::move(p), compare) >= 0);
    EXPECT_EQ(batch.InsSortAll(offered, compare), expected);
    EXPECT_TRUE(std::equal(oneByOne.begin(), oneByOne.end(), batch.begin(), batch.end()));
  }
}

TEST_F(FrameVerUpTest, NothingChosenRewritesTheCurrentDataOrNothing) {
  ManageState state = StateFor({1}, 0);
  Bytes image = FrameImage({Saved(1, [](auto&) {}).get()});
  // No current frame file: nothing to write.
  EXPECT_FALSE(Restore(state, 1, image));
  EXPECT_EQ(result, EquipmentFrameResult::Kept);

  // A current frame file: its entry again, without keys of commands it does not define.
  auto current = Saved(1, [](BFR_CSysFrameManager& f) {
    f.Shortcuts()->push_back({kCtrl, 'Q', 0x7777});
    f.Shortcuts()->push_back({kCtrl, 'W', 0x8202});
  });
  const Bytes currentFile = FrameImage({current.get()});
  auto written = Restore(state, 1, image, currentFile);
  ASSERT_EQ(result, EquipmentFrameResult::Merged);
  ASSERT_TRUE(written);
  auto keys = KeysByStroke(*written->Own());
  EXPECT_FALSE(keys.contains(Stroke(kCtrl, 'Q')));
  EXPECT_EQ(keys[Stroke(kCtrl, 'W')], 0x8202);
  EXPECT_EQ(written->Own()->WriteToolBarSection(), current->WriteToolBarSection());
  EXPECT_EQ(*written->Own()->ContextMenu(), *current->ContextMenu());

  // The defaults must still load.
  defaults.libraries[1].frameData.reset();
  EXPECT_FALSE(Restore(state, 1, image, currentFile));
  EXPECT_EQ(result, EquipmentFrameResult::Kept);
}

TEST_F(FrameVerUpTest, ApplicationTwoIsRefusedWithFlags) {
  Bytes image = FrameImage({Saved(2, [](auto&) {}).get()});
  EXPECT_FALSE(Restore(StateFor({2}, frame_kinds::kAll), 2, image));
  EXPECT_EQ(result, EquipmentFrameResult::Kept);
  EXPECT_TRUE(target.Entry(2).empty());
}

TEST_F(FrameVerUpTest, ShortcutKeysAndOldCommandIds) {
  auto saved = Saved(1, [](BFR_CSysFrameManager& f) {
    // Ctrl+S moved from "save" (0x8103) to "open" (0x8102); F5 on a command numbered the old way.
    f.Shortcuts() = ShortcutTable{{kCtrl, 'S', 0x8102}, {1, 0x74, 34647}};
  });
  Bytes image = FrameImage({saved.get()});
  struct Case {
    std::string version;
    std::optional<std::uint16_t> f5;
  } cases[] = {{"1.10", 34638}, {"1.20", std::nullopt}};  // 34647 is no command of today: dropped
  for (const Case& c : cases) {
    auto written = Restore(StateFor({1}, frame_kinds::kShortcuts, c.version), 1, image);
    ASSERT_TRUE(written) << c.version;
    auto keys = KeysByStroke(*written->Own());
    EXPECT_EQ(keys[Stroke(kCtrl, 'S')], 0x8102) << c.version;
    // The defaults' Ctrl+O for "open" goes: the command has its key already; "save" has none now.
    EXPECT_FALSE(keys.contains(Stroke(kCtrl, 'O')));
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](auto& k) { return k.second == 0x8103; }), 0);
    EXPECT_EQ(keys[Stroke(kCtrl, 'N')], 0x8101);
    if (c.f5) {
      EXPECT_EQ(keys[Stroke(1, 0x74)], *c.f5);  // translated once: never 34617
    } else {
      EXPECT_FALSE(keys.contains(Stroke(1, 0x74)));
    }
  }
}

TEST_F(FrameVerUpTest, KeysNotChosenKeepTheCurrentOnesUntranslated) {
  // The current file binds Ctrl+S to "open" and Ctrl+D to today's 34638; the saved file is old.
  auto current = Saved(1, [](BFR_CSysFrameManager& f) {
    f.Shortcuts() = ShortcutTable{{kCtrl, 'S', 0x8102}, {kCtrl, 'D', 34638}};
  });
  Bytes image = FrameImage({Saved(1, [](BFR_CSysFrameManager& f) { f.Shortcuts()->clear(); }).get()});
  auto written = Restore(StateFor({1}, frame_kinds::kToolBars, "1.00"), 1, image, FrameImage({current.get()}));
  ASSERT_TRUE(written);
  auto keys = KeysByStroke(*written->Own());
  EXPECT_EQ(keys[Stroke(kCtrl, 'S')], 0x8102);
  EXPECT_EQ(keys[Stroke(kCtrl, 'D')], 34638);  // a current id, not moved to 34617
  EXPECT_EQ(keys[Stroke(kCtrl, 'Z')], 0x8201);  // the defaults fill in the rest
}

TEST_F(FrameVerUpTest, ToolBarsOfTheUserOverTheDefaults) {
  auto saved = Saved(kEquipment, [](BFR_CSysFrameManager& f) {
    // Two toolbars of the user's own; the basic part's toolbar 1 changed under its own name,
    // toolbar 2 renamed, and page 0x301 of the basic part's toolbox 3 changed.
    struct Bar {
      std::uint32_t id;
      std::string name;
      std::vector<std::uint32_t> buttons;
    } bars[] = {{245, "mine", {34647}}, {12, "mine too", {34647}}, {1, "標準", {0x8103, 34647}},
                {2, "renamed", {}},     {0x301, "線", {0x8202}}};
    for (const Bar& b : bars) {
      auto bar = std::make_shared<CSysToolBar>();
      bar->SetId(b.id);
      bar->SetStoredName(b.name);
      for (std::uint32_t button : b.buttons) bar->AddButton(button);
      f.InsertToolBar(bar);
    }
  });
  auto written = Restore(StateFor({kEquipment}, frame_kinds::kToolBars, "1.00"), kEquipment,
                         FrameImage({saved.get()}));
  ASSERT_TRUE(written);
  const BFR_CSysFrameManager& out = *written->Own();
  ASSERT_TRUE(out.FindToolBar(245));
  EXPECT_EQ(Buttons(*out.FindToolBar(245)), (std::vector<std::uint32_t>{34638}));
  EXPECT_FALSE(out.FindToolBar(12));
  EXPECT_EQ(Buttons(*out.FindToolBar(1)), (std::vector<std::uint32_t>{0x8103, 34638}));
  EXPECT_EQ(out.FindToolBar(2)->StoredName(), "編集#@AppCom");
  EXPECT_EQ(out.FindToolBar(2)->Buttons().GetNum(), 2);
  // The replaced page is the toolbox's page too.
  ASSERT_EQ(out.ToolBoxes()->GetNum(), 1);
  const ToolboxPage& page = (*out.ToolBoxes())[0]->Pages()[0];
  EXPECT_EQ(page.toolbar.get(), out.FindToolBar(0x301));
  EXPECT_EQ(Buttons(*page.toolbar), (std::vector<std::uint32_t>{0x8202}));
}

TEST_F(FrameVerUpTest, RightClickMenuOfTheUser) {
  auto saved = Saved(kEquipment, [](BFR_CSysFrameManager& f) {
    Menu nested;
    nested.Append(0, 0x9777, "gone");  // a command no version defines
    Menu equipment;
    equipment.Append(0, 0x8302, "ダクト");
    equipment.Append(0, 0x9778, "gone too");
    equipment.Append(menu_flags::kSeparator, 0, "");
    equipment.AppendPopup(0, std::move(nested), "nested");
    Menu file;
    file.Append(0, 34647, "old id");
    Menu context;
    context.AppendPopup(menu_flags::kGrayed, std::move(equipment), "設備");
    context.AppendPopup(0, std::move(file), "ファイル");  // only the basic part's defaults have it
    context.AppendPopup(0, PopupMenu({{"x", {0x8101}}}), "unknown");  // nobody's: skipped
    f.ContextMenu() = std::make_unique<Menu>(std::move(context));
  });
  auto written = Restore(StateFor({kEquipment}, frame_kinds::kContextMenu, "1.10"), kEquipment,
                         FrameImage({saved.get()}));
  ASSERT_TRUE(written);
  const Menu& menu = *written->Own()->ContextMenu();
  ASSERT_EQ(menu.Count(), 2);
  EXPECT_EQ(menu.items[0].text, "設備");
  // Unknown commands pruned, at every depth; the emptied popup goes; the separator stays.
  ASSERT_EQ(menu.items[0].submenu->Count(), 2);
  EXPECT_EQ(menu.items[0].submenu->items[0].id, 0x8302u);
  EXPECT_TRUE(menu.items[0].submenu->items[1].flags & menu_flags::kSeparator);
  // Appended at the end, with its old id translated like the rest of the saved data.
  EXPECT_EQ(menu.items[1].text, "ファイル");
  ASSERT_EQ(menu.items[1].submenu->Count(), 1);
  EXPECT_EQ(menu.items[1].submenu->items[0].id, 34638u);

  // The basic part appends nothing: its own defaults are the basic part's.
  auto base = Saved(1, [](BFR_CSysFrameManager& f) { f.ContextMenu() = std::make_unique<Menu>(PopupMenu({{"設備", {0x8201}}})); });
  auto baseWritten = Restore(StateFor({1}, frame_kinds::kContextMenu), 1, FrameImage({base.get()}));
  ASSERT_TRUE(baseWritten);
  EXPECT_EQ(*baseWritten->Own()->ContextMenu(), PopupMenu({{"編集", {0x8201}}, {"ファイル", {0x8101, 0x8102}}}));
}

TEST_F(FrameVerUpTest, DockLayoutTakesTheDefaultsBarsItDoesNotKnow) {
  auto saved = Saved(1, [](BFR_CSysFrameManager& f) {
    auto& bars = f.Dock()->Bars();
    bars.erase(bars.begin() + 2);  // the saved layout knows bar 1 only ...
    DockBarInfo gone = bars[1];
    gone.barId = 77;  // ... and a bar the result does not have, floating, and docked at the top
    DockBarInfo frame;
    frame.barId = kFloatingFrameBarId;
    frame.containedBars = {0, 77, 0};
    bars[0].containedBars = {0, 77, 1, 77, 0};
    bars[1].position = {33, 44};
    bars.push_back(gone);
    bars.push_back(frame);
  });
  auto written = Restore(StateFor({1}, frame_kinds::kDockLayout), 1, FrameImage({saved.get()}));
  ASSERT_TRUE(written);
  const auto& bars = written->Own()->Dock()->Bars();
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[0].barId, 59419u);
  EXPECT_EQ(bars[0].containedBars, (std::vector<std::uint32_t>{0, 1, 77, 0}));  // the first 77 went
  EXPECT_EQ(bars[1].barId, 1u);
  EXPECT_EQ(bars[1].position, (DockPoint{33, 44}));
  EXPECT_EQ(bars[2].barId, 2u);
  EXPECT_FALSE(bars[2].floating);
  EXPECT_TRUE(bars[2].docking);
  EXPECT_EQ(bars[3].barId, kFloatingFrameBarId);
  EXPECT_TRUE(bars[3].floating);
  EXPECT_EQ(bars[3].position, (DockPoint{100, 100}));
  EXPECT_EQ(bars[3].containedBars, (std::vector<std::uint32_t>{0, 2, 0}));
}

TEST_F(FrameVerUpTest, CommonPartOnlyAfterASharingApplicationWasWritten) {
  auto base = Saved(1, [](auto&) {});
  auto equipment = Saved(kEquipment, [](auto&) {});
  auto common = Saved(16, [](auto&) {});
  Bytes image = FrameImage({base.get(), equipment.get(), common.get()});
  ManageState state = StateFor({1, kEquipment}, frame_kinds::kToolBars | frame_kinds::kShortcuts);
  state.equipmentCommonFrame[kEquipment - 1] = "YES";
  defaults.sharesCommon[kEquipment] = true;
  struct Case {
    bool equipmentLoads;
    std::vector<int> merged;
  } cases[] = {{true, {1, kEquipment, 16}}, {false, {1}}};
  for (const Case& c : cases) {
    FakeDefaults installed = defaults;
    if (!c.equipmentLoads) installed.libraries[kEquipment].frameData.reset();  // its library lacks frame data
    FrameFilePlan plan;
    EXPECT_EQ(RestoreAllFrames(state, installed, FrameFileImage(), image, plan), FrameFileResult::Written);
    std::vector<int> merged;
    for (const MergedFrameEntry& entry : plan.merged) {
      merged.push_back(entry.application);
      // The common part takes the basic part's kinds.
      EXPECT_EQ(entry.kinds, frame_kinds::kToolBars | frame_kinds::kShortcuts) << entry.application;
    }
    EXPECT_EQ(merged, c.merged) << c.equipmentLoads;
    for (int application : {1, kEquipment, 16})
      EXPECT_EQ(Written(plan.image, application) != nullptr,
                std::find(merged.begin(), merged.end(), application) != merged.end())
          << application;
  }
  // No application written at all.
  FrameFilePlan plan;
  EXPECT_EQ(RestoreAllFrames(StateFor({2}, frame_kinds::kAll), defaults, FrameFileImage(), image, plan),
            FrameFileResult::NothingWritten);
  EXPECT_TRUE(plan.merged.empty());
}

// The new frame file starts from the current one: every entry the set does not make (an
// application not selected, refused, without saved data or whose defaults do not load) is
// carried over byte for byte; only the merged entries replace theirs.
TEST_F(FrameVerUpTest, TheNewFrameFileCarriesTheOtherEntriesOver) {
  std::vector<std::unique_ptr<BFR_CSysFrameManager>> currentFrames;
  for (int application : {1, 2, 3, kEquipment, 16})
    currentFrames.push_back(
        Saved(application, [](BFR_CSysFrameManager& f) { f.Shortcuts()->push_back({kCtrl, 'Q', 0x8101}); }));
  std::vector<const BFR_CSysFrameManager*> pointers;
  for (const auto& frame : currentFrames) pointers.push_back(frame.get());
  const FrameFileImage current = ImageOf(FrameImage(pointers));
  const Bytes saved = FrameImage({Saved(1, [](auto&) {}).get(), Saved(2, [](auto&) {}).get()});
  const ManageState state = StateFor({1, 2, kEquipment}, frame_kinds::kAll);  // 5 has no saved entry
  struct Case {
    bool baseLoads;
    FrameFileResult result;
    std::vector<int> replaced;
  } cases[] = {{true, FrameFileResult::Written, {1}}, {false, FrameFileResult::NothingWritten, {}}};
  for (const Case& c : cases) {
    FakeDefaults installed = defaults;
    if (!c.baseLoads) installed.libraries[1].frameData.reset();
    FrameFilePlan plan;
    EXPECT_EQ(RestoreAllFrames(state, installed, current, saved, plan), c.result);
    for (int application = 1; application <= kFrameFileSlots; ++application) {
      const bool replaced = std::find(c.replaced.begin(), c.replaced.end(), application) != c.replaced.end();
      const auto before = current.Entry(application), after = plan.image.Entry(application);
      EXPECT_EQ(std::equal(before.begin(), before.end(), after.begin(), after.end()), !replaced) << application;
    }
  }
}

TEST_F(FrameVerUpTest, DataThatEndsEarly) {
  auto frame = Saved(1, [](auto&) {});
  auto equipment = Saved(kEquipment, [](auto&) {});
  Bytes good = FrameImage({frame.get(), equipment.get()});
  // The commands section of entry 1 claims far more records than it holds.
  Bytes damaged = good;
  const std::size_t entry = 192;
  const std::uint32_t commands = bytes::GetU32(damaged.data() + entry + 4 + 8 * 5);
  bytes::PutU32(damaged.data() + entry + 52 + commands + 4, 0x7FFFFFFF);
  ManageState state = StateFor({1}, frame_kinds::kAll);
  // Saved data: the application is damaged, and nothing is written.
  EXPECT_FALSE(Restore(state, 1, damaged));
  EXPECT_EQ(result, EquipmentFrameResult::Damaged);
  // ... and so is the whole set, whatever else it could write.
  FrameFilePlan plan;
  EXPECT_EQ(RestoreAllFrames(StateFor({kEquipment, 1}, frame_kinds::kAll), defaults, FrameFileImage(), damaged, plan),
            FrameFileResult::Damaged);
  // An entry cut short, or a saved frame file that is no frame file, is damaged too.
  Bytes cut(damaged.begin(), damaged.end() - 1);
  EXPECT_FALSE(Restore(StateFor({kEquipment}, frame_kinds::kAll), kEquipment, cut));
  EXPECT_EQ(result, EquipmentFrameResult::Damaged);
  Bytes foreign = good;
  foreign[8] = 17;
  EXPECT_FALSE(Restore(state, 1, foreign));
  EXPECT_EQ(result, EquipmentFrameResult::Damaged);
  // The current frame file: nothing to keep, and the saved data is set over the defaults.
  auto written = Restore(state, 1, good, damaged);
  ASSERT_TRUE(written);
  auto fromNothing = Restore(state, 1, good);
  ASSERT_TRUE(fromNothing);
  EXPECT_EQ(written->Own()->WriteToolBarSection(), fromNothing->Own()->WriteToolBarSection());
  EXPECT_TRUE(written->Own()->FindToolBar(1));
}

// A current frame file that cannot be read is no reason to refuse the set. An entry the set does
// not merge is carried over as it is, readable or not; one that is not all there cannot be, and
// a merged application whose entry cannot be read takes the kinds not chosen from the defaults.
// Each is noted, but only when the new file is written.
TEST_F(FrameVerUpTest, WhatTheCurrentFrameFileCannotGiveIsNoted) {
  std::vector<std::unique_ptr<BFR_CSysFrameManager>> frames;
  for (int application : {1, 3, kEquipment, 16})
    frames.push_back(Saved(application, [](BFR_CSysFrameManager& f) { f.Shortcuts()->push_back({kCtrl, 'Q', 0x8101}); }));
  std::vector<const BFR_CSysFrameManager*> pointers;
  for (const auto& frame : frames) pointers.push_back(frame.get());
  Bytes broken = FrameImage(pointers);
  // Entries 1 and 3 name another application, so neither parses; entry 16 runs past the end.
  for (int application : {1, 3}) {
    const std::uint32_t offset = bytes::GetU32(broken.data() + 64 + 8 * (application - 1));
    bytes::PutU16(broken.data() + kFrameFileHeadSize + offset, 9);
  }
  const std::size_t lastSize = 64 + 8 * 15 + 4;
  bytes::PutU32(broken.data() + lastSize, bytes::GetU32(broken.data() + lastSize) + 1);
  bool unreadable = true;
  const FrameFileImage current = CarriedFrameFile(std::span<const std::uint8_t>(broken), unreadable);
  EXPECT_FALSE(unreadable);
  const Bytes saved = FrameImage({Saved(1, [](auto&) {}).get(), Saved(kEquipment, [](auto&) {}).get()});
  using Kind = FrameCarryNote::Kind;
  const struct {
    std::uint16_t flags;
    std::vector<FrameCarryNote> notes;
  } cases[] = {{frame_kinds::kToolBars, {{Kind::EntryUnreadable, 1}, {Kind::EntryNotCarried, 16}}},
               {frame_kinds::kAll, {{Kind::EntryNotCarried, 16}}}};  // nothing would have been kept of 1
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const ManageState state = StateFor({1, kEquipment}, c.flags);
    FrameFilePlan plan;
    const FrameFileResult result = RestoreAllFrames(state, defaults, current, saved, plan);
    ASSERT_EQ(result, FrameFileResult::Written);
    EXPECT_EQ(FrameCarryNotes(false, current, result, plan), c.notes);
    const auto before = current.Entry(3), after = plan.image.Entry(3);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), after.end())) << "carried as it is";
    EXPECT_TRUE(plan.image.Entry(16).empty());
    // The kinds not chosen are the defaults', as with no current frame file at all.
    FrameFilePlan fresh;
    ASSERT_EQ(RestoreAllFrames(state, defaults, FrameFileImage(), saved, fresh), FrameFileResult::Written);
    const auto merged = plan.image.Entry(1), expected = fresh.image.Entry(1);
    EXPECT_TRUE(std::equal(merged.begin(), merged.end(), expected.begin(), expected.end()));
  }
  // Nothing merged: the current file stays as it is, and nothing is lost.
  FrameFilePlan none;
  const FrameFileResult nothing = RestoreAllFrames(StateFor({2}, frame_kinds::kAll), defaults, current, saved, none);
  ASSERT_EQ(nothing, FrameFileResult::NothingWritten);
  EXPECT_TRUE(FrameCarryNotes(false, current, nothing, none).empty());
}

// A file whose directory cannot be read gives nothing to carry, and one note for the file.
TEST_F(FrameVerUpTest, AFrameFileWithoutADirectoryCarriesNothing) {
  std::mt19937 random(26);
  Bytes noise(4096);
  for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(random());
  const Bytes saved = FrameImage({Saved(1, [](auto&) {}).get()});
  const std::optional<std::span<const std::uint8_t>> unread;
  const struct {
    const char* what;
    std::optional<std::span<const std::uint8_t>> bytes;
    bool unreadable;
  } cases[] = {{"random bytes", std::span<const std::uint8_t>(noise), true},
               {"shorter than a head", std::span<const std::uint8_t>(noise).first(100), true},
               {"a file that cannot be read", unread, true},
               {"an empty file", std::span<const std::uint8_t>(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool unreadable = false;
    const FrameFileImage current = CarriedFrameFile(c.bytes, unreadable);
    EXPECT_EQ(unreadable, c.unreadable);
    FrameFilePlan plan;
    const FrameFileResult result = RestoreAllFrames(StateFor({1}, frame_kinds::kToolBars), defaults, current, saved, plan);
    ASSERT_EQ(result, FrameFileResult::Written);
    for (int application = 2; application <= kFrameFileSlots; ++application)
      EXPECT_TRUE(plan.image.Entry(application).empty()) << application;
    const std::vector<FrameCarryNote> expected =
        c.unreadable ? std::vector<FrameCarryNote>{{FrameCarryNote::Kind::FileUnreadable, 0}} : std::vector<FrameCarryNote>{};
    EXPECT_EQ(FrameCarryNotes(unreadable, current, result, plan), expected);
  }
}
