// The registry restore against the real registry: what it writes, what it leaves, and the
// force handlers it consults.
#include "productlibs/registry_restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/binary_file.h"
#include "fixtures/registry_denial.h"
#include "fixtures/temp_dir.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/protected_values/force_handlers.h"
#include "operations/save/save_registry_data_win.h"
#include "operations/set/restore_registry_data_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/force_context_win.h"
#include "productlibs/log_file.h"
#include "win/registry.h"

namespace {

const std::string kVersionKey = "Software\\VEVUDAZ\\PLANOX_T\\6.00";
const std::string kSystemKey = kVersionKey + "\\System";

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<std::uint8_t> Sz(const std::string& s) {
  auto b = Bytes(s);
  b.push_back(0);
  return b;
}

// Values of every type, CP932 text and a subkey tree below \System; \General beside it.
std::vector<RestoreKeyRecord> Section() {
  return {
      {"", {{"Top", REG_SZ, Sz("top")}}},
      {"\\System",
       {{"名前ソ", REG_SZ, Sz("値ソ表")},
        {"Count", REG_DWORD, {1, 2, 3, 4}},
        {"Blob", REG_BINARY, {0, 0x5C, 0xFF}},
        {"Paths", REG_MULTI_SZ, Bytes(std::string("a\0ソ\0\0", 7))},
        {"Expand", REG_EXPAND_SZ, Sz("%TEMP%\\x")},
        {"Admin String", REG_SZ, Sz("filepass")},
        {"Randam ID", REG_SZ, Sz("file-id")}}},
      {"\\System\\Colors", {{"Back", REG_DWORD, {9, 0, 0, 0}}}},
      {"\\System\\Colors\\Deep\\Deeper", {{"Fore", REG_SZ, Sz("red")}}},
      {"\\General", {{"Frame Name", REG_SZ, Sz("file.FRM")}}},
  };
}

class RegistryRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\VEVUDAZ");
    ClearForceHandlers();
    RegisterForceHandlers();
    g_manage.commandLine = true;  // the password handler writes without asking
  }
  void TearDown() override {
    win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\VEVUDAZ");
    g_manage.commandLine = false;
  }
  static std::optional<win::RegistryValue> Read(const std::string& key, const std::string& name) {
    win::RegistryKey k = win::RegistryKey::Open(HKEY_CURRENT_USER, key);
    return k ? k.Value(name) : std::nullopt;
  }
  std::string LogText() {
    log.Close();
    std::ifstream in(logPath, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  TempDir dir;
  std::string logPath = dir.File("log.csv");
  TavoraLogFile log;
};

TEST_F(RegistryRestoreTest, WholeGroupWritesEveryTypeAndCreatesKeysButDeletesNothing) {
  ASSERT_TRUE(log.Create(logPath));
  ASSERT_TRUE(win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey).SetString("Local Only", "stays"));
  ASSERT_TRUE(win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey).SetString("名前ソ", "old"));

  const auto section = Section();
  ASSERT_EQ(RestoreRegistryRecords(kSystemKey, section, {}, 2, 0, &log), 1);

  for (const auto& [path, keyPath] : {std::pair{"\\System", kSystemKey}, std::pair{"\\System\\Colors", kSystemKey + "\\Colors"},
                                      std::pair{"\\System\\Colors\\Deep\\Deeper", kSystemKey + "\\Colors\\Deep\\Deeper"}}) {
    for (const auto& record : section)
      if (record.path == path)
        for (const auto& value : record.values) {
          auto stored = Read(keyPath, value.name);
          ASSERT_TRUE(stored) << value.name;
          EXPECT_EQ(stored->type, value.type) << value.name;
          EXPECT_EQ(stored->data, value.data) << value.name;
        }
  }
  EXPECT_EQ(Read(kSystemKey, "Local Only")->data, Sz("stays"));
  EXPECT_FALSE(Read(kVersionKey, "Top")) << "outside the group";
  EXPECT_FALSE(Read(kVersionKey + "\\General", "Frame Name")) << "another group";

  const std::string text = LogText();
  EXPECT_NE(text.find(",ﾚｼﾞｽﾄﾘ設定 " + kSystemKey + "\\名前ソ\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(",ﾚｼﾞｽﾄﾘ設定 " + kSystemKey + "\\Colors\\Deep\\Deeper\\Fore\r\n"), std::string::npos);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 9u) << "one line per value set";
}

TEST_F(RegistryRestoreTest, ListedItemsOnlyAndNothingForAnEmptyListOfForcedItemsElsewhere) {
  const auto section = Section();
  std::vector<BFL_TAVORA_ForceOperate> items = {{"\\System\\Colors\\", 0, nullptr}, {"\\System\\Count", 0, nullptr}};
  ASSERT_EQ(RestoreRegistryRecords(kSystemKey, section, items, 1, 1, nullptr), 1);
  EXPECT_TRUE(Read(kSystemKey, "Count"));
  EXPECT_TRUE(Read(kSystemKey + "\\Colors", "Back"));
  EXPECT_TRUE(Read(kSystemKey + "\\Colors\\Deep\\Deeper", "Fore"));
  EXPECT_FALSE(Read(kSystemKey, "Blob"));

  ASSERT_EQ(RestoreRegistryRecords(kVersionKey + "\\General", section, {}, 1, 2, nullptr), 1);
  EXPECT_FALSE(Read(kVersionKey + "\\General", "Frame Name"));
  ASSERT_EQ(RestoreRegistryRecords(kVersionKey + "\\General", section, {}, 1, 1, nullptr), 1);
  EXPECT_TRUE(Read(kVersionKey + "\\General", "Frame Name"));
}

TEST_F(RegistryRestoreTest, ExistingIdentifierKeptEvenWhenTheWholeGroupIsSet) {
  ASSERT_TRUE(log.Create(logPath));
  ASSERT_TRUE(win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey).SetString("Randam ID", "machine-id"));
  ASSERT_EQ(RestoreRegistryRecords(kSystemKey, Section(), {}, 2, 0, &log), 1);
  EXPECT_EQ(Read(kSystemKey, "Randam ID")->data, Sz("machine-id"));
  EXPECT_EQ(Read(kSystemKey, "Admin String")->data, Sz("filepass"));
  EXPECT_NE(LogText().find(",ﾚｼﾞｽﾄﾘ保持 " + kSystemKey + "\\Randam ID\r\n"), std::string::npos);

  // Absent before: written from the file.
  win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\VEVUDAZ");
  ASSERT_EQ(RestoreRegistryRecords(kSystemKey, Section(), {}, 2, 0, nullptr), 1);
  EXPECT_EQ(Read(kSystemKey, "Randam ID")->data, Sz("file-id"));
}

