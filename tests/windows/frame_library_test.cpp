// The library form read from real programs: the fixture equipment programs, loaded as data files.
#include <gtest/gtest.h>

#include <map>

#include "fixtures/frame_fixtures.h"
#include "frame/frame_library.h"
#include "frame/frame_manager.h"

namespace {

// The build tree's folder as the Wine program sees it.
std::string FixtureProgram(const std::string& name) {
  std::string path = std::string("Z:") + FIXTURE_PROGRAM_DIR + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

class FrameSet : public FrameDataOwner {
 public:
  BFR_CSysFrameManager* BaseFrame() const override { return base.get(); }
  BFR_CSysFrameManager* CommonFrame() const override { return common.get(); }

  // Reads a program's frame data the way the version-up does: the slot is created before it is read.
  bool Load(std::unique_ptr<BFR_CSysFrameManager>& slot, int application, const std::string& program) {
    slot = std::make_unique<BFR_CSysFrameManager>();
    slot->SetEquipmentNumber(static_cast<std::uint8_t>(application));
    slot->SetOwner(this);
    slot->SetLibraryPath(FixtureProgram(program));
    return slot->LoadFromLibrary();
  }

  std::unique_ptr<BFR_CSysFrameManager> base, common, own;
};

}  // namespace

TEST(FrameLibraryProgram, BaseCommonAndEquipment) {
  FrameSet set;
  ASSERT_TRUE(set.Load(set.base, 1, "Planox.exe"));
  ASSERT_TRUE(set.Load(set.common, 16, "PlanoxCommon.exe"));
  ASSERT_TRUE(set.Load(set.own, 3, "Equip3.exe"));

  // The base: its own resources as written by the fixture writer.
  BFR_CSysFrameManager expectedBase;
  FillSampleFrameData(expectedBase, 1, false);
  EXPECT_EQ(set.base->Version(), expectedBase.Version());
  EXPECT_EQ(set.base->WriteCommandSection(), expectedBase.WriteCommandSection());
  EXPECT_EQ(set.base->WriteToolBarSection(), expectedBase.WriteToolBarSection());
  ASSERT_TRUE(set.base->MainMenu());
  const Menu& baseMain = *set.base->MainMenu();
  ASSERT_EQ(baseMain.Count(), 3);
  EXPECT_EQ(baseMain.items[0].text, "ファイル(&F)");
  EXPECT_EQ(baseMain.items[0].submenu->items[0].text, "新規作成(&N)\tCtrl+N");
  EXPECT_EQ(baseMain.items[0].submenu->items[0].id, 33025u);
  EXPECT_TRUE(baseMain.items[0].submenu->items[2].flags & menu_flags::kSeparator);
  ASSERT_TRUE(set.base->ContextMenu());

  // The common part has no menu 131: no right-click menu, and no failure.
  EXPECT_FALSE(set.common->ContextMenu());

  // Equipment 3: merged commands and keys, placeholders resolved from the base's main menu.
  const BFR_CSysFrameManager& equip = *set.own;
  EXPECT_TRUE(equip.Commands()->GetNum() > 0);
  std::map<std::uint32_t, std::string> firstTexts;
  for (const FrameCommandEntry& e : *equip.Commands()) firstTexts[e.command.id] = e.command.firstText;
  EXPECT_EQ(firstTexts[0x8102], "開く(設備)");
  EXPECT_EQ(firstTexts.count(0x9001), 1u);
  EXPECT_EQ(firstTexts.count(kBuiltInCommandId), 1u);
  EXPECT_EQ(equip.FindToolBar(0x0A01)->Name(), "標準");
  const Menu& main = *equip.MainMenu();
  ASSERT_EQ(main.Count(), 4);
  EXPECT_EQ(main.items[0].text, "ファイル(&F)");
  EXPECT_EQ(*main.items[0].submenu, *baseMain.items[0].submenu);
  EXPECT_EQ(main.items[1].text, "設備(&Q)");
  EXPECT_EQ(main.items[2].text, "編集(&E)");
  EXPECT_EQ(*main.items[2].submenu, *baseMain.items[1].submenu);
  EXPECT_EQ(main.items[3].text, "baseウィンドウ(&W)");  // no such base popup
  // Menu 131 is an extended template.
  ASSERT_TRUE(equip.ContextMenu());
  const Menu& context = *equip.ContextMenu();
  ASSERT_EQ(context.Count(), 2);
  ASSERT_TRUE(context.items[0].IsPopup());
  EXPECT_EQ(context.items[0].submenu->items[0].flags, menu_flags::kChecked);
  EXPECT_EQ(context.items[0].submenu->items[2].id, 33538u);

  // What was loaded writes out and reads back as the same entry.
  std::vector<std::uint8_t> entry = equip.Serialize();
  BFR_CSysFrameManager reread;
  reread.SetEquipmentNumber(3);
  ASSERT_TRUE(reread.Parse(entry));
  EXPECT_EQ(reread.Serialize(), entry);
}

TEST(FrameLibraryProgram, MissingLibraryOrFrameData) {
  BFR_CSysFrameManager frame;
  frame.SetEquipmentNumber(1);
  frame.SetLibraryPath(FixtureProgram("NoSuchProgram.exe"));
  EXPECT_FALSE(frame.LoadFromLibrary());
  // A real program without a "FrameData" resource.
  frame.SetLibraryPath("C:\\windows\\system32\\notepad.exe");
  EXPECT_FALSE(frame.LoadFromLibrary());
}
