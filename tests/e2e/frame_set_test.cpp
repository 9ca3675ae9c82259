// Sets of frame data as a user makes them, from the command line and from the wizard: the
// customisations saved from the installation come back over the installed program's defaults,
// in the frame file that "Frame Name" names afterwards, next to every other application's entry
// of the current frame file, carried over as it is. A set that cannot write its frame file
// whole, or whose saved frame data is damaged, changes nothing; an undo takes a set back. A
// current frame file that cannot be read, wholly or in part, does not stop the set: the log says
// what the new file could not carry over.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "core/byte_io.h"
#include "driver/driver.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/installation.h"
#include "productlibs/registry_section.h"
#include "frame/frame_file.h"
#include "frame/frame_verup.h"
#include "productlibs/user_file_name.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kCaption = "PLANOX 2014 環境保守";
const std::string kVersionKey = Installation::VersionKey("6.00");
const std::string kFrameStepFailed = "環境情報（フレームデータ）の設定中にエラーが発生しました。\n処理を中止します。";
constexpr std::uint8_t kCtrl = shortcut_flags::kVirtualKey | shortcut_flags::kControl;
constexpr int kSetChoice = 1008;

std::string FixtureProgram(const std::string& name) {
  std::string path = std::string("Z:") + FIXTURE_PROGRAM_DIR + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The name a set gives the user's new frame file.
std::string UserFrameName() {
  std::string name;
  EXPECT_TRUE(blibCreateFileNameFromUserName(name, "FRM", "", nullptr));
  return name + ".FRM";
}

std::string FrameName() {
  std::string name;
  return Installation::GetString(kVersionKey + "\\General", "Frame Name", name) ? name : "(none)";
}

FrameFileImage ImageOf(const std::string& bytes) {
  FrameFileImage image;
  EXPECT_TRUE(image.Load({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
  return image;
}

std::string EntryOf(const FrameFileImage& image, int application) {
  const auto entry = image.Entry(application);
  return std::string(entry.begin(), entry.end());
}

// The sample data of `application` with a toolbar of the user's own named `name`.
std::vector<std::uint8_t> EntryWithToolBar(int application, std::uint32_t id, const std::string& name) {
  BFR_CSysFrameManager frame;
  FillSampleFrameData(frame, application, true);
  auto bar = std::make_shared<CSysToolBar>();
  bar->SetId(id);
  bar->SetStoredName(name);
  frame.InsertToolBar(bar);
  return frame.Serialize();
}

// The customisations of FillCustomisedBaseFrameData over the installed defaults.
void ExpectCustomisationsBack(const BFR_CSysFrameManager& frame) {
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

class FrameSetTest : public ::testing::Test {
 protected:
  FrameSetTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n");
    // The basic part's program carries the installed defaults.
    installation_.InstallBasicPart(Installation::ReadFile(FixtureProgram("Planox.exe")));
    file_ = installation_.TestFolder() + "env.mnt";
    userFrame_ = installation_.UserAppDataFolder() + UserFrameName();
    // The user's frame file as the sample installation has it: the basic part customised, and
    // entries of equipment 3 and the common part.
    sample_ = installation_.UserAppDataFolder() + "SAMPLE.FRM";
    Installation::WriteFile(installation_.UserAppDataFolder(), "SAMPLE.FRM", Bytes(MakeCustomisedFrameFileImage()));
    installation_.SetFrameName("6.00", "SAMPLE.FRM");
  }

  // Runs Tavora.exe and gives its exit code.
  DWORD Run(const std::string& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    const std::optional<DWORD> code = tavora.WaitForExit();
    EXPECT_TRUE(code) << "did not end by itself: " << arguments;
    return code.value_or(~DWORD{0});
  }
  void Save() { ASSERT_EQ(Run("/func save /file \"" + file_ + "\""), 0u); }
  std::string SetArguments() const { return "/func restore /file \"" + file_ + "\" /restore f"; }

  // A set whose frame data step fails: its message, answered, and the run's exit code.
  DWORD FailingSet() {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), SetArguments());
    auto box = e2e::WaitForMessageBox(tavora, kCaption);
    EXPECT_TRUE(box);
    if (box) {
      EXPECT_EQ(box->Text(), kFrameStepFailed);
      EXPECT_EQ(box->Icon(), e2e::MessageIcon::stop);
      box->Press(IDOK);
    }
    return tavora.WaitForExit().value_or(~DWORD{0});
  }

  // The wizard's set with everything the data selection page offers ticked (the basic part,
  // the only equipment installed).
  void WizardSet() {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath());
    const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(tavora, kSetChoice);
    ASSERT_TRUE(at.page);
    const e2e::PropertySheetWindow& sheet = at.sheet;
    ASSERT_TRUE(e2e::NextToDataSelection(sheet, at.page, file_));
    ASSERT_TRUE(sheet.Finish());
    auto done = e2e::WaitForMessageBox(tavora, kCaption);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Icon(), e2e::MessageIcon::none) << done->Text();
    done->Press(IDOK);
    ASSERT_TRUE(tavora.WaitForExit());
  }

  // After the save, the user goes on working: the basic part is back to the defaults and
  // equipment 3 gets a toolbar of its own. Gives the current frame file's new content.
  std::string ChangeAfterTheSave(const std::string& current) {
    BFR_CSysFrameManager plain;
    FillSampleFrameData(plain, 1, true);
    EXPECT_TRUE(WriteFrameEntry(current, 1, plain.Serialize(), plain.Version()));
    EXPECT_TRUE(WriteFrameEntry(current, 3, EntryWithToolBar(3, 241, "after the save"), BCM_CVersion(6, 0, 1, 17)));
    return Installation::ReadFile(current);
  }

  static std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }
  static bool Exists(const std::string& path) { return Installation::FileExists(path); }
  std::string Report() const {
    return Installation::ReadFile(installation_.UserDocumentFolder() + "Tavora_preview.csv");
  }

  Installation installation_;
  std::string file_, userFrame_, sample_;
};

