// Command-line sets from environment files: registry data and file data back in place, the log,
// and file entries that must not be followed or queued twice.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "driver/driver.h"
#include "definition/definition_writer.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/installation.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kVersionKey = Installation::VersionKey("6.00");

constexpr auto ReadAll = Installation::ReadFile;
constexpr auto Exists = Installation::FileExists;

class RestoreTest : public ::testing::Test {
 protected:
  RestoreTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n"
        "group General default\n"
        "  reg \\General\n"
        "group Files default\n"
        "  file UserDocument \"Data\\*.dat\"\n"
        "  file CommonDocument \"*.tpl\"\n"
        "  file CommonDocument \"Std\\*.tpl\"\n");
    file_ = installation_.TestFolder() + "env.mnt";
    // The base part's program (any program file loads as data) and the equipment library name
    // list: without them the set has no equipment to set and no libraries to update.
    installation_.InstallBasicPart(ReadAll(installation_.ProgramPath()));
  }

  void Run(const std::string& arguments) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), arguments);
    ASSERT_TRUE(tavora.WaitForExit()) << "did not end by itself: " << arguments;
  }

  std::string Log() const { return ReadAll(installation_.UserDocumentFolder() + "Tavora_log.csv"); }

  Installation installation_;
  std::string file_;
};

TEST_F(RestoreTest, SaveChangeAndSetBackRegistryAndFiles) {
  installation_.SetString(kVersionKey + "\\System", "名前ソ", "元の値ア");
  installation_.SetString(kVersionKey + "\\System", "Default Directories", "C:\\current");
  installation_.SetDword(kVersionKey + "\\General\\Deep", "Count", 7);
  const std::string data = installation_.UserDocumentFolder();
  Installation::WriteFile(data, "Data\\a.dat", "original a");
  Installation::WriteFile(data, "Data\\表ソ.dat", std::string(5000, 'x'));
  Run("/func save /file \"" + file_ + "\"");
  ASSERT_TRUE(Exists(file_));

  // The user changes things after the save.
  installation_.SetString(kVersionKey + "\\System", "名前ソ", "changed");
  installation_.SetString(kVersionKey + "\\System", "Default Directories", "C:\\later");
  installation_.SetDword(kVersionKey + "\\General\\Deep", "Count", 99);
  installation_.SetString(kVersionKey + "\\General", "Added", "stays");
  Installation::WriteFile(data, "Data\\a.dat", "changed a");
  std::filesystem::remove(std::filesystem::path(win::Wide(data + "Data\\表ソ.dat")));

  Run("/func restore /file \"" + file_ + "\" /restore ri");

  std::string value;
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "名前ソ", value));
  EXPECT_EQ(value, "元の値ア");
  // "Default Directories" never takes the file's value; values not in the file stay.
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Default Directories", value));
  EXPECT_EQ(value, "C:\\later");
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\General", "Added", value));
  std::uint32_t type = 0;
  std::string bytes;
  ASSERT_TRUE(Installation::GetValue(kVersionKey + "\\General\\Deep", "Count", type, bytes));
  EXPECT_EQ(bytes, std::string("\x07\0\0\0", 4));
  // The files are back once the run has ended, and no staged copy is left beside them.
  EXPECT_EQ(ReadAll(data + "Data\\a.dat"), "original a");
  EXPECT_TRUE(ReadAll(data + "Data\\表ソ.dat") == std::string(5000, 'x'));
  EXPECT_FALSE(Exists(data + "Data\\a.dat.( -_- \xD2 )"));

  const std::string log = Log();
  EXPECT_EQ(log.rfind("HEADER,Software\\VEVUDAZ\\PLANOX_T\\6.00\r\n", 0), 0u) << log;
  EXPECT_NE(log.find(data + "Data\\a.dat"), std::string::npos) << log;
  EXPECT_NE(log.find(data + "Data\\表ソ.dat"), std::string::npos) << log;
}

