// The inspector's extract on Windows: a .reg file that the system's "reg import" reads back into
// exactly the values a set writes, and files under CP932 names.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/environment_fixture.h"
#include "fixtures/start_process.h"
#include "fixtures/temp_dir.h"
#include "mnt_extract.h"
#include "win/handle.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The raw UTF-16 data of a value, as the registry holds it.
std::optional<std::pair<DWORD, std::vector<std::uint8_t>>> RawValue(const std::string& key, const std::string& name) {
  win::RegistryKey k = win::RegistryKey::Open(HKEY_CURRENT_USER, key);
  if (!k) return std::nullopt;
  const std::wstring wide = win::Wide(name);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(k.Get(), wide.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  std::vector<std::uint8_t> data(size);
  if (RegQueryValueExW(k.Get(), wide.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return std::nullopt;
  data.resize(size);
  return std::make_pair(type, data);
}

DWORD RunProgram(const std::wstring& commandLine) {
  PROCESS_INFORMATION process{};
  if (!fixtures::CreateProcessRetrying(nullptr, commandLine, CREATE_NO_WINDOW, nullptr, process))
    return static_cast<DWORD>(-1);
  win::KernelHandle thread(process.hThread), owner(process.hProcess);
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(process.hProcess, &code);
  return code;
}

class MntExtractWindows : public ::testing::Test {
 protected:
  void TearDown() override {
    win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\VEVUDAZ\\TavoraExtractTest");
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VEVUDAZ");  // the vendor's key, only when nothing else is left in it
  }
  TempDir dir;
};

// Every value type, set once through the set's own writer and once through "reg import" of the
// extracted .reg file: the two keys hold the same data.
TEST_F(MntExtractWindows, RegImportGivesBackWhatASetWrites) {
  const std::string imported = "Software\\VEVUDAZ\\TavoraExtractTest\\Imported\\6.00";
  const std::string set = "Software\\VEVUDAZ\\TavoraExtractTest\\Set\\6.00";
  std::vector<std::uint8_t> raw(300);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 7);
  RegistrySection registry;
  registry.appKeyPath = imported;
  registry.keys = {
      {"",
       {{"Install", REG_SZ, Bytes(std::string("C:\\Program Files\\PLANOX") + '\0')},
        {"", REG_SZ, Bytes(std::string("既定 \"値\" \\") + '\0')},
        {"Count", REG_DWORD, {7, 0, 0, 0}},
        {"Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"Short", REG_DWORD, {1, 2}},
        {"Nothing", REG_NONE, {}},
        {"Raw", REG_BINARY, raw}}},
      {"\\System",
       {{"Path", REG_EXPAND_SZ, Bytes(std::string("%APPDATA%\\ソフト\0", 17))},
        {"一覧", REG_MULTI_SZ, Bytes(std::string("赤\0青\0\0", 7))},
        {"Lines", REG_SZ, Bytes(std::string("a\r\nb\0", 5))},
        {"Two", REG_SZ, Bytes(std::string("ab\0\0", 4))},
        {"Open", REG_SZ, Bytes("abc")},
        {"Empty", REG_SZ, {}}}},
      {"\\System\\Colors\\背景", {{"黒", REG_SZ, Bytes(std::string("黒ソ\0", 5))}}},
      {"\\Empty", {}},
  };
  EnvironmentFixture fx;
  fx.registry = registry;
  const std::string file = win::Narrow((dir.path() / "env.mnt").wstring());
  WriteEnvironmentFixture(file, fx);
  const std::string out = win::Narrow((dir.path() / "out").wstring());
  std::string lines;
  ASSERT_EQ(ExtractFromMntFile({file, out, {}, false, false, true}, [&](const std::string& l) { lines += l + "\n"; }),
            kExtractAllWritten)
      << lines;

  ASSERT_EQ(RunProgram(L"reg.exe import \"" + (dir.path() / "out" / "registry.reg").wstring() + L"\""), 0u);
  for (const RegistryKeyRecord& key : registry.keys) {
    win::RegistryKey target = win::RegistryKey::Create(HKEY_CURRENT_USER, set + key.path);
    ASSERT_TRUE(target);
    for (const RegistryValueRecord& value : key.values) ASSERT_TRUE(target.SetValue({value.name, value.type, value.data}));
  }
  for (const RegistryKeyRecord& key : registry.keys) {
    win::RegistryKey k = win::RegistryKey::Open(HKEY_CURRENT_USER, imported + key.path);
    EXPECT_TRUE(k) << key.path;
    for (const RegistryValueRecord& value : key.values) {
      const auto fromReg = RawValue(imported + key.path, value.name);
      const auto fromSet = RawValue(set + key.path, value.name);
      ASSERT_TRUE(fromReg) << key.path << "\\" << value.name;
      ASSERT_TRUE(fromSet);
      EXPECT_EQ(fromReg->first, fromSet->first) << value.name;
      EXPECT_EQ(fromReg->second, fromSet->second) << value.name;
    }
  }
  std::string text;
  ASSERT_TRUE(win::RegistryKey::Open(HKEY_CURRENT_USER, imported + "\\System\\Colors\\背景").GetString("黒", text));
  EXPECT_EQ(text, "黒ソ");
}

TEST_F(MntExtractWindows, FilesKeepTheirJapaneseNamesAndTimes) {
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.files = {{"資料\\ソフト.dat", 5, 1600000000, TextLikeBytes(5000)}};
  const std::string file = win::Narrow((dir.path() / "env.mnt").wstring());
  WriteEnvironmentFixture(file, fx);
  const std::string out = win::Narrow((dir.path() / "out").wstring());
  std::string lines;
  ASSERT_EQ(ExtractFromMntFile({file, out, {"資料\\*"}, false, false, false}, [&](const std::string& l) { lines += l + "\n"; }),
            kExtractAllWritten)
      << lines;
  const fs::path written = dir.path() / "out" / "UserDocument" / win::Wide("資料") / win::Wide("ソフト.dat");
  std::ifstream in(written, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, std::string(fx.files[0].content.begin(), fx.files[0].content.end()));
  win::FileHandle handle(CreateFileW(written.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(handle);
  FILETIME modified;
  ASSERT_TRUE(GetFileTime(handle.Get(), nullptr, nullptr, &modified));
  const std::uint64_t ticks = (static_cast<std::uint64_t>(modified.dwHighDateTime) << 32) | modified.dwLowDateTime;
  EXPECT_EQ(static_cast<std::int64_t>(ticks / 10000000ULL) - 11644473600LL, 1600000000);
  EXPECT_NE(lines.find("written " + out + "\\UserDocument\\資料\\ソフト.dat\n"), std::string::npos) << lines;
}

// A folder below DIR that is a symbolic link is never followed, with or without --force.
TEST_F(MntExtractWindows, NoLinkBelowTheFolderIsFollowed) {
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.files = {{"Data\\good.dat", 5, 0, {'g'}}};
  const std::string file = win::Narrow((dir.path() / "env.mnt").wstring());
  WriteEnvironmentFixture(file, fx);
  const fs::path outside = dir.path() / "outside", out = dir.path() / "out";
  fs::create_directories(outside / "Data");
  { std::ofstream(outside / "Data" / "good.dat") << "theirs"; }
  fs::create_directories(out);
  std::error_code ec;
  fs::create_directory_symlink(outside, out / "UserDocument", ec);
  if (ec) GTEST_SKIP() << "no symbolic link can be made here: " << ec.message();
  if (!(GetFileAttributesW((out / "UserDocument").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT))
    GTEST_SKIP() << "the system shows the link as a plain folder";
  for (const bool force : {false, true}) {
    std::string lines;
    EXPECT_EQ(ExtractFromMntFile({file, win::Narrow(out.wstring()), {}, force, false, false},
                                 [&](const std::string& l) { lines += l + "\n"; }),
              kExtractIncomplete);
    EXPECT_NE(lines.find("is a link or junction, which is never followed"), std::string::npos) << lines;
    std::ifstream in(outside / "Data" / "good.dat");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "theirs");
  }
}

}  // namespace
