// The frame data step of a set against the real fixture programs, registry and file system:
// each selected application merged and written, one whose program lacks frame data failing
// alone, "Frame Name" naming the new frame file only when something was written, and the new
// frame file lying where the next run looks for it, whatever the version.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "core/file_bytes.h"
#include "core/text.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/temp_dir.h"
#include "frame/frame_verup.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/set_format_win.h"
#include "operations/staging/staging_record.h"
#include "operations/set/restore_frame_data_win.h"
#include "productlibs/system_object.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

const std::string kVendorKey = "Software\\VEVUDAZ";
const std::string kVersionKey = "Software\\VEVUDAZ\\PLANOX_T\\6.00";

std::string WindowsPath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

class FrameRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::DeleteKeyTree(HKEY_CURRENT_USER, kVendorKey);
    ASSERT_TRUE(static_cast<bool>(win::RegistryKey::Create(HKEY_CURRENT_USER, kVersionKey + "\\General")));
    BGB_sCSys.PathData().InitPathData(1);
    BGB_sCSys.PathData().Set(SystemFolder::ProgramFolder, WindowsPath("Z:" + std::string(FIXTURE_PROGRAM_DIR) + "/"));
    userAppData_ = WindowsPath(dir_.File(""));
    if (userAppData_.back() != '\\') userAppData_ += '\\';
    BGB_sCSys.PathData().Set(SystemFolder::UserAppDataFolder, userAppData_);
    // The staging record of the frame files put in place lies in the test's folder too.
    BGB_sCSys.PathData().Set(SystemFolder::TempFolder, text::WithTrailingBackslash(WindowsPath(staging_.File(""))));
    manage_.version = {"6.00", kVersionKey, 0};
    // Equipment 4's program is this test program, which carries no frame data; it lies in the
    // build tree's tests\windows\, the fixture programs in its fixtures\programs\.
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::string selfPath = win::Narrow(self);
    const std::string selfName = selfPath.substr(selfPath.find_last_of('\\') + 1);
    manage_.equipmentPrograms = {"Planox.exe", "*2", "Equip3.exe", "..\\..\\tests\\windows\\" + selfName};
    for (int n = 5; n <= 15; ++n) manage_.equipmentPrograms.push_back("*" + std::to_string(n));
    manage_.equipmentPrograms.push_back("PlanoxCommon.exe");
    manage_.equipmentCommonFrame.assign(16, "NO");
    manage_.equipmentCommonFrame[2] = "YES";
    manage_.fileVersionText = "6.00";
  }
  void TearDown() override {
    staging::ForgetMine();
    win::DeleteKeyTree(HKEY_CURRENT_USER, kVendorKey);
    BGB_sCSys.PathData().InitPathData(1);
  }

  void Select(std::initializer_list<int> applications) {
    for (int n : applications) {
      manage_.selectedEquipments[static_cast<std::size_t>(n - 1)] = true;
      manage_.frameSelections[static_cast<std::size_t>(n - 1)] = frame_kinds::kAll;
    }
  }
  // An environment information file holding the sample frame file, with an entry for 4 too.
  std::string EnvironmentFile() {
    std::string frameFile = dir_.File("saved.FRM");
    EXPECT_TRUE(WriteSampleFrameFile(frameFile));
    BFR_CSysFrameManager four;
    FillSampleFrameData(four, 4, true);
    EXPECT_TRUE(WriteFrameEntry(frameFile, 4, four.Serialize(), four.Version()));
    EnvironmentFixture fixture;
    fixture.registry = SampleRegistry();
    fixture.frame.emplace();
    EXPECT_TRUE(ReadFileBytes(frameFile, *fixture.frame));
    std::string path = dir_.File("env.mnt");
    WriteEnvironmentFixture(path, fixture);
    return path;
  }
  // The frame data step of a set from `path`: prepared, then applied.
  bool SetFrameData(const std::string& path) {
    OpenedEnvironmentFile opened;
    std::string error;
    if (!OpenEnvironmentFile(path, opened, error)) return false;
    const std::unique_ptr<SetFormat> format = MakeSetFormat(manage_, path, false);
    SetRun run{path, opened, *format, nullptr, {}};
    return PrepareFrameData(manage_, run) == PrepareOutcome::Done && RestoreFrameData(manage_, run);
  }
  std::string FrameName() {
    std::string name;
    manage_.RegGetString(kVersionKey + "\\General", "Frame Name", name);
    return name;
  }

  TempDir dir_, staging_;
  std::string userAppData_;
  TavoraManage manage_;
};

}  // namespace