TEST_F(RestoreTest, DefaultDirectoriesAbsentBeforeStaysAbsent) {
  installation_.SetString(kVersionKey + "\\System", "Default Directories", "C:\\saved");
  installation_.SetString(kVersionKey + "\\System", "Name", "saved");
  Run("/func save /file \"" + file_ + "\"");
  // Removed after the save: the file still holds it.
  e2e::Process reg = e2e::Process::Start("C:\\windows\\system32\\reg.exe",
                                         "delete \"HKCU\\" + kVersionKey + "\\System\" /v \"Default Directories\" /f");
  ASSERT_TRUE(reg.WaitForExit());
  std::string value;
  ASSERT_FALSE(Installation::GetString(kVersionKey + "\\System", "Default Directories", value));
  Run("/func restore /file \"" + file_ + "\" /restore r");
  EXPECT_FALSE(Installation::GetString(kVersionKey + "\\System", "Default Directories", value)) << value;
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Name", value));
  EXPECT_EQ(value, "saved");
}

// The E edition keeps its version's data under a key other than its base key: a save names
// its key records below the version key all the same, and a set of that file, or of a file of
// the earlier form whose records carry the version as a leading component, sets the values.
TEST_F(RestoreTest, EEditionSaveAndSetRoundTrip) {
  const std::string keyE = Installation::VersionKeyE("6.00");
  installation_.AddKey(std::string(Installation::kBaseKeyE) + "6.00");
  installation_.SetString(keyE + "\\System", "Name", "saved");
  installation_.SetDword(keyE + "\\General\\Deep", "Count", 7);
  Run("/func save /ver 6.00e /file \"" + file_ + "\"");
  ASSERT_TRUE(Exists(file_));
  installation_.SetString(keyE + "\\System", "Name", "changed");
  installation_.SetDword(keyE + "\\General\\Deep", "Count", 99);
  Run("/func restore /ver 6.00e /file \"" + file_ + "\" /restore r");
  std::string value;
  ASSERT_TRUE(Installation::GetString(keyE + "\\System", "Name", value));
  EXPECT_EQ(value, "saved");
  std::uint32_t type = 0;
  std::string bytes;
  ASSERT_TRUE(Installation::GetValue(keyE + "\\General\\Deep", "Count", type, bytes));
  EXPECT_EQ(bytes, std::string("\x07\0\0\0", 4));
  EXPECT_FALSE(Installation::KeyExists(keyE + "\\6.00")) << "the version key is no record of its own";

  // A file of the earlier form.
  EnvironmentFixture fixture;
  RegistrySection registry;
  registry.appKeyPath = keyE;
  registry.keys = {{"", {}}, {"\\6.00", {}}, {"\\6.00\\System", {{"Name", REG_SZ, {'o', 'l', 'd', 0}}}}};
  fixture.registry = registry;
  WriteEnvironmentFixture(file_, fixture);
  Run("/func restore /ver 6.00e /file \"" + file_ + "\" /restore r");
  ASSERT_TRUE(Installation::GetString(keyE + "\\System", "Name", value));
  EXPECT_EQ(value, "old");
  EXPECT_NE(Log().find("ﾚｼﾞｽﾄﾘ設定 " + keyE + "\\System\\Name"), std::string::npos) << Log();
}

TEST_F(RestoreTest, WithoutKindsNothingIsSetAndTheLogHasItsHeader) {
  installation_.SetString(kVersionKey + "\\System", "Name", "saved");
  Run("/func save /file \"" + file_ + "\"");
  installation_.SetString(kVersionKey + "\\System", "Name", "changed");
  Run("/func restore /file \"" + file_ + "\"");
  std::string value;
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Name", value));
  EXPECT_EQ(value, "changed");
  EXPECT_EQ(Log(), "HEADER,Software\\VEVUDAZ\\PLANOX_T\\6.00\r\n");
}

