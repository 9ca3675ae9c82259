// Command-line sets of frame data: the user's customisations saved from a sample installation
// come back over the installed program's defaults, whether the frame file was removed or changed
// after the save, in a new frame file that "Frame Name" names.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/file_bytes.h"
#include "driver/driver.h"
#include "definition/definition_writer.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/installation.h"
#include "frame/frame_file.h"
#include "frame/frame_verup.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kVersionKey = Installation::VersionKey("6.00");
constexpr std::uint8_t kCtrl = shortcut_flags::kVirtualKey | shortcut_flags::kControl;

std::string FixtureProgram(const std::string& name) {
  std::string path = std::string("Z:") + FIXTURE_PROGRAM_DIR + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

class FrameSetTest : public ::testing::Test {
 protected:
  FrameSetTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n");
    // The basic part's program carries the installed defaults.
    Installation::WriteFile(installation_.ProgramFolder(), "Planox.exe", Installation::ReadFile(FixtureProgram("Planox.exe")));
    file_ = installation_.TestFolder() + "env.mnt";
    userFrame_ = installation_.UserAppDataFolder() + "USER.FRM";
    BFR_CSysFrameManager customised;
    FillCustomisedBaseFrameData(customised);
    EXPECT_TRUE(WriteFrameEntry(userFrame_, 1, customised.Serialize(), customised.Version()));
    installation_.SetFrameName("6.00", "USER.FRM");
  }

  void Run(const std::string& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    ASSERT_TRUE(tavora.WaitForExit()) << "did not end by itself: " << arguments;
  }

  // The basic part's entry of the frame file that "Frame Name" names after the set.
  void ExpectCustomisationsBack() {
    std::string name;
    ASSERT_TRUE(Installation::GetString(kVersionKey + "\\General", "Frame Name", name));
    BFRVerUp written;
    ASSERT_TRUE(written.LoadFromFile(1, installation_.UserAppDataFolder() + name)) << name;
    const BFR_CSysFrameManager& frame = *written.Own();
    ASSERT_TRUE(frame.ContextMenu());
    ASSERT_GE(frame.ContextMenu()->Count(), 1);
    EXPECT_EQ(frame.ContextMenu()->items[0].text, "編集");
    EXPECT_EQ(*frame.ContextMenu()->items[0].submenu, CustomisedEditPopup());
    ASSERT_TRUE(frame.FindToolBar(70));
    EXPECT_EQ(frame.FindToolBar(70)->Name(), "マイツール");
    ASSERT_TRUE(frame.FindToolBar(1));  // the defaults' toolbars are there too
    ASSERT_TRUE(frame.Shortcuts());
    std::map<std::uint16_t, std::uint16_t> commandByKey;
    for (const ShortcutEntry& e : *frame.Shortcuts()) {
      if (e.flags == kCtrl) commandByKey[e.key] = e.command;
      EXPECT_NE(e.command, 0x8103) << "the defaults' key for save came back";
    }
    EXPECT_EQ(commandByKey['S'], 0x8202);
    EXPECT_EQ(commandByKey['N'], 0x8101);
    ASSERT_TRUE(frame.Dock());
    bool moved = false;
    for (const DockBarInfo& bar : frame.Dock()->Bars()) moved |= bar.barId == 1 && bar.position == DockPoint{300, 40};
    EXPECT_TRUE(moved);
  }

  Installation installation_;
  std::string file_, userFrame_;
};

}  // namespace

TEST_F(FrameSetTest, CustomisationsComeBackAfterTheFrameFileWasRemoved) {
  Run("/func save /file \"" + file_ + "\"");
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(win::Wide(file_))));
  std::filesystem::remove(std::filesystem::path(win::Wide(userFrame_)));
  Run("/func restore /file \"" + file_ + "\" /restore f");
  ExpectCustomisationsBack();
}

TEST_F(FrameSetTest, CustomisationsComeBackAfterTheFrameFileWasChanged) {
  Run("/func save /file \"" + file_ + "\"");
  BFR_CSysFrameManager plain;
  FillSampleFrameData(plain, 1, true);
  ASSERT_TRUE(WriteFrameEntry(userFrame_, 1, plain.Serialize(), plain.Version()));
  Run("/func restore /file \"" + file_ + "\" /restore f");
  ExpectCustomisationsBack();
}