enum class Current { kUserName, kOtherName, kOtherNameAndStaleFile };
enum class Broken { kRandomBytes, kGaps, kGapsAndCut };
enum class Way { kCommandLine, kWizard };

class FrameSetCarriesOver : public FrameSetTest, public ::testing::WithParamInterface<std::tuple<Current, Way>> {};
class FrameSetFromABrokenFrameFile : public FrameSetTest, public ::testing::WithParamInterface<Broken> {};

}  // namespace

// Whatever the current frame file's name, and whatever lies at the new file's path: the file
// that "Frame Name" names afterwards holds the merged basic part and, slot by slot, every other
// entry of the current frame file as it was.
TEST_P(FrameSetCarriesOver, EveryOtherEntryOfTheCurrentFrameFile) {
  const auto [current, way] = GetParam();
  std::string currentPath = sample_;
  if (current == Current::kUserName) {
    ASSERT_TRUE(MoveFileW(win::Wide(sample_).c_str(), win::Wide(userFrame_).c_str()));
    installation_.SetFrameName("6.00", UserFrameName());
    currentPath = userFrame_;
  }
  Save();
  const std::string currentBytes = ChangeAfterTheSave(currentPath);
  if (current == Current::kOtherNameAndStaleFile) {
    // A frame file left at the user's name by an earlier set: none of its entries may come back.
    ASSERT_TRUE(WriteFrameEntry(userFrame_, 3, EntryWithToolBar(3, 242, "stale"), BCM_CVersion(6, 0)));
    ASSERT_TRUE(WriteFrameEntry(userFrame_, 5, EntryWithToolBar(5, 243, "stale"), BCM_CVersion(6, 0)));
  }

  if (way == Way::kCommandLine) {
    EXPECT_EQ(Run(SetArguments()), 0u);
  } else {
    WizardSet();
  }

  ASSERT_EQ(FrameName(), UserFrameName());
  const FrameFileImage before = ImageOf(currentBytes), after = ImageOf(Installation::ReadFile(userFrame_));
  ASSERT_TRUE(after.HasFrameHead());
  for (int application = 2; application <= kFrameFileSlots; ++application)
    EXPECT_TRUE(EntryOf(after, application) == EntryOf(before, application)) << "entry " << application;
  EXPECT_FALSE(EntryOf(after, 3).empty());
  EXPECT_FALSE(EntryOf(after, 16).empty());
  BFRVerUp merged;
  ASSERT_TRUE(merged.LoadFromFrameFile(1, after));
  ExpectCustomisationsBack(*merged.Own());
  // A frame file of another name is left as it was.
  if (current != Current::kUserName) {
    EXPECT_TRUE(Installation::ReadFile(sample_) == currentBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(FrameSetTest, FrameSetCarriesOver,
                         ::testing::Combine(::testing::Values(Current::kUserName, Current::kOtherName,
                                                              Current::kOtherNameAndStaleFile),
                                            ::testing::Values(Way::kCommandLine, Way::kWizard)));

TEST_F(FrameSetTest, CustomisationsComeBackAfterTheFrameFileWasRemoved) {
  Save();
  std::filesystem::remove(std::filesystem::path(win::Wide(sample_)));
  EXPECT_EQ(Run(SetArguments()), 0u);
  ASSERT_EQ(FrameName(), UserFrameName());
  BFRVerUp written;
  ASSERT_TRUE(written.LoadFromFile(1, userFrame_));
  ExpectCustomisationsBack(*written.Own());
  EXPECT_FALSE(written.LoadFromFile(3, userFrame_)) << "no current frame file: nothing else to carry over";
}

// A set of registry data and frame data: the registry data names the frame file of the save
// ("SAMPLE.FRM", gone since), but the frame data step starts from the frame file the user had
// when the set began.
TEST_F(FrameSetTest, RegistryDataSetFirstDoesNotChangeTheFrameFileCarriedOver) {
  installation_.WriteDefinition(
      "app 1\n"
      "group General default\n"
      "  reg \\General\n");
  Save();
  const std::string mine = installation_.UserAppDataFolder() + "MINE.FRM";
  ASSERT_TRUE(MoveFileW(win::Wide(sample_).c_str(), win::Wide(mine).c_str()));
  installation_.SetFrameName("6.00", "MINE.FRM");
  const std::string before = ChangeAfterTheSave(mine);
  EXPECT_EQ(Run("/func restore /file \"" + file_ + "\" /restore fr"), 0u);
  ASSERT_EQ(FrameName(), UserFrameName());
  const FrameFileImage current = ImageOf(before), after = ImageOf(Installation::ReadFile(userFrame_));
  for (int application : {3, 16}) {
    EXPECT_FALSE(EntryOf(after, application).empty()) << application;
    EXPECT_TRUE(EntryOf(after, application) == EntryOf(current, application)) << application;
  }
}

// The new frame file cannot be put in place: the step fails with its message and exit code 7,
// and the frame file, "Frame Name" and the file in the way are as they were, with nothing left
// beside them.
TEST_F(FrameSetTest, AFrameFileThatCannotBeWrittenChangesNothing) {
  Save();
  const std::string before = Installation::ReadFile(sample_);
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held open by another program" : "read-only");
    Installation::WriteFile(installation_.UserAppDataFolder(), UserFrameName(), "in the way");
    win::FileHandle holder;
    if (held) {
      // Readable (the undo snapshot takes a copy first), but neither writable nor replaceable.
      holder.Reset(CreateFileW(win::Wide(userFrame_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                               nullptr));
      ASSERT_TRUE(holder);
    } else {
      ASSERT_TRUE(SetFileAttributesW(win::Wide(userFrame_).c_str(), FILE_ATTRIBUTE_READONLY));
    }
    EXPECT_EQ(FailingSet(), 7u);
    holder.Reset();
    SetFileAttributesW(win::Wide(userFrame_).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(FrameName(), "SAMPLE.FRM");
    EXPECT_TRUE(Installation::ReadFile(sample_) == before);
    EXPECT_EQ(Installation::ReadFile(userFrame_), "in the way");
    const std::filesystem::path folder(win::Wide(installation_.UserAppDataFolder()));
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().wstring().find(L".saving"), std::wstring::npos) << entry.path().string();
  }
}

// A saved entry that ends early fails the step, whatever else could have been written.
TEST_F(FrameSetTest, DamagedSavedFrameDataChangesNothing) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  fixture.frame = MakeDamagedFrameFileImage();
  WriteEnvironmentFixture(file_, fixture);
  const std::string before = Installation::ReadFile(sample_);
  EXPECT_EQ(FailingSet(), 7u);
  EXPECT_EQ(FrameName(), "SAMPLE.FRM");
  EXPECT_TRUE(Installation::ReadFile(sample_) == before);
  EXPECT_FALSE(Exists(userFrame_));
}

// A name that points at a file is set only by the step that puts that file in place. The file's
// registry data names another user's frame and password files; a set whose frame step fails or
// writes nothing, or a set of registry data alone, leaves "Frame Name" and "Secret File Name" as
// they were. A frame step that fails while the set prepares leaves the registry as it was too.
TEST_F(FrameSetTest, NamesOfFilesStayUnlessTheirStepWritesTheFile) {
  installation_.WriteDefinition(
      "app 1\n"
      "group System default\n"
      "  reg \\System\n"
      "group General default\n"
      "  reg \\General\n");
  installation_.SetString(kVersionKey + "\\System", "Secret File Name", "MINE.PWD");
  auto sz = [](const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
  };
  RegistrySection registry;
  registry.appKeyPath = kVersionKey;
  registry.keys.push_back({"", {}});
  registry.keys.push_back({"\\System", {{"Secret File Name", REG_SZ, sz("THEIRS.PWD")}, {"Other", REG_SZ, sz("set")}}});
  registry.keys.push_back({"\\General", {{"Frame Name", REG_SZ, sz("THEIRS.FRM")}}});

  const std::vector<std::uint8_t> damaged = MakeDamagedFrameFileImage();
  // Frame data of equipment 3 alone, which is not installed here.
  const std::string onlyThreePath = installation_.TestFolder() + "three.FRM";
  ASSERT_TRUE(WriteFrameEntry(onlyThreePath, 3, EntryWithToolBar(3, 241, "three"), BCM_CVersion(6, 0)));
  const std::string onlyThree = Installation::ReadFile(onlyThreePath);

  const struct {
    const char* what;
    const char* kinds;
    std::optional<std::vector<std::uint8_t>> frame;
    DWORD exitCode;
  } cases[] = {
      {"a damaged frame entry", "fr", damaged, 7},
      {"no frame section", "fr", std::nullopt, 0},
      {"only equipments that are not installed", "fr", std::vector<std::uint8_t>(onlyThree.begin(), onlyThree.end()), 0},
      {"registry data alone", "r", MakeCustomisedFrameFileImage(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    installation_.SetString(kVersionKey + "\\System", "Other", "before");
    EnvironmentFixture fixture;
    fixture.registry = registry;
    fixture.frame = c.frame;
    WriteEnvironmentFixture(file_, fixture);
    const std::string arguments = "/func restore /file \"" + file_ + "\" /restore " + c.kinds;
    if (c.exitCode == 0) {
      EXPECT_EQ(Run(arguments), 0u);
    } else {
      e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
      auto box = e2e::WaitForMessageBox(tavora, kCaption);
      ASSERT_TRUE(box);
      EXPECT_EQ(box->Text(), kFrameStepFailed);
      box->Press(IDOK);
      EXPECT_EQ(tavora.WaitForExit(), std::optional<DWORD>(c.exitCode));
    }
    EXPECT_EQ(FrameName(), "SAMPLE.FRM");
    std::string secret;
    ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Secret File Name", secret));
    EXPECT_EQ(secret, "MINE.PWD");
    std::string other;
    ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Other", other));
    EXPECT_EQ(other, c.exitCode == 0 ? "set" : "before");
    EXPECT_FALSE(Exists(userFrame_));
  }
}

// The preview names what the set carries over, and a set that would write the very same frame
// file again previews as no change.
TEST_F(FrameSetTest, PreviewNamesTheEntriesKeptAndARepeatedSetChangesNothing) {
  Save();
  ChangeAfterTheSave(sample_);
  EXPECT_EQ(Run(SetArguments() + " /preview"), 9u);
  std::string report = Report();
  const std::vector<std::string> planned = {
      "frame merged 1 context menu", "frame merged 1 toolbar positions", "frame kept 3", "frame kept 16",
      "frame file written " + userFrame_,
      "registry changed " + kVersionKey + "\\General\\Frame Name = \"\"SAMPLE.FRM\"\" -> \"\"" + UserFrameName()};
  for (const std::string& event : planned)
    EXPECT_NE(report.find(event), std::string::npos) << event << "\n" << report;
  EXPECT_FALSE(Exists(userFrame_));
  // With the registry data as well: "Frame Name", which the registry step leaves to the frame
  // step, is named once, as the frame step sets it.
  EXPECT_EQ(Run("/func restore /file \"" + file_ + "\" /restore fr /preview"), 9u);
  report = Report();
  const std::string frameName = kVersionKey + "\\General\\Frame Name";
  ASSERT_NE(report.find("registry changed " + frameName), std::string::npos) << report;
  EXPECT_EQ(report.find(frameName, report.find(frameName) + 1), std::string::npos) << report;

  EXPECT_EQ(Run(SetArguments()), 0u);
  const std::string written = Installation::ReadFile(userFrame_);
  EXPECT_EQ(Run(SetArguments() + " /preview"), 0u);
  report = Report();
  const std::vector<std::string> unchanged = {"frame file kept " + userFrame_,
                                              "registry unchanged " + kVersionKey + "\\General\\Frame Name"};
  for (const std::string& event : unchanged)
    EXPECT_NE(report.find(event), std::string::npos) << event << "\n" << report;
  EXPECT_EQ(Run(SetArguments()), 0u);
  EXPECT_TRUE(Installation::ReadFile(userFrame_) == written);
}

// An undo of a set that carried entries over gives back the former frame file and its name,
// and removes the file the set made.
TEST_F(FrameSetTest, AnUndoBringsTheFormerFrameFileAndNameBack) {
  Save();
  const std::string before = ChangeAfterTheSave(sample_);
  EXPECT_EQ(Run(SetArguments()), 0u);
  ASSERT_EQ(FrameName(), UserFrameName());
  EXPECT_EQ(Run("/func undo"), 0u);
  EXPECT_EQ(FrameName(), "SAMPLE.FRM");
  EXPECT_TRUE(Installation::ReadFile(sample_) == before);
  EXPECT_FALSE(Exists(userFrame_));
}

// The current frame file is random bytes, or its entries do not lie back to back (and the last
// one runs past the end of the file): the set goes on. Whatever can be carried over is, as it
// is; the log and the preview say what cannot be; an undo gives the old bytes back.
TEST_P(FrameSetFromABrokenFrameFile, SetsAndLogsWhatWasNotCarried) {
  Save();
  const std::vector<std::uint8_t> customised = MakeCustomisedFrameFileImage();
  std::string broken;
  switch (GetParam()) {
    case Broken::kRandomBytes: {
      std::mt19937 random(26);
      for (int i = 0; i < 4096; ++i) broken += static_cast<char>(random());
      break;
    }
    case Broken::kGaps: broken = Bytes(WithGapsBetweenEntries(customised, 61)); break;
    case Broken::kGapsAndCut: {
      broken = Bytes(WithGapsBetweenEntries(customised, 61));
      broken.pop_back();  // the last entry, the common part's, is not all there
      break;
    }
  }
  Installation::WriteFile(installation_.UserAppDataFolder(), "SAMPLE.FRM", broken);
  const std::string log = installation_.UserDocumentFolder() + "Tavora_log.csv";
  const std::string sample = installation_.UserAppDataFolder() + "SAMPLE.FRM";
  std::vector<std::string> said;  // in the log, then in the preview
  std::vector<std::string> events;
  std::vector<int> carried;
  switch (GetParam()) {
    case Broken::kRandomBytes:
      said = {"ﾌﾚｰﾑﾌｧｲﾙ読込みｴﾗｰ " + sample};
      events = {"frame file unreadable " + sample};
      break;
    case Broken::kGaps: carried = {3, 16}; break;
    case Broken::kGapsAndCut:
      said = {"ﾌﾚｰﾑﾃﾞｰﾀ引継ぎｴﾗｰ " + sample + " 16"};
      events = {"frame not carried 16"};
      carried = {3};
      break;
  }

  EXPECT_EQ(Run(SetArguments() + " /preview"), 9u);
  const std::string report = Report();
  for (const std::string& event : events) EXPECT_NE(report.find(event), std::string::npos) << event << "\n" << report;
  if (events.empty()) {
    EXPECT_EQ(report.find("unreadable"), std::string::npos) << report;
    EXPECT_EQ(report.find("not carried"), std::string::npos) << report;
  }

  EXPECT_EQ(Run(SetArguments()), 0u);
  ASSERT_EQ(FrameName(), UserFrameName());
  const std::string content = Installation::ReadFile(log);
  for (const std::string& line : said) EXPECT_NE(content.find("," + line + "\r\n"), std::string::npos) << line << "\n" << content;
  if (said.empty()) {
    EXPECT_EQ(content.find("ﾌﾚｰﾑ"), std::string::npos) << content;
  }
  const FrameFileImage before = ImageOf(Bytes(customised)), after = ImageOf(Installation::ReadFile(userFrame_));
  BFRVerUp merged;
  ASSERT_TRUE(merged.LoadFromFrameFile(1, after));
  ExpectCustomisationsBack(*merged.Own());
  for (int application = 2; application <= kFrameFileSlots; ++application) {
    const bool kept = std::find(carried.begin(), carried.end(), application) != carried.end();
    EXPECT_EQ(EntryOf(after, application), kept ? EntryOf(before, application) : std::string()) << application;
  }

  EXPECT_EQ(Run("/func undo"), 0u);
  EXPECT_EQ(FrameName(), "SAMPLE.FRM");
  EXPECT_TRUE(Installation::ReadFile(sample) == broken) << "the old bytes are back";
}

INSTANTIATE_TEST_SUITE_P(FrameSetTest, FrameSetFromABrokenFrameFile,
                         ::testing::Values(Broken::kRandomBytes, Broken::kGaps, Broken::kGapsAndCut));