TEST_F(RestoreTest, HostilePathsAreRefusedAndTheSetGoesOn) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  const std::vector<std::string> hostile = {
      "..\\escaped.dat", "Data\\..\\..\\escaped.dat", "\\rooted.dat", "C:\\drive.dat", "C:drive.dat",
      "Data\\a.dat:stream", "\\\\server\\share\\x.dat", "\\\\?\\C:\\x.dat", "\\\\.\\x.dat", "Data\\\\empty.dat",
      "Data\\CON", "Data\\nul.txt", "Data\\com1.dat", "Data\\CONIN$", "Data\\dot.", "Data\\space ",
      std::string("Data\\ctl\x01.dat"), "Data\\a<b.dat", "Data\\a|b.dat", "Data\\a?.dat", "Data\\a*.dat",
      // Bytes that are no text: the log must name them whole, as \xNN.
      std::string("Data\\nul\0after.dat", 18), "Data\\lead\x83",
      // Too long for the file system: a 300-byte name, a 5,000-byte path.
      "Data\\" + std::string(300, 'n') + ".dat", [] {
        std::string deep = "Data\\";
        for (int i = 0; i < 49; ++i) deep += std::string(100, 'd') + "\\";
        return deep + "x.dat";
      }(),
  };
  for (const auto& path : hostile) fixture.files.push_back({path, 5, 1300000000, {'x'}});
  fixture.files.push_back({"Data\\good.dat", 5, 1300000000, {'o', 'k'}});
  WriteEnvironmentFixture(file_, fixture);

  Run("/func restore /file \"" + file_ + "\" /restore i");
  EXPECT_EQ(ReadAll(installation_.UserDocumentFolder() + "Data\\good.dat"), "ok");
  EXPECT_FALSE(Exists(installation_.UserDocumentFolder() + "escaped.dat"));
  EXPECT_FALSE(Exists(installation_.TestFolder() + "escaped.dat"));
  const std::string log = Log();
  // One refusal line for each.
  std::size_t refused = 0;
  for (std::size_t at = log.find("不正なﾊﾟｽのため設定しません"); at != std::string::npos;
       at = log.find("不正なﾊﾟｽのため設定しません", at + 1))
    ++refused;
  EXPECT_EQ(refused, hostile.size()) << log;
  for (const char* escaped : {"Data\\ctl\\x01.dat", "Data\\nul\\x00after.dat", "Data\\lead\\x83\r\n"})
    EXPECT_NE(log.find(escaped), std::string::npos) << escaped;
  EXPECT_NE(log.find(installation_.UserDocumentFolder() + "Data\\good.dat"), std::string::npos);
}

TEST_F(RestoreTest, FirstEntryOfATargetWinsAndUnselectedEntriesAreSkipped) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  fixture.files = {
      {"Data\\twice.dat", 5, 1300000000, {'1'}},
      {"Data\\TWICE.dat", 5, 1300000000, {'2'}},
      {"Other\\skipped.txt", 5, 1300000000, {'s'}},  // no file item of the definition names it
  };
  WriteEnvironmentFixture(file_, fixture);
  Run("/func restore /file \"" + file_ + "\" /restore i");
  EXPECT_EQ(ReadAll(installation_.UserDocumentFolder() + "Data\\twice.dat"), "1");
  EXPECT_FALSE(Exists(installation_.UserDocumentFolder() + "Other\\skipped.txt"));
}

// Where the fields of a file data section lie in a file, for damaging them one by one.
struct FileDataLayout {
  std::size_t sectionSizeField = 0;  // the section table entry's size
  struct Block {
    std::size_t plainLength, storedLength, storedEnd;
  };
  struct Entry {
    std::size_t pathLength, blockCount;
    std::vector<Block> blocks;
  };
  std::vector<Entry> entries;
};

