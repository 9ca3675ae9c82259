// Previews of a set and of an initialise: the report names what would change, and the run leaves
// every registry value and file as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "definition/definition_writer.h"
#include "driver/driver.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/installation.h"
#include "operations/manager/exit_code.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kVersionKey = Installation::VersionKey("6.00");
constexpr auto ReadAll = Installation::ReadFile;

std::map<std::string, std::string> RegistryDump() { return Installation::RegistryState(); }

// The installation's files, the preview's report left out.
std::map<std::wstring, std::string> FilesDump(const Installation& installation) {
  return installation.FilesState({L"Tavora_preview.csv"});
}

class PreviewTest : public ::testing::Test {
 protected:
  PreviewTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n"
        "group General default\n"
        "  reg \\General\n"
        "group Files default\n"
        "  file UserDocument \"Data\\*.dat\"\n"
        "  file CommonDocument \"Std\\*.tpl\"\n");
    file_ = installation_.TestFolder() + "env.mnt";
    // Equipment 1's program and the update libraries' name list, so that a set sets equipment 1.
    installation_.InstallBasicPart(ReadAll(installation_.ProgramPath()));
  }

  DWORD Run(const std::string& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    const auto code = tavora.WaitForExit();
    EXPECT_TRUE(code) << "did not end by itself: " << arguments;
    return code.value_or(~DWORD{0});
  }

  std::string Report() const { return ReadAll(installation_.UserDocumentFolder() + "Tavora_preview.csv"); }

  Installation installation_;
  std::string file_;
};

void ExpectEvent(const std::string& report, const std::string& event) {
  EXPECT_NE(report.find("," + event + "\r\n"), std::string::npos) << "no line \"" << event << "\" in\n" << report;
}

TEST_F(PreviewTest, SetPreviewNamesEachChangeAndChangesNothing) {
  const std::string system = kVersionKey + "\\System", general = kVersionKey + "\\General";
  installation_.SetString(system, "Name", "saved");
  installation_.SetString(system, "Same", "same");
  installation_.SetDword(general + "\\Deep", "Count", 7);
  installation_.SetString(system, "Admin String", "file password");
  installation_.SetString(system, "Randam ID", "file identifier");
  installation_.SetString(kVersionKey + "\\Other", "Outside", "no group");
  const std::string data = installation_.UserDocumentFolder();
  Installation::WriteFile(data, "Data\\same.dat", "same");
  Installation::WriteFile(data, "Data\\changed.dat", "saved");
  Installation::WriteFile(data, "Data\\gone.dat", "saved");
  ASSERT_EQ(Run("/func save /file \"" + file_ + "\""), 0u);

  // What the user changed since.
  installation_.SetString(system, "Name", "changed");
  installation_.SetString(system, "Admin String", "current password");
  installation_.SetString(system, "Randam ID", "current identifier");
  ASSERT_TRUE(win::DeleteKeyTree(HKEY_CURRENT_USER, general + "\\Deep"));
  Installation::WriteFile(data, "Data\\changed.dat", "changed");
  std::filesystem::remove(std::filesystem::path(win::Wide(data + "Data\\gone.dat")));

  const auto registryBefore = RegistryDump();
  const auto filesBefore = FilesDump(installation_);
  EXPECT_EQ(Run("/func restore /file \"" + file_ + "\" /restore fri /preview"),
            static_cast<DWORD>(ExitCode::kPreviewFoundChanges));
  EXPECT_EQ(RegistryDump(), registryBefore);
  EXPECT_EQ(FilesDump(installation_), filesBefore);
  EXPECT_FALSE(Installation::FileExists(data + "Tavora_log.csv"));

  const std::string report = Report();
  EXPECT_EQ(report.rfind("HEADER,Software\\VEVUDAZ\\PLANOX_T\\6.00\r\n", 0), 0u) << report;
  ExpectEvent(report, "\"registry changed " + system + "\\Name = \"\"changed\"\" -> \"\"saved\"\"\"");
  ExpectEvent(report, "registry unchanged " + system + "\\Same");
  ExpectEvent(report, "registry added " + general + "\\Deep\\Count = 7");
  // Protected: the password is written by a command-line set, the identifier kept; neither shown.
  ExpectEvent(report, "registry changed " + system + "\\Admin String");
  ExpectEvent(report, "registry kept " + system + "\\Randam ID");
  ExpectEvent(report, "registry left out " + kVersionKey + "\\Other\\Outside");
  EXPECT_EQ(report.find("password"), std::string::npos) << report;
  EXPECT_EQ(report.find("identifier"), std::string::npos) << report;
  ExpectEvent(report, "file identical " + data + "Data\\same.dat");
  ExpectEvent(report, "file replaced " + data + "Data\\changed.dat");
  ExpectEvent(report, "file created " + data + "Data\\gone.dat");

  // Once the set has run, its preview finds nothing left to change.
  ASSERT_EQ(Run("/func restore /file \"" + file_ + "\" /restore ri"), 0u);
  EXPECT_EQ(Run("/func restore /file \"" + file_ + "\" /restore ri /preview"), 0u) << Report();
  ExpectEvent(Report(), "file identical " + data + "Data\\changed.dat");
  ExpectEvent(Report(), "registry unchanged " + system + "\\Name");
}