// A handler that records what it was given and answers as told.
struct Seen {
  int calls = 0;
  std::string name, fileValue, current;
  DWORD type = 0;
  std::int32_t answer = 0;
} g_seen;

std::int32_t RecordingHandler(const BFL_TAVORA_ForceContext* context) {
  ++g_seen.calls;
  g_seen.name = context->valueName;
  g_seen.fileValue = context->fileValue;
  g_seen.type = context->type;
  // The key handle is open for reading the current value.
  wchar_t buffer[64] = {};
  DWORD size = sizeof buffer;
  if (RegQueryValueExW(context->key, L"Admin String", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS)
    g_seen.current = "read";
  return g_seen.answer;
}

TEST_F(RegistryRestoreTest, HandlerOfAListedItemOrOfTheTableDecides) {
  ASSERT_TRUE(win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey).SetString("Admin String", "mine"));
  ClearForceHandlers();
  RegisterForceHandler("\\System\\Admin String", RecordingHandler);
  for (bool listed : {true, false}) {
    g_seen = {};
    std::vector<BFL_TAVORA_ForceOperate> items;
    if (listed) items = {{"\\System\\Admin String", 1, RecordingHandler}};
    ASSERT_EQ(RestoreRegistryRecords(kSystemKey, Section(), items, listed ? 0 : 2, listed ? 2 : 0, nullptr), 1);
    EXPECT_EQ(g_seen.calls, 1) << listed;
    EXPECT_EQ(g_seen.name, "Admin String");
    EXPECT_EQ(g_seen.fileValue, "filepass");
    EXPECT_EQ(g_seen.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(g_seen.current, "read");
    EXPECT_EQ(Read(kSystemKey, "Admin String")->data, Sz("mine")) << "kept on a zero answer";
  }
  g_seen = {};
  g_seen.answer = 1;
  ASSERT_EQ(RestoreRegistryRecords(kSystemKey, Section(), {}, 2, 0, nullptr), 1);
  EXPECT_EQ(Read(kSystemKey, "Admin String")->data, Sz("filepass"));
}

TEST_F(RegistryRestoreTest, AKeyThatCannotBeCreatedFailsAndTheRestGoesOn) {
  ASSERT_TRUE(log.Create(logPath));
  const std::string tooLong(300, 'k');  // key names end at 255 characters
  std::vector<RestoreKeyRecord> section = {{"\\System\\" + tooLong, {{"v", REG_SZ, Sz("x")}}},
                                           {"\\System", {{"Good", REG_SZ, Sz("y")}}}};
  EXPECT_EQ(RestoreRegistryRecords(kSystemKey, section, {}, 2, 0, &log), 0);
  EXPECT_TRUE(Read(kSystemKey, "Good"));
  EXPECT_NE(LogText().find(",ﾚｼﾞｽﾄﾘ設定ｴﾗｰ " + kSystemKey + "\\" + tooLong + "\\v\r\n"), std::string::npos);
}

// "Default Directories" never takes the file's value, whatever else happens in the System group:
// a value there keeps its type and bytes (an empty string stays one, a value of another type
// stays as it was), and one that is absent stays absent, even when another value of the group
// cannot be written and the group fails.
TEST_F(RegistryRestoreTest, DefaultDirectoriesKeepsItsTypeAndBytesWhateverTheGroupDoes) {
  const std::string tooLong(300, 'k');  // key names end at 255 characters
  const std::vector<RestoreKeyRecord> section = {
      {"\\System", {{"Default Directories", REG_SZ, Sz("C:\\evil")}, {"Name", REG_SZ, Sz("file")}}},
      {"\\System\\" + tooLong, {{"v", REG_SZ, Sz("x")}}}};
  const struct {
    const char* what;
    std::optional<win::RegistryValue> before;
  } cases[] = {
      {"a string", win::RegistryValue{"Default Directories", REG_SZ, Sz("C:\\keep")}},
      {"an empty string", win::RegistryValue{"Default Directories", REG_SZ, Sz("")}},
      {"a number", win::RegistryValue{"Default Directories", REG_DWORD, {7, 0, 0, 0}}},
      {"absent", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::DeleteKeyTree(HKEY_CURRENT_USER, kVersionKey);
    win::RegistryKey key = win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey);
    if (c.before) {
      ASSERT_TRUE(key.SetValue(*c.before));
    }
    TavoraManage manage;
    manage.version = {"6.00", kVersionKey, 0};
    manage.registrySelections[0] = kRegistryWhole;
    ASSERT_TRUE(log.Create(logPath));
    EXPECT_FALSE(RestoreSystemGroup(manage, section, &log));
    const std::optional<win::RegistryValue> after = Read(kSystemKey, "Default Directories");
    ASSERT_EQ(after.has_value(), c.before.has_value());
    if (after) {
      EXPECT_EQ(after->type, c.before->type);
      EXPECT_EQ(after->data, c.before->data);
    }
    EXPECT_EQ(Read(kSystemKey, "Name")->data, Sz("file"));
    EXPECT_NE(LogText().find(",ﾚｼﾞｽﾄﾘ保持 " + kSystemKey + "\\Default Directories\r\n"), std::string::npos);
  }
}

// A value that names a file is written by the step that puts the file in place, never from the
// registry data: "Frame Name" and "Secret File Name" stay as they were.
TEST_F(RegistryRestoreTest, NamesOfFilesAreNeverTakenFromTheRegistryData) {
  TavoraManage manage;
  manage.version = {"6.00", kVersionKey, 0};
  manage.registrySelections[0] = kRegistryWhole;
  ASSERT_TRUE(manage.RegSetString("MINE.FRM", kVersionKey + "\\General", "Frame Name"));
  const std::vector<RestoreKeyRecord> section = {
      {"\\System", {{"Secret File Name", REG_SZ, Sz("THEIRS.PWD")}}},
      {"\\General", {{"Frame Name", REG_SZ, Sz("THEIRS.FRM")}, {"Other", REG_SZ, Sz("o")}}}};
  EXPECT_TRUE(RestoreSystemGroup(manage, section, nullptr));
  EXPECT_TRUE(RestoreRegistryGroup(manage, "General", section, nullptr));
  EXPECT_EQ(Read(kVersionKey + "\\General", "Frame Name")->data, Sz("MINE.FRM"));
  EXPECT_FALSE(Read(kSystemKey, "Secret File Name"));
  EXPECT_EQ(Read(kVersionKey + "\\General", "Other")->data, Sz("o"));
}

// Writes the version key tree into an environment file the way a save does.
void SaveRegistry(const std::string& path) {
  TavoraManage saver;
  saver.version = {"6.00", kVersionKey, 0};
  BinaryFile file;
  ASSERT_TRUE(file.Open(path, BinaryFile::Mode::Create));
  ASSERT_TRUE(file.Seek(EnvironmentHeader::HeaderSize(1)));
  std::vector<std::string> leftOut;
  const std::int64_t size = SaveRegistryData(saver, file, leftOut);
  ASSERT_GT(size, 0);
  EnvironmentHeader header;
  header.head = MakeEnvironmentHead("6.00");
  header.sections.push_back({static_cast<std::uint32_t>(SectionKind::RegistryData), 0, static_cast<std::uint32_t>(size)});
  const auto bytes = header.Encode();
  ASSERT_TRUE(file.Seek(0) && file.Write(bytes.data(), bytes.size()) && file.Close());
}

TEST_F(RegistryRestoreTest, SaveChangeSetBringsTheGroupBack) {
  {
    win::RegistryKey system = win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey);
    ASSERT_TRUE(system.SetString("名前ソ", "値ソ表"));
    ASSERT_TRUE(system.SetDword("Count", 7));
    ASSERT_TRUE(system.SetMultiString("Paths", {"a", "ソ"}));
    ASSERT_TRUE(system.SetValue({"Blob", REG_BINARY, {0, 0x5C, 0xFF}}));
    ASSERT_TRUE(win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey + "\\Colors\\Deep").SetString("Fore", "赤"));
    ASSERT_TRUE(win::RegistryKey::Create(HKEY_CURRENT_USER, kVersionKey + "\\General").SetString("Frame Name", "a.FRM"));
  }
  const std::string path = dir.File("saved.mnt");
  SaveRegistry(path);

  // Change: a value altered, a subtree gone, a value added, the neighbouring group altered.
  {
    win::RegistryKey system = win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey);
    ASSERT_TRUE(system.SetString("名前ソ", "changed"));
    ASSERT_TRUE(system.SetDword("Count", 1));
    ASSERT_TRUE(system.SetString("Added", "new"));
    ASSERT_TRUE(win::DeleteKeyTree(HKEY_CURRENT_USER, kSystemKey + "\\Colors"));
    ASSERT_TRUE(win::RegistryKey::Create(HKEY_CURRENT_USER, kVersionKey + "\\General").SetString("Frame Name", "b.FRM"));
  }

  ASSERT_TRUE(log.Create(logPath));
  ASSERT_EQ(bfltavoraRestoreReg(kSystemKey, path, {}, 2, 0, &log), 1);
  EXPECT_EQ(Read(kSystemKey, "名前ソ")->data, Sz("値ソ表"));
  DWORD count = 0;
  EXPECT_TRUE(win::RegistryKey::Open(HKEY_CURRENT_USER, kSystemKey).GetDword("Count", count));
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(Read(kSystemKey, "Paths")->data, Bytes(std::string("a\0ソ\0\0", 6)));
  EXPECT_EQ(Read(kSystemKey, "Blob")->data, (std::vector<std::uint8_t>{0, 0x5C, 0xFF}));
  EXPECT_EQ(Read(kSystemKey + "\\Colors\\Deep", "Fore")->data, Sz("赤"));
  EXPECT_EQ(Read(kSystemKey, "Added")->data, Sz("new")) << "nothing is deleted";
  EXPECT_EQ(Read(kVersionKey + "\\General", "Frame Name")->data, Sz("b.FRM")) << "another group";
  EXPECT_NE(LogText().find(",ﾚｼﾞｽﾄﾘ設定 " + kSystemKey + "\\Colors\\Deep\\Fore\r\n"), std::string::npos);
}

TEST_F(RegistryRestoreTest, ADamagedFileWritesNothing) {
  ASSERT_TRUE(win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey).SetString("名前ソ", "値"));
  const std::string path = dir.File("saved.mnt");
  SaveRegistry(path);
  ASSERT_TRUE(win::RegistryKey::Create(HKEY_CURRENT_USER, kSystemKey).SetString("名前ソ", "changed"));
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);

  ASSERT_TRUE(log.Create(logPath));
  EXPECT_EQ(bfltavoraRestoreReg(kSystemKey, path, {}, 2, 0, &log), 0);
  EXPECT_EQ(Read(kSystemKey, "名前ソ")->data, Sz("changed"));
  EXPECT_NE(LogText().find(",ﾚｼﾞｽﾄﾘﾃﾞｰﾀ読込みｴﾗｰ " + path + "\r\n"), std::string::npos);
}

}  // namespace