std::uint32_t U32At(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

FileDataLayout LayoutOf(const std::string& bytes) {
  FileDataLayout layout;
  const std::uint32_t count = U32At(bytes, 64);
  std::size_t at = 0, end = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 68 + 12 * i;
    if (U32At(bytes, entry) != 4) continue;
    layout.sectionSizeField = entry + 8;
    at = 68 + 12 * count + U32At(bytes, entry + 4);
    end = at + U32At(bytes, entry + 8);
  }
  while (at < end) {
    FileDataLayout::Entry e;
    e.pathLength = at;
    at += 1 + static_cast<unsigned char>(bytes[at]) + 1 + 8;  // short paths only
    e.blockCount = at;
    const std::uint32_t blocks = U32At(bytes, at);
    at += 4;
    for (std::uint32_t k = 0; k < blocks; ++k) {
      FileDataLayout::Block b{at, at + 4, 0};
      at += 8 + U32At(bytes, at + 4);
      b.storedEnd = at;
      e.blocks.push_back(b);
    }
    layout.entries.push_back(e);
  }
  return layout;
}

// Damaged environment files of every kind are refused before anything changes: exit code 6, no
// message, each destination keeps its old content and no staged copy is left.
TEST_F(RestoreTest, DamagedFileDataLeavesEveryDestinationWhollyOldOrWhollyNew) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  const std::string data = installation_.UserDocumentFolder();
  // The work folder does not exist yet: a refused set must not leave it made.
  const std::string work = installation_.TestFolder() + "Work\\";
  installation_.SetString(kVersionKey + "\\EQUIPMENT\\BASE", "System Work Path", work);
  fixture.files.push_back({"w.dat", 0, 1300000000, {'w'}});
  for (std::uint32_t i = 0; i < 3; ++i)
    fixture.files.push_back({"Data\\f" + std::to_string(i) + ".dat", 5, 1300000000, RandomBytes(2500, 10 + i)});
  WriteEnvironmentFixture(file_, fixture);
  const std::string sound = ReadAll(file_);
  const FileDataLayout layout = LayoutOf(sound);
  ASSERT_EQ(layout.entries.size(), 4u);
  ASSERT_EQ(layout.entries[2].blocks.size(), 3u);

  auto add = [](std::string bytes, std::size_t at, int delta) {
    std::uint32_t v = U32At(bytes, at) + delta;
    std::memcpy(bytes.data() + at, &v, 4);
    return bytes;
  };
  const auto& middle = layout.entries[2];
  const auto& last = layout.entries[3];
  std::string pathLonger = sound, badChecksum = sound;
  pathLonger[middle.pathLength] = static_cast<char>(pathLonger[middle.pathLength] + 1);
  badChecksum[middle.blocks[1].storedEnd - 1] ^= 0x01;  // the block's Adler-32
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"cut by one byte", sound.substr(0, sound.size() - 1)},
      {"cut inside the last entry", sound.substr(0, last.blocks[1].storedLength)},
      {"block count lowered by one", add(sound, middle.blockCount, -1)},
      {"block count raised by one", add(sound, middle.blockCount, +1)},
      {"last entry's block count lowered by one", add(sound, last.blockCount, -1)},
      {"plain length lowered by one", add(sound, middle.blocks[0].plainLength, -1)},
      {"plain length raised by one", add(sound, middle.blocks[2].plainLength, +1)},
      {"stored length lowered by one", add(sound, middle.blocks[1].storedLength, -1)},
      {"stored length raised by one", add(sound, middle.blocks[1].storedLength, +1)},
      {"section size lowered by one", add(sound, layout.sectionSizeField, -1)},
      {"section size raised by one", add(sound, layout.sectionSizeField, +1)},
      {"path length raised by one", pathLonger},
      {"bad checksum", badChecksum},
  };
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    for (std::uint32_t i = 0; i < 3; ++i)
      Installation::WriteFile(data, "Data\\f" + std::to_string(i) + ".dat", "old " + std::to_string(i));
    {
      std::ofstream out(std::filesystem::path(win::Wide(file_)), std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    e2e::Process tavora =
        e2e::Process::Start(installation_.ProgramPath(), "/func restore /file \"" + file_ + "\" /restore i");
    std::optional<DWORD> code;
    for (int tries = 0; tries < 100 && !(code = tavora.WaitForExit(e2e::Duration(200))); ++tries) {
      if (auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守", e2e::Duration(200))) {
        ADD_FAILURE() << "a message: " << box->Text();
        box->Press(IDOK);
      }
    }
    ASSERT_TRUE(code) << "the set did not end";
    EXPECT_EQ(*code, 6u);
    EXPECT_FALSE(Exists(work)) << "the work folder was made";
    EXPECT_FALSE(Exists(installation_.UserLocalAppDataFolder() + "Undo")) << "a snapshot was taken";
    for (std::uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(ReadAll(data + "Data\\f" + std::to_string(i) + ".dat"), "old " + std::to_string(i)) << "f" << i;
    std::size_t staged = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(win::Wide(data + "Data"))))
      if (e.path().filename().wstring().find(L"-_-") != std::wstring::npos) ++staged;
    EXPECT_EQ(staged, 0u) << "staged copies left beside the destinations";
  }
}