// The preview ends as the set would: a file the set refuses as damaged ends it with 6, nothing of
// the file reported as a change; an entry the set refuses ends it with 7.
TEST_F(PreviewTest, EndsAsTheSetWouldForADamagedFileAndARefusedEntry) {
  installation_.SetString(kVersionKey + "\\System", "Name", "current");
  EnvironmentFixture fixture;
  fixture.registry = RegistrySection{kVersionKey, {{"", {}}, {"\\System", {{"Name", REG_SZ, {'n', 'e', 'w', 0}}}}}};
  fixture.files = {{"..\\escaped.dat", 5, 1300000000, {'x'}}, {"Data\\a.dat", 5, 1300000000, RandomBytes(3000)}};
  WriteEnvironmentFixture(file_, fixture);
  const std::string arguments = "/func restore /file \"" + file_ + "\" /restore ri /preview";
  EXPECT_EQ(Run(arguments), static_cast<DWORD>(ExitCode::kStepFailed));
  ExpectEvent(Report(), "file refused ..\\escaped.dat");
  ExpectEvent(Report(), "\"registry changed " + kVersionKey + "\\System\\Name = \"\"current\"\" -> \"\"new\"\"\"");

  {
    std::fstream f(std::filesystem::path(win::Wide(file_)), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(-100, std::ios::end);  // inside the stored bytes, which incompressible content keeps as they are
    f.put('\0').put('\0');
  }
  const auto registryBefore = RegistryDump();
  const auto filesBefore = FilesDump(installation_);
  EXPECT_EQ(Run(arguments), static_cast<DWORD>(ExitCode::kEnvironmentFileUnusable));
  const std::string report = Report();
  // One event after the header: the file's refusal, saying where it is damaged.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2) << report;
  EXPECT_NE(report.find(": the file is damaged: file entry 2 (Data\\a.dat)"), std::string::npos) << report;
  EXPECT_EQ(RegistryDump(), registryBefore);
  EXPECT_EQ(FilesDump(installation_), filesBefore);
}

// Two entries whose paths differ only in letter case are one file, in every alphabet the system
// folds (Latin, full-width Latin, Greek, Cyrillic, Roman numerals), and so are two codes of one
// character: the preview names the later one a duplicate and the set writes the first, as
// mntcheck extract and diff take it.
TEST_F(PreviewTest, EntriesThatDifferInCaseAreOneFile) {
  EnvironmentFixture fixture;
  fixture.registry = RegistrySection{kVersionKey, {{"", {}}}};
  const struct {
    std::string first, later;
  } pairs[] = {
      {"Data\\CASE.dat", "data\\case.DAT"},
      {"Data\\\x82\x60.dat", "Data\\\x82\x81.dat"},  // Ａ ａ
      {"Data\\\x83\x9F.dat", "Data\\\x83\xBF.dat"},  // Α α
      {"Data\\\x84\x44.dat", "Data\\\x84\x74.dat"},  // Д д
      {"Data\\\x87\x54.dat", "Data\\\xFA\x40.dat"},  // Ⅰ ⅰ
      {"Data\\\xED\x40.dat", "Data\\\xFA\x5C.dat"},  // 纊 in both of its codes
  };
  for (const auto& pair : pairs) {
    fixture.files.push_back({pair.first, 5, 1300000000, {'f', 'i', 'r', 's', 't'}});
    fixture.files.push_back({pair.later, 5, 1300000000, {'s', 'e', 'c', 'o', 'n', 'd'}});
  }
  WriteEnvironmentFixture(file_, fixture);
  const std::string data = installation_.UserDocumentFolder();
  EXPECT_EQ(Run("/func restore /file \"" + file_ + "\" /restore i /preview"), static_cast<DWORD>(ExitCode::kPreviewFoundChanges));
  const std::string report = Report();
  for (const auto& pair : pairs) {
    ExpectEvent(report, "file created " + data + pair.first);
    ExpectEvent(report, "file duplicate " + data + pair.later);
  }
  EXPECT_EQ(Run("/func restore /file \"" + file_ + "\" /restore i"), 0u);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(win::Wide(data + "Data")))) {
    ++files;
    EXPECT_EQ(ReadAll(win::Narrow(entry.path().wstring())), "first") << win::Narrow(entry.path().wstring());
  }
  EXPECT_EQ(files, std::size(pairs));
}