TEST_F(FrameRestoreTest, AnEquipmentWithoutFrameDataFailsAlone) {
  Select({1, 3, 4});
  ASSERT_TRUE(SetFrameData(EnvironmentFile()));
  const std::string name = FrameName();
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(userAppData_ + name, manage_.CreateFrameFilePath());
  const std::string written = userAppData_ + name;
  BFRVerUp read;
  EXPECT_TRUE(read.LoadFromFile(1, written));
  EXPECT_TRUE(read.LoadFromFile(3, written));
  EXPECT_FALSE(read.LoadFromFile(4, written));
  // Equipment 3 takes the common part, which follows once 3 was written.
  EXPECT_TRUE(read.LoadFromFile(16, written));
  // The merge over the program's defaults: equipment 3 has the basic part's commands too.
  ASSERT_TRUE(read.LoadFromFile(3, written));
  EXPECT_TRUE(read.Own()->FindCommand(0x8101));
  EXPECT_TRUE(read.Own()->FindCommand(0x8301));
}

TEST_F(FrameRestoreTest, NothingWrittenKeepsTheCurrentFrameFile) {
  const std::string current = userAppData_ + "CURRENT.FRM";
  ASSERT_TRUE(WriteSampleFrameFile(current));
  ASSERT_TRUE(manage_.RegSetString("CURRENT.FRM", kVersionKey + "\\General", "Frame Name"));
  Select({2, 4});  // equipment 2 is refused with flags; 4 has no frame data
  ASSERT_TRUE(SetFrameData(EnvironmentFile()));
  EXPECT_EQ(FrameName(), "CURRENT.FRM");
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(current, bytes));
  EXPECT_EQ(bytes, MakeSampleFrameFileImage());
  EXPECT_EQ(GetFileAttributesW(win::Wide(manage_.CreateFrameFilePath()).c_str()), INVALID_FILE_ATTRIBUTES);
}

// Versions 1.00 and 1.10 keep their frame file in a folder of their own (the base equipment's
// work folder, the application data folder's 110\): the set writes there, so that the file
// "Frame Name" names is the one the next save and set find.
TEST_F(FrameRestoreTest, TheNewFrameFileLiesWhereTheVersionLooksForIt) {
  const std::string workFolder = WindowsPath(dir_.File("Work")) + "\\";
  const struct {
    std::string code;
    std::string folder;
  } cases[] = {{"6.00", userAppData_}, {"1.10", userAppData_ + "110\\"}, {"1.00", workFolder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string versionKey = "Software\\VEVUDAZ\\PLANOX_T\\" + c.code;
    ASSERT_TRUE(manage_.RegSetString(workFolder, versionKey + "\\EQUIPMENT\\BASE", "System Work Path"));
    manage_.version = {c.code, versionKey, 0};
    Select({1});
    ASSERT_TRUE(SetFrameData(EnvironmentFile()));
    const std::string created = manage_.CreateFrameFilePath();
    EXPECT_EQ(text::FolderOf(created), c.folder);
    EXPECT_EQ(manage_.GetFrameFilePath(), created);
    BFRVerUp read;
    EXPECT_TRUE(read.LoadFromFile(1, created));
  }
}

// A "Frame Name" that is no plain file name names no current frame file: the set neither reads
// nor writes the file it leads to, and its new frame file starts empty.
TEST_F(FrameRestoreTest, AFrameNameThatIsNoPlainFileNameIsNotFollowed) {
  const std::string elsewhere = userAppData_ + "Sub\\CURRENT.FRM";
  CreateDirectoryW(win::Wide(userAppData_ + "Sub").c_str(), nullptr);
  ASSERT_TRUE(WriteSampleFrameFile(elsewhere));
  ASSERT_TRUE(manage_.RegSetString("Sub\\CURRENT.FRM", kVersionKey + "\\General", "Frame Name"));
  Select({1});
  ASSERT_TRUE(SetFrameData(EnvironmentFile()));
  EXPECT_EQ(userAppData_ + FrameName(), manage_.CreateFrameFilePath());
  BFRVerUp read;
  EXPECT_TRUE(read.LoadFromFile(1, manage_.CreateFrameFilePath()));
  EXPECT_FALSE(read.LoadFromFile(3, manage_.CreateFrameFilePath()));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(elsewhere, bytes));
  EXPECT_EQ(bytes, MakeSampleFrameFileImage());
}
