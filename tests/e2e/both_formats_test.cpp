// A file of the current format and the same data as a file of the older standard line (set
// through a conversion table that changes nothing) are set by one set of rules: the same registry
// groups, the same refusal of a damaged file before anything changes, the same outcome of a step
// that fails, the same protection of the work-management password and the installation's
// identifier whatever the spelling of their records.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "driver/driver.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/installation.h"
#include "fixtures/registry_denial.h"
#include "operations/manager/exit_code.h"
#include "productlibs/conversion_table.h"
#include "productlibs/std_head.h"
#include "resource_ids.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kCaption = "PLANOX 2014 環境保守";
const std::string kVersionKey = Installation::VersionKey("6.00");
constexpr auto ReadAll = Installation::ReadFile;

enum class Format { current, olderLine };
const Format kFormats[] = {Format::current, Format::olderLine};
const char* Describe(Format format) { return format == Format::current ? "current format" : "older line"; }

std::vector<std::uint8_t> Text(const std::string& s) {
  std::vector<std::uint8_t> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// `keys` and `files` (paths relative to the common documents folder) as a file of `format`.
EnvironmentFixture FileOf(Format format, std::vector<RegistryKeyRecord> keys, std::vector<FixtureDataFile> files) {
  EnvironmentFixture fixture;
  RegistrySection registry;
  registry.appKeyPath = kVersionKey;
  if (format == Format::olderLine) {
    fixture.productCode = kStandardLineProductCode;
    fixture.versionCode = "2.10";
    fixture.layout = FileEntryLayout::WithoutFolderType;
    registry.appKeyPath = "Software\\VEVUDAZ\\PLANOX_STD\\2.10";
  }
  keys.insert(keys.begin(), RegistryKeyRecord{"", {}});
  registry.keys = std::move(keys);
  fixture.registry = registry;
  for (FixtureDataFile& file : files) file.folderType = format == Format::current ? 4 : 0;
  fixture.files = std::move(files);
  return fixture;
}

// An installed 6.00 with the basic part; for the older line, a conversion table in the program
// folder that maps nothing (or `table`), so that its data is set under the paths it has.
class SetFixture {
 public:
  SetFixture(Format format, const std::string& definition, const std::string& table = FormatConversionTable({}))
      : installation(e2e::CurrentTestName()), file(installation.TestFolder() + "env.mnt") {
    installation.AddVersion("6.00");
    installation.WriteDefinition(definition);
    installation.InstallBasicPart(ReadAll(installation.ProgramPath()));
    if (format == Format::olderLine) Installation::WriteFile(installation.ProgramFolder(), "BaseTable.mtt", table);
  }

  std::string Value(const std::string& group, const std::string& name) const {
    std::string value;
    return Installation::GetString(kVersionKey + "\\" + group, name, value) ? value : "(none)";
  }
  std::string Log() const { return ReadAll(installation.UserDocumentFolder() + "Tavora_log.csv"); }
  bool SnapshotTaken() const {
    std::error_code error;
    const std::filesystem::path undo(win::Wide(installation.UserLocalAppDataFolder() + "Undo"));
    return std::filesystem::exists(undo, error) && !std::filesystem::is_empty(undo, error);
  }

  Installation installation;
  std::string file;
};

// Runs Tavora.exe, presses OK on the one message box it may show (its text goes to `box`), and
// gives the exit code.
DWORD RunAnswering(const SetFixture& fixture, const std::string& arguments, std::string& box) {
  e2e::Process tavora = e2e::Process::Start(fixture.installation.ProgramPath(), arguments);
  std::optional<DWORD> code;
  for (int tries = 0; tries < 150 && !(code = tavora.WaitForExit(e2e::Duration(200))); ++tries) {
    if (auto shown = e2e::WaitForMessageBox(tavora, kCaption, e2e::Duration(200))) {
      box = shown->Text();
      shown->Press(IDOK);
    }
  }
  EXPECT_TRUE(code) << "did not end: " << arguments;
  return code.value_or(~DWORD{0});
}

// In the wizard of a run without parameters: set, from `file`, Next, and Finish on the data
// selection page with what it ticks by itself.
void FinishTheWizardsSet(const e2e::Process& tavora, const std::string& file) {
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(tavora, IDC_FUNC_RESTORE);
  ASSERT_TRUE(at.page);
  const e2e::PropertySheetWindow& sheet = at.sheet;
  ASSERT_TRUE(e2e::NextToDataSelection(sheet, at.page, file));
  ASSERT_TRUE(sheet.Finish());
}

const std::string kWholeDefinition =
    "app 1\n"
    "group System default\n"
    "  reg \\System\n"
    "group Text default\n"
    "  reg \\TEXT\n"
    "group General default\n"
    "  reg \\General\n"
    "group Files default\n"
    "  file CommonDocument \"Std\\*.tpl\"\n"
    "  file CommonDocument \"Std\\blocked\\*.tpl\"\n";

TEST(BothFormats, OneSetOfRules) {
  const std::vector<RegistryKeyRecord> keys = {
      {"\\System", {{"Name", REG_SZ, Text("from the file")}, {"Default Directories", REG_SZ, Text("C:\\from the file")}}},
      {"\\TEXT", {{"Font", REG_SZ, Text("from the file")}}},
      {"\\General", {{"Colour", REG_SZ, Text("from the file")}}},
  };
  const std::vector<FixtureDataFile> files = {{"Std\\a.tpl", 0, 1300000000, Bytes("new a")},
                                              {"Std\\blocked\\c.tpl", 0, 1300000000, Bytes("new c")}};
  struct Row {
    const char* what;
    std::string definition, arguments;
    std::function<void(SetFixture&)> before;  // after the file is written and the state set
    ExitCode code;
    std::string box;                           // the message the run shows, if any
    std::vector<std::string> values;           // System Name, Default Directories, TEXT Font, General Colour
    std::string a;                             // Std\a.tpl afterwards
    bool snapshot;
  };
  const std::string fileDataFailed = "環境情報（ファイルデータ）の設定中にエラーが発生しました。\n処理を中止します。";
  const std::vector<std::string> unchanged = {"current", "C:\\current", "current", "current"};
  const Row rows[] = {
      {"only a listed key", "app 1\ngroup Font default\n  reg \\TEXT\\Font\n", "/restore r", nullptr, ExitCode::kSuccess,
       "", {"current", "C:\\current", "from the file", "current"}, "old a", true},
      {"a damaged block in the file data", kWholeDefinition, "/restore fri",
       [](SetFixture& f) {
         std::fstream file(std::filesystem::path(win::Wide(f.file)), std::ios::in | std::ios::out | std::ios::binary);
         file.seekg(-3, std::ios::end);  // in the last block's stored bytes
         char c = 0;
         file.read(&c, 1);
         file.seekp(-3, std::ios::end);
         c = static_cast<char>(c ^ 0x55);
         file.write(&c, 1);
       },
       ExitCode::kEnvironmentFileUnusable, "", unchanged, "old a", false},
      // The snapshot, which reads the whole version key, cannot be written: nothing is set.
      {"a \"Default Directories\" that cannot be read", kWholeDefinition, "/restore ri", nullptr,
       ExitCode::kSnapshotFailed, "", unchanged, "old a", false},
      // The second entry cannot be staged (a file is where its folder should be): the set is
      // refused while it prepares, with its file data step's message, and changes nothing.
      {"a file that cannot be staged", kWholeDefinition, "/restore ri",
       [](SetFixture& f) { Installation::WriteFile(f.installation.CommonDocumentFolder(), "Std\\blocked", "in the way"); },
       ExitCode::kStepFailed, fileDataFailed, unchanged, "old a", false},
  };
  for (const Row& row : rows) {
    for (Format format : kFormats) {
      SCOPED_TRACE(std::string(row.what) + ", " + Describe(format));
      SetFixture f(format, row.definition);
      WriteEnvironmentFixture(f.file, [&] {
        EnvironmentFixture fixture = FileOf(format, keys, files);
        fixture.frame = Bytes("frame data");
        return fixture;
      }());
      f.installation.SetString(kVersionKey + "\\System", "Name", "current");
      f.installation.SetString(kVersionKey + "\\System", "Default Directories", "C:\\current");
      f.installation.SetString(kVersionKey + "\\TEXT", "Font", "current");
      f.installation.SetString(kVersionKey + "\\General", "Colour", "current");
      f.installation.SetFrameName("6.00", "USER.FRM");
      Installation::WriteFile(f.installation.UserAppDataFolder(), "USER.FRM", "current frame");
      Installation::WriteFile(f.installation.CommonDocumentFolder(), "Std\\a.tpl", "old a");
      if (row.before) row.before(f);
      std::optional<fixtures::ValuesUnreadable> unreadable;
      if (row.code == ExitCode::kSnapshotFailed) {
        unreadable.emplace(kVersionKey + "\\System");
        ASSERT_TRUE(unreadable->Denied());
      }
      // The log is written anew by every set, and the snapshots' folder made before a snapshot is
      // written (SnapshotTaken looks into it); a set never writes into the program folder.
      const std::vector<std::wstring> leftOut = {L"Tavora_log.csv", L"Undo", L"Program"};
      const bool refused = !row.snapshot;  // refused before anything changed
      const auto registryBefore = refused ? Installation::RegistryState() : std::map<std::string, std::string>{};
      const auto filesBefore = refused ? f.installation.FilesState(leftOut) : std::map<std::wstring, std::string>{};

      std::string box;
      EXPECT_EQ(RunAnswering(f, "/func restore /file \"" + f.file + "\" " + row.arguments, box),
                static_cast<DWORD>(row.code));
      EXPECT_EQ(box, row.box);
      if (refused) {
        EXPECT_EQ(Installation::RegistryState(), registryBefore) << "a refused set changed the registry";
        EXPECT_EQ(f.installation.FilesState(leftOut), filesBefore) << "a refused set changed a file";
      }
      unreadable.reset();
      EXPECT_EQ((std::vector<std::string>{f.Value("System", "Name"), f.Value("System", "Default Directories"),
                                          f.Value("TEXT", "Font"), f.Value("General", "Colour")}),
                row.values);
      EXPECT_EQ(ReadAll(f.installation.CommonDocumentFolder() + "Std\\a.tpl"), row.a);
      EXPECT_FALSE(Installation::FileExists(f.installation.CommonDocumentFolder() + "Std\\a.tpl.( -_- \xD2 )"));
      EXPECT_EQ(f.Value("General", "Frame Name"), "USER.FRM");
      EXPECT_EQ(ReadAll(f.installation.UserAppDataFolder() + "USER.FRM"), "current frame");
      EXPECT_EQ(f.SnapshotTaken(), row.snapshot);
    }
  }
}

// The file's records spell the protected values otherwise ("\SYSTEM" / "RANDAM ID"; for the
// older line, a table mapping onto "\system\randam id"), and the System group is set whole.
TEST(BothFormats, ProtectedValuesWhateverTheirSpelling) {
  const std::string table = std::string(ConversionTable::kMagic) + "\t1\r\n" +
                            "value\t\\Std System\\Id\t\\system\\randam id\r\n" +
                            "value\t\\Std System\\Pass\t\\SYSTEM\\admin STRING\r\n";
  for (Format format : kFormats) {
    SCOPED_TRACE(Describe(format));
    const std::vector<RegistryKeyRecord> keys =
        format == Format::current
            ? std::vector<RegistryKeyRecord>{{"\\SYSTEM", {{"RANDAM ID", REG_SZ, Text("from the file")},
                                                          {"ADMIN STRING", REG_SZ, Text("file password")}}}}
            : std::vector<RegistryKeyRecord>{{"\\Std System", {{"Id", REG_SZ, Text("from the file")},
                                                              {"Pass", REG_SZ, Text("file password")}}}};
    SetFixture f(format, "app 1\ngroup System default\n  reg \\System\n", table);
    WriteEnvironmentFixture(f.file, FileOf(format, keys, {}));
    auto current = [&] {
      f.installation.SetString(kVersionKey + "\\System", "Randam ID", "current identifier");
      f.installation.SetString(kVersionKey + "\\System", "Admin String", "current password");
    };

    // A run with parameters never asks: the file's password is taken, the identifier kept.
    current();
    std::string box;
    EXPECT_EQ(RunAnswering(f, "/func restore /file \"" + f.file + "\" /restore r", box), 0u);
    EXPECT_EQ(box, "");
    EXPECT_EQ(f.Value("System", "Randam ID"), "current identifier");
    EXPECT_EQ(f.Value("System", "Admin String"), "file password");
    EXPECT_NE(f.Log().find("ﾚｼﾞｽﾄﾘ保持 " + kVersionKey + "\\System\\"), std::string::npos) << f.Log();

    // The wizard asks for the file's password; Cancel keeps the current one.
    current();
    e2e::Process tavora = e2e::Process::Start(f.installation.ProgramPath());
    ASSERT_NO_FATAL_FAILURE(FinishTheWizardsSet(tavora, f.file));
    HWND question = e2e::WaitForWindow(tavora, {"#32770", "作業管理パスワード不一致"});
    ASSERT_TRUE(question) << "the password was not asked for";
    ASSERT_TRUE(e2e::PressButton(question, IDCANCEL));
    auto done = e2e::WaitForMessageBox(tavora, kCaption);
    ASSERT_TRUE(done);
    done->Press(IDOK);
    ASSERT_TRUE(tavora.WaitForExit());
    EXPECT_EQ(f.Value("System", "Admin String"), "current password");
    EXPECT_EQ(f.Value("System", "Randam ID"), "current identifier");
  }
}

// In the wizard a damaged file is refused with the set-from-file page's words, before anything
// changes.
TEST(BothFormats, TheWizardRefusesADamagedFileBeforeAnythingChanges) {
  SetFixture f(Format::current, kWholeDefinition);
  std::vector<FixtureDataFile> files = {{"Std\\a.tpl", 4, 1300000000, RandomBytes(3000)}};
  WriteEnvironmentFixture(f.file, FileOf(Format::current, {{"\\System", {{"Name", REG_SZ, Text("from the file")}}}}, files));
  {
    std::fstream file(std::filesystem::path(win::Wide(f.file)), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(-100, std::ios::end);  // inside the stored bytes, which incompressible content keeps as they are
    file.put('\0').put('\0');
  }
  f.installation.SetString(kVersionKey + "\\System", "Name", "current");
  e2e::Process tavora = e2e::Process::Start(f.installation.ProgramPath());
  ASSERT_NO_FATAL_FAILURE(FinishTheWizardsSet(tavora, f.file));
  auto box = e2e::WaitForMessageBox(tavora, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "指定されたファイルから環境情報を取得することができません。\n対象外のバージョンのファイルです。");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::exclamation);
  e2e::TakeScreenshot(box->Handle(), e2e::CurrentTestName());
  box->Press(IDOK);
  const auto code = tavora.WaitForExit();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, static_cast<DWORD>(ExitCode::kEnvironmentFileUnusable));
  EXPECT_EQ(f.Value("System", "Name"), "current");
  EXPECT_FALSE(Installation::FileExists(f.installation.CommonDocumentFolder() + "Std\\a.tpl"));
  EXPECT_FALSE(f.SnapshotTaken());
  // The log says where the file is damaged.
  EXPECT_NE(f.Log().find("環境情報ﾌｧｲﾙ読込みｴﾗｰ " + f.file + " file entry 1 (Std\\a.tpl)"), std::string::npos) << f.Log();
}

}  // namespace