// A file that is not there, or that cannot be opened, is said to be so, not taken for a file of
// another version; the preview ends as the set would, with 6.
TEST_F(PreviewTest, AFileThatCannotBeFoundOrOpenedIsSaidToBeSo) {
  const std::string folder = installation_.TestFolder() + "folder.mnt";
  std::filesystem::create_directories(std::filesystem::path(win::Wide(folder)));
  const struct {
    std::string file, event;  // the event's end: the program writes the path in its own letter case
  } cases[] = {
      {installation_.TestFolder() + "missing.mnt", "\\missing.mnt: the file cannot be found\r\n"},
      {folder, "\\folder.mnt: the file cannot be opened\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run("/func restore /file \"" + c.file + "\" /restore fri /preview"),
              static_cast<DWORD>(ExitCode::kEnvironmentFileUnusable));
    const std::string report = Report();
    EXPECT_NE(report.find(",not previewed "), std::string::npos) << report;
    EXPECT_NE(report.find(c.event), std::string::npos) << report;
    EXPECT_EQ(report.find("of this version"), std::string::npos) << report;
  }
}

// A file of the older standard line is followed through the conversion table as its set follows
// it: registry values under the names the table gives them, what the table's copy would record,
// and the files in the common documents folder.
TEST_F(PreviewTest, OlderLineFileIsPreviewedThroughTheConversionTable) {
  const std::string system = kVersionKey + "\\System";
  installation_.SetString(system, "Mode", "current");
  WriteEnvironmentFixture(file_, StandardLineFixture());
  Installation::WriteFile(installation_.ProgramFolder(), "BaseTable.mtt", StandardLineTable());
  const std::string arguments = "/func restore /file \"" + file_ + "\" /restore ri /preview";
  const std::string copy = installation_.TableFolder() + "envtavora.CPT";
  const std::string recorded = "Software\\VEVUDAZ\\PLANOX Equipment\\1\\Conversion Table";
  const std::string documents = installation_.CommonDocumentFolder();

  const auto registryBefore = RegistryDump();
  const auto filesBefore = FilesDump(installation_);
  EXPECT_EQ(Run(arguments), static_cast<DWORD>(ExitCode::kPreviewFoundChanges));
  EXPECT_EQ(RegistryDump(), registryBefore);
  EXPECT_EQ(FilesDump(installation_), filesBefore);
  EXPECT_FALSE(Installation::FileExists(copy));
  EXPECT_FALSE(Installation::FileExists(installation_.UserDocumentFolder() + "Tavora_log.csv"));

  std::string report = Report();
  ExpectEvent(report, "\"registry changed " + system + "\\Mode = \"\"current\"\" -> 2\"");
  ExpectEvent(report, "\"registry added " + system + "\\Old Secret File Name = \"\"old.PWD\"\"\"");
  ExpectEvent(report, "\"registry added " + system + "\\Colors\\背景 = \"\"黒ソ\"\"\"");
  EXPECT_EQ(report.find(kVersionKey + "\\Std System"), std::string::npos) << "nothing under the older names\n" << report;
  EXPECT_EQ(report.find("Obsolete = "), std::string::npos) << "a dropped value is not set\n" << report;
  ExpectEvent(report, "table used key \\Std System -> \\System: 2 value(s)");
  ExpectEvent(report, "table used value \\Std System\\PWD Name -> \\System\\Old Secret File Name: 1 value(s)");
  ExpectEvent(report, "table used value \\Std System\\Obsolete (drop): 1 value(s)");
  ExpectEvent(report, "table key not named \\TEXT");
  ExpectEvent(report, "table copy written " + copy);
  ExpectEvent(report, "\"registry added " + recorded + " = \"\"envtavora.CPT\"\"\"");
  ExpectEvent(report, "file created " + documents + "Std\\drawing.tpl");
  ExpectEvent(report, "file left out " + documents + "Std\\empty.tpl");  // an empty entry is not set

  // Once the set has run, its preview finds nothing left to change, the table's copy included.
  ASSERT_EQ(Run("/func restore /file \"" + file_ + "\" /restore ri"), 0u);
  ASSERT_TRUE(Installation::FileExists(copy));
  EXPECT_EQ(Run(arguments), 0u) << Report();
  report = Report();
  ExpectEvent(report, "registry unchanged " + system + "\\Mode");
  ExpectEvent(report, "table copy kept " + copy);
  ExpectEvent(report, "registry unchanged " + recorded);
  ExpectEvent(report, "file identical " + documents + "Std\\drawing.tpl");
}