// The log's texts without their time stamps ("YYYY/MM/DD hh:mm:ss,"), the header line as it is.
std::vector<std::string> LogTexts(const std::string& log) {
  std::vector<std::string> texts;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find("\r\n", at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    texts.push_back(texts.empty() ? line : line.substr(std::min<std::size_t>(line.size(), 20)));
    at = end + 2;
  }
  return texts;
}

// The log names every file put in place, in the order of the file data, however many there are.
// When an entry in the middle cannot be staged (a file stands where its folder should be), the
// run is refused before anything changes: the log holds the failure alone, and no file moves.
TEST_F(RestoreTest, TheLogHoldsEveryLineOfASetAndOfOneThatFailsHalfWay) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  const std::string data = installation_.UserDocumentFolder();
  std::vector<std::string> expected = {"HEADER," + kVersionKey};
  for (int i = 0; i < 1200; ++i) {  // lines enough to fill the log's buffer twice
    std::string name = std::to_string(10000 + i);
    name = "Data\\file" + name.substr(1) + ".dat";
    const std::string content = "content of " + name;
    fixture.files.push_back({name, 5, 1300000000, std::vector<std::uint8_t>(content.begin(), content.end())});
    expected.push_back(data + name);
  }
  WriteEnvironmentFixture(file_, fixture);
  Run("/func restore /file \"" + file_ + "\" /restore i");
  EXPECT_EQ(LogTexts(Log()), expected);
  EXPECT_EQ(ReadAll(data + "Data\\file1199.dat"), "content of Data\\file1199.dat");

  fixture.files[600].path = "Std\\blocked.tpl";
  fixture.files[600].folderType = 4;
  WriteEnvironmentFixture(file_, fixture);
  Installation::WriteFile(installation_.CommonDocumentFolder(), "Std", "a file where a folder should be");
  Installation::WriteFile(data, "Data\\file0000.dat", "changed since");
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func restore /file \"" + file_ + "\" /restore i");
  auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "環境情報（ファイルデータ）の設定中にエラーが発生しました。\n処理を中止します。");
  box->Press(IDOK);
  EXPECT_EQ(tavora.WaitForExit(), std::optional<DWORD>(7));
  const std::vector<std::string> texts = LogTexts(Log());
  ASSERT_EQ(texts.size(), 2u) << Log();
  EXPECT_EQ(texts[0], expected[0]);
  EXPECT_EQ(texts[1].rfind("ﾃﾞｨﾚｸﾄﾘ作成ｴﾗｰ ", 0), 0u) << texts[1];
  EXPECT_EQ(ReadAll(data + "Data\\file0000.dat"), "changed since");
  std::size_t staged = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(win::Wide(data + "Data"))))
    if (e.path().filename().wstring().find(L"-_-") != std::wstring::npos) ++staged;
  EXPECT_EQ(staged, 0u) << "staged copies left beside the destinations";
}