// Without a sound conversion table the set refuses an older-line file before it changes anything
// (exit code 7); so does its preview, without a message box.
TEST_F(PreviewTest, OlderLineFileWithoutASoundTableEndsAsTheSetWould) {
  WriteEnvironmentFixture(file_, StandardLineFixture());
  const std::string table = installation_.ProgramFolder() + "BaseTable.mtt";
  const std::string unsound = StandardLineTable() + "rename\t\\Std System\t\\System\r\n";
  const auto unsoundLine = std::count(unsound.begin(), unsound.end(), '\n');
  struct Case {
    const char* what;
    std::optional<std::string> table;
    std::string event;
  } cases[] = {
      {"no table", std::nullopt, "not previewed " + table + ": the conversion table is missing"},
      {"an unsound table", unsound,
       "\"not previewed " + table + ": the conversion table is not sound: line " + std::to_string(unsoundLine) +
           ": unknown record \"\"rename\"\"\""},
  };
  for (const Case& c : cases) {
    if (c.table) Installation::WriteFile(installation_.ProgramFolder(), "BaseTable.mtt", *c.table);
    const auto registryBefore = RegistryDump();
    const auto filesBefore = FilesDump(installation_);
    EXPECT_EQ(Run("/func restore /file \"" + file_ + "\" /restore fri /preview"),
              static_cast<DWORD>(ExitCode::kStepFailed))
        << c.what;
    ExpectEvent(Report(), c.event);
    EXPECT_EQ(RegistryDump(), registryBefore) << c.what;
    EXPECT_EQ(FilesDump(installation_), filesBefore) << c.what;
  }
}

TEST_F(PreviewTest, InitialisePreviewNamesWhatGoesAndKeepsEverything) {
  installation_.SetString(kVersionKey + "\\System", "Name", "value");
  installation_.SetSecretFileName("6.00", "user.PWD");
  installation_.SetFrameName("6.00", "user.FRM");
  const std::string frame = Installation::WriteFile(installation_.UserAppDataFolder(), "user.FRM", "frame");
  const auto registryBefore = RegistryDump();
  const auto filesBefore = FilesDump(installation_);

  // No question is asked: the run ends by itself.
  EXPECT_EQ(Run("/func init /preview"), static_cast<DWORD>(ExitCode::kPreviewFoundChanges));
  EXPECT_EQ(RegistryDump(), registryBefore);
  EXPECT_EQ(FilesDump(installation_), filesBefore);
  const std::string report = Report();
  ExpectEvent(report, "frame file deleted " + frame);
  ExpectEvent(report, "registry deleted " + kVersionKey + "\\System\\Name");
  ExpectEvent(report, "registry kept " + kVersionKey + "\\System\\Secret File Name");
  ExpectEvent(report, "registry key deleted " + kVersionKey);
}

}  // namespace