// A destination that is a folder is found while the set prepares: the run is refused with
// nothing changed. A file held open without sharing is found only when the staged files are put
// in place: it keeps its old content, the others are set, and the message and the log name it.
TEST_F(RestoreTest, FilesThatCannotBePutInPlaceAreLoggedWithTheReason) {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  fixture.files = {{"Data\\folder.dat", 5, 1300000000, {'f'}},
                   {"Data\\held.dat", 5, 1300000000, {'h'}},
                   {"Data\\good.dat", 5, 1300000000, {'g'}}};
  WriteEnvironmentFixture(file_, fixture);
  const std::string data = installation_.UserDocumentFolder();
  Installation::WriteFile(data, "Data\\folder.dat\\inside.txt", "stays");
  const std::string held = Installation::WriteFile(data, "Data\\held.dat", "old");
  // Held open by another program that lets it be read (so the undo snapshot can hold it) but not
  // replaced.
  win::FileHandle lock(CreateFileW(win::Wide(held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  auto failingSet = [&](const std::string& expected) {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func restore /file \"" + file_ + "\" /restore i");
    auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
    EXPECT_TRUE(box);
    std::string text;
    if (box) {
      text = box->Text();
      EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
      box->Press(IDOK);
    }
    EXPECT_EQ(tavora.WaitForExit(), std::optional<DWORD>(7));
    return text;
  };
  const std::string failure = "環境情報（ファイルデータ）の設定中にエラーが発生しました。\n処理を中止します。";
  EXPECT_EQ(failingSet(failure), failure);
  EXPECT_EQ(ReadAll(data + "Data\\folder.dat\\inside.txt"), "stays");
  EXPECT_EQ(ReadAll(held), "old");
  EXPECT_FALSE(Exists(data + "Data\\good.dat")) << "nothing is set when the run is refused";
  std::string log = Log();
  EXPECT_NE(log.find("ﾌｧｲﾙ設定ｴﾗｰ " + data + "Data\\folder.dat m_cause=5[ファイル アクセス禁止]"), std::string::npos) << log;

  fixture.files.erase(fixture.files.begin());
  WriteEnvironmentFixture(file_, fixture);
  const std::string message = failingSet(failure);
  EXPECT_NE(message.find(held), std::string::npos) << message;
  EXPECT_EQ(message.find(data + "Data\\good.dat"), std::string::npos) << message;
  lock.Reset();
  EXPECT_EQ(ReadAll(held), "old");
  EXPECT_EQ(ReadAll(data + "Data\\good.dat"), "g");
  log = Log();
  EXPECT_NE(log.find("ﾌｧｲﾙ設定ｴﾗｰ " + held + " m_cause="), std::string::npos) << log;
  EXPECT_NE(log.find("," + data + "Data\\good.dat\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("," + held + "\r\n"), std::string::npos) << "a file not put in place is not listed as set:\n" << log;
}

// What a killed save or set left (a save's staging copy, the all-user file's backup, the set's
// temporary file and a copy waiting beside its destination) is cleaned up by the next run,
// which finds it in the record kept in the temporary folder. A path in the record that is no
// name this program stages is never touched.
TEST_F(RestoreTest, TheNextRunCleansUpWhatAKilledRunLeft) {
  const std::string data = installation_.UserDocumentFolder();
  const std::string backupMark = ".( -_- \xD2 )";
  const std::string staleBackup = Installation::WriteFile(data, "Data\\a.dat" + backupMark, "half a set");
  const std::string staleSaving = Installation::WriteFile(installation_.TestFolder(), "old.mnt.saving1", "half a save");
  const std::string staleTemp = Installation::WriteFile(installation_.TempFolder(), "TavoraCnv.tmp", "decoded");
  const std::string allUser = Installation::WriteFile(installation_.CommonAppDataFolder(), "AllUser.dat", "refreshed");
  const std::string allUserBackup =
      Installation::WriteFile(installation_.CommonAppDataFolder(), "AllUser.dat" + backupMark, "before the save");
  const std::string precious = Installation::WriteFile(data, "Data\\precious.dat", "the user's");
  const std::string dead = "4194300";  // no process of that id runs
  Installation::WriteFile(installation_.TempFolder(), "Tavora_staged.txt",
                          dead + "\t" + staleBackup + "\t\r\n" + dead + "\t" + staleSaving + "\t\r\n" + dead + "\t" +
                              staleTemp + "\t\r\n" + dead + "\t" + allUserBackup + "\t" + allUser + "\r\n" + dead +
                              "\t" + precious + "\t\r\n");

  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  fixture.files = {{"Data\\a.dat", 5, 1300000000, {'n', 'e', 'w'}}};
  WriteEnvironmentFixture(file_, fixture);
  Run("/func restore /file \"" + file_ + "\" /restore i");

  EXPECT_EQ(ReadAll(data + "Data\\a.dat"), "new");
  for (const std::string& path : {staleBackup, staleTemp, allUserBackup})
    EXPECT_FALSE(Exists(path)) << path;
  // A save's staging copy beside an environment file outside the product's folders: nothing the
  // record says outside them is acted on; the line is dropped and logged, the file left alone.
  EXPECT_EQ(ReadAll(staleSaving), "half a save");
  EXPECT_NE(Log().find("ｽﾃｰｼﾞﾝｸﾞ記録の行を破棄 " + dead + " " + staleSaving + " (outside the product's folders)"),
            std::string::npos)
      << Log();
  EXPECT_FALSE(Exists(data + "Data\\a.dat1" + backupMark)) << "no numbered copy beside the old one";
  EXPECT_EQ(ReadAll(allUser), "before the save");
  EXPECT_EQ(ReadAll(precious), "the user's");
  // The run's own lines are gone with what it staged; the record itself is gone too.
  EXPECT_FALSE(Exists(installation_.TempFolder() + "Tavora_staged.txt")) << ReadAll(installation_.TempFolder() + "Tavora_staged.txt");
}

// Each run decodes into temporary files of its own: one that another run holds open is no
// concern of this one's.
TEST_F(RestoreTest, TemporaryFilesAreTheRunsOwn) {
  EnvironmentFixture fixture;
  fixture.versionCode = "1.00";  // an old file: its entries go through the temporary file
  fixture.layout = FileEntryLayout::WithoutFolderType;
  fixture.registry = SampleRegistry();
  fixture.files = {{"a.dat", 0, 1300000000, {'a'}}};
  WriteEnvironmentFixture(file_, fixture);
  const std::string temp = Installation::WriteFile(installation_.TempFolder(), "TavoraCnv.tmp", "another run's");
  win::FileHandle lock(CreateFileW(win::Wide(temp).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  Run("/func restore /file \"" + file_ + "\" /restore i");
  lock.Reset();
  EXPECT_EQ(ReadAll(temp), "another run's");
  const std::string log = Log();
  EXPECT_EQ(log.find("Tmpﾌｧｲﾙ"), std::string::npos) << log;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(win::Wide(installation_.TempFolder()))))
    EXPECT_TRUE(e.path().filename() == L"TavoraCnv.tmp" || e.path().filename().wstring().find(L"TavoraCnv") != 0)
        << "left behind: " << e.path().string();
}

// Files of the older standard line ("PLXSTD"): set through the conversion table of the program
// folder, and refused with nothing changed when there is none.
class StandardLineRestoreTest : public RestoreTest {
 protected:
  StandardLineRestoreTest() {
    installation_.SetString(kVersionKey + "\\System", "Mode", "current");
    WriteEnvironmentFixture(file_, StandardLineFixture());
  }
  void WriteTable() { Installation::WriteFile(installation_.ProgramFolder(), "BaseTable.mtt", StandardLineTable()); }
  void ExpectSetThroughTheTable() {
    std::string value;
    ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Old Secret File Name", value));
    EXPECT_EQ(value, "old.PWD");
    ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System\\Colors", "背景", value));
    EXPECT_EQ(value, "黒ソ");
    EXPECT_FALSE(Installation::KeyExists(kVersionKey + "\\Std System")) << "nothing under the older names";
    EXPECT_FALSE(Installation::GetString(kVersionKey + "\\System", "Obsolete", value));
    const auto drawing = TextLikeBytes(3000);
    EXPECT_TRUE(ReadAll(installation_.CommonDocumentFolder() + "Std\\drawing.tpl") ==
                std::string(drawing.begin(), drawing.end()));
    // The saved table beside the others, and its name where the product looks for it.
    const std::string saved = ReadAll(installation_.TableFolder() + "envtavora.CPT");
    EXPECT_NE(saved.find("source\t2.10\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("key\t\\Std System\t\\System\t"), std::string::npos) << saved;
    ASSERT_TRUE(Installation::GetString("Software\\VEVUDAZ\\PLANOX Equipment\\1", "Conversion Table", value));
    EXPECT_EQ(value, "envtavora.CPT");
    const std::string log = Log();
    EXPECT_EQ(log.rfind("HEADER,Software\\VEVUDAZ\\PLANOX_T\\6.00\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("ﾚｼﾞｽﾄﾘ設定 " + kVersionKey + "\\System\\Old Secret File Name"), std::string::npos) << log;
    EXPECT_NE(log.find(installation_.CommonDocumentFolder() + "Std\\drawing.tpl"), std::string::npos) << log;
  }
};

TEST_F(StandardLineRestoreTest, WithoutTheConversionTableNothingIsChanged) {
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func restore /file \"" + file_ + "\" /restore ri");
  auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "変換テーブルが見つかりません。\n終了します。");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::stop);
  box->Press(IDOK);
  ASSERT_TRUE(tavora.WaitForExit());
  std::string value;
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Mode", value));
  EXPECT_EQ(value, "current");
  EXPECT_FALSE(Installation::GetString(kVersionKey + "\\System", "Old Secret File Name", value));
  EXPECT_FALSE(Exists(installation_.CommonDocumentFolder() + "Std\\drawing.tpl"));
  EXPECT_FALSE(Installation::KeyExists("Software\\VEVUDAZ\\PLANOX Equipment"));
}

// A table that is there but unsound is named with its first problem, and nothing changes.
TEST_F(StandardLineRestoreTest, AnUnsoundTableIsNamedWithItsLine) {
  const std::string table = StandardLineTable() + "rename\t\\Std System\t\\System\r\n";
  Installation::WriteFile(installation_.ProgramFolder(), "BaseTable.mtt", table);
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func restore /file \"" + file_ + "\" /restore ri");
  auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
  ASSERT_TRUE(box);
  const auto line = std::count(table.begin(), table.end(), '\n');
  EXPECT_EQ(box->Text(), "変換テーブルに誤りがあります。\n" + installation_.ProgramFolder() + "BaseTable.mtt\n" +
                             std::to_string(line) + "行目: unknown record \"rename\"\n終了します。");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::stop);
  box->Press(IDOK);
  ASSERT_TRUE(tavora.WaitForExit());
  std::string value;
  ASSERT_TRUE(Installation::GetString(kVersionKey + "\\System", "Mode", value));
  EXPECT_EQ(value, "current");
  EXPECT_FALSE(Exists(installation_.CommonDocumentFolder() + "Std\\drawing.tpl"));
}

TEST_F(StandardLineRestoreTest, FromTheCommandLineThroughTheTable) {
  WriteTable();
  Run("/func restore /file \"" + file_ + "\" /restore ri");
  ExpectSetThroughTheTable();
}

TEST_F(StandardLineRestoreTest, TheSetFromFilePageAcceptsTheFile) {
  WriteTable();
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func restore /restore ri");
  HWND handle = e2e::WaitForWindow(tavora, {"#32770", "PLANOX 2014 環境保守 - 設定"});
  ASSERT_TRUE(handle);
  e2e::PropertySheetWindow sheet(handle);
  ASSERT_TRUE(e2e::WaitUntil([&] { return sheet.Buttons() == e2e::WizardButtons{.finish = true, .cancel = true}; }));
  ASSERT_TRUE(e2e::SetEditText(sheet.CurrentPage(), 1027, file_));
  EXPECT_FALSE(e2e::TakeScreenshot(handle, e2e::CurrentTestName() + ".file_typed").empty());
  ASSERT_TRUE(sheet.Finish());
  ASSERT_TRUE(tavora.WaitForExit());
  ExpectSetThroughTheTable();
}

}  // namespace
