// Command-line saves of a product installation, checked through mntcheck's reader.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <fstream>

#include "core/binary_file.h"
#include "driver/driver.h"
#include "definition/definition_writer.h"
#include "fixtures/host_path.h"
#include "fixtures/installation.h"
#include "mnt_reader.h"
#include "productlibs/file_data_section.h"
#include "productlibs/std_head.h"
#include "resource_ids.h"
#include "win/file_time.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

using fixtures::Installation;

const std::string kCaption = "PLANOX 2014 環境保守";
const std::string kVersionKey = Installation::VersionKey("6.00");

std::string Bytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed + i / 1024) % 251);
  return s;
}

std::string FrameFile() {
  BFL_StdHead head;
  bfileSetHead(head, kFileKindFrame, 1);
  return std::string(head.bytes.begin(), head.bytes.end()) + std::string(128, '\0');
}

// The wizard's save warned of what it left out: OK on the warning, then the save's completion.
void CloseTheWarningThenTheCompletion(e2e::Process& wizard, e2e::MessageBoxWindow& warning) {
  warning.Press(IDOK);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(warning.Handle()); }));
  auto done = e2e::WaitForMessageBox(wizard, kCaption);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->Text(), "PLANOX 2014 の環境情報を保存しました");
  done->Press(IDOK);
  ASSERT_TRUE(wizard.WaitForExit());
}

class SaveTest : public ::testing::Test {
 protected:
  SaveTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    target_ = installation_.TestFolder() + "保存先\\env.mnt";
    Installation::WriteFile(installation_.TestFolder(), "保存先\\.keep", "");
  }

  void WriteDefinition(const std::string& description) {
    installation_.WriteDefinition(description);
  }

  // Runs a command-line save and expects it to end without any window.
  void Save(const std::string& extra = "") {
    e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func save /file \"" + target_ + "\" " + extra);
    ASSERT_TRUE(tavora.WaitForExit()) << "the save did not end by itself";
  }

  std::vector<std::uint32_t> SectionKinds(const MntFileReport& report) {
    std::vector<std::uint32_t> kinds;
    for (const auto& s : report.header.sections) kinds.push_back(s.kind);
    return kinds;
  }

  // The plain content of every file entry, by path.
  std::map<std::string, std::string> FileContents(const MntFileReport& report) {
    std::map<std::string, std::string> out;
    const SectionEntry* section = report.header.Find(4);
    if (!section) return out;
    BinaryFile file;
    EXPECT_TRUE(file.Open(report.path, BinaryFile::Mode::Read));
    EXPECT_TRUE(file.Seek(report.header.Size() + section->offset));
    FileSource source(file, section->size);
    BlockCodec codec;
    FileDataSectionReader reader(source, FileEntryLayout::WithFolderType, codec);
    FileEntryHead head;
    while (reader.NextEntry(head)) {
      std::vector<std::uint8_t> content;
      VectorSink sink(content);
      EXPECT_TRUE(reader.ReadContent(sink)) << head.path;
      out[head.path] = std::string(content.begin(), content.end());
    }
    EXPECT_TRUE(reader.AtEnd()) << reader.Error();
    return out;
  }

  Installation installation_;
  std::string target_;
};

TEST_F(SaveTest, EverySectionWithRegistryTreeAndFiles) {
  const std::string longName(300, 'n');
  installation_.SetString(kVersionKey + "\\System", "文字列ソ", "値ア\\ソ");
  installation_.SetMultiString(kVersionKey + "\\System", "Default Folder", {"C:\\a", "図面"});
  installation_.SetDword(kVersionKey + "\\System\\Colors", "Grid", 0xC0C0C0);
  installation_.SetValue(kVersionKey + "\\System\\Colors\\Deep", "Bin", REG_BINARY, std::string("\x00\x01\xFF", 3));
  installation_.SetString(kVersionKey + "\\General", longName, "long");
  installation_.AddKey(kVersionKey + "\\Empty");
  installation_.SetFrameName("6.00", "USER.FRM");
  Installation::WriteFile(installation_.UserAppDataFolder(), "USER.FRM", FrameFile());
  installation_.SetSecretFileName("6.00", "USER.PWD");
  Installation::WriteFile(installation_.CommonAppDataFolder(), "USER.PWD", "password bytes");
  const std::map<std::string, std::string> files = {
      {"Data\\empty.dat", ""},           {"Data\\a1023.dat", Bytes(1023, 1)}, {"Data\\b1024.dat", Bytes(1024, 2)},
      {"Data\\c1025.dat", Bytes(1025, 3)}, {"Data\\ソ大.dat", Bytes(3 << 20, 4)},
  };
  for (const auto& [path, content] : files) Installation::WriteFile(installation_.UserDocumentFolder(), path, content);
  Installation::WriteFile(installation_.UserDocumentFolder(), "Data\\other.txt", "not named by the definition");
  WriteDefinition("app 1\ngroup Files default\n  file UserDocument \"Data\\*.dat\"\n");

  Save();
  const MntFileReport report = ReadMntFile(target_);
  ASSERT_TRUE(report.Sound()) << (report.problems.empty() ? "" : report.problems[0]);
  EXPECT_EQ(report.header.head.ProductCode(), "PLXMNT");
  EXPECT_EQ(report.header.head.Version(), BCM_CVersion(6, 0));
  EXPECT_EQ(SectionKinds(report), (std::vector<std::uint32_t>{3, 1, 2, 4}));
  EXPECT_EQ(report.frameSize, FrameFile().size());
  EXPECT_EQ(report.passwordSize, 14u);

  ASSERT_TRUE(report.registry);
  EXPECT_EQ(report.registry->appKeyPath, kVersionKey);
  std::map<std::string, std::map<std::string, RegistryValueRecord>> keys;
  for (const auto& key : report.registry->keys)
    for (const auto& value : key.values) keys[key.path][value.name] = value;
  std::vector<std::string> paths;
  for (const auto& key : report.registry->keys) paths.push_back(key.path);
  for (const char* path : {"\\System", "\\System\\Colors", "\\System\\Colors\\Deep", "\\General", "\\Empty"})
    EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;
  const auto& sz = keys["\\System"]["文字列ソ"];
  EXPECT_EQ(sz.type, static_cast<std::uint32_t>(REG_SZ));
  EXPECT_EQ(std::string(sz.data.begin(), sz.data.end()), std::string("値ア\\ソ") + '\0');
  const auto& multi = keys["\\System"]["Default Folder"];
  EXPECT_EQ(multi.type, static_cast<std::uint32_t>(REG_MULTI_SZ));
  EXPECT_EQ(std::string(multi.data.begin(), multi.data.end()), std::string("C:\\a\0図面\0\0", 11));
  EXPECT_EQ(keys["\\System\\Colors"]["Grid"].data, (std::vector<std::uint8_t>{0xC0, 0xC0, 0xC0, 0x00}));
  EXPECT_EQ(keys["\\System\\Colors\\Deep"]["Bin"].data, (std::vector<std::uint8_t>{0x00, 0x01, 0xFF}));
  EXPECT_EQ(keys["\\General"].count(longName), 1u);

  EXPECT_EQ(FileContents(report), files);
  for (const auto& entry : report.files) {
    EXPECT_EQ(entry.head.folderType, 5);
    EXPECT_EQ(entry.head.blockCount, (files.at(entry.head.path).size() + 1023) / 1024) << entry.head.path;
  }
}

// Registry names the file cannot hold: a value name beginning with a backslash (it would read
// back as a key record) and a key name CP932 cannot represent. The save leaves them out and writes
// a registry section that reads back whole. A run with parameters waits on nothing: it names
// them in the log and ends with exit code 7; the wizard names them in a warning.
TEST_F(SaveTest, RegistryNamesTheFileCannotHoldAreLeftOutAndNamed) {
  WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
  installation_.SetString(kVersionKey + "\\System", "\\looks like a key", "x");
  installation_.SetString(kVersionKey + "\\System", "good", "kept");
  installation_.SetString(kVersionKey + "\\System\\After", "later", "kept too");
  {
    HKEY key = nullptr;
    const std::wstring path = win::Wide(kVersionKey + "\\System\\") + L"\uD55C\uAD6D";  // Korean
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"inside", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"v"), 4);
    RegCloseKey(key);
  }
  // Names left out, as the log and the warning give them: the Korean key as CP932 shows it.
  auto countLeftOut = [](const std::string& text, const std::string& before) {
    std::size_t lines = 0;
    for (std::size_t at = text.find(before + "\\System\\"); at != std::string::npos;
         at = text.find(before + "\\System\\", at + 1))
      ++lines;
    return lines;
  };

  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func save /file \"" + target_ + "\"");
  const std::optional<DWORD> code = tavora.WaitForExit();
  ASSERT_TRUE(code) << "the save waited";
  EXPECT_EQ(*code, 7u);
  const std::string log = Installation::ReadFile(installation_.UserDocumentFolder() + "Tavora_log.csv");
  EXPECT_NE(log.find(",ﾚｼﾞｽﾄﾘ未保存 " + kVersionKey + "\\System\\\\looks like a key\r\n"), std::string::npos) << log;
  EXPECT_EQ(countLeftOut(log, ",ﾚｼﾞｽﾄﾘ未保存 " + kVersionKey), 2u) << log;

  const MntFileReport report = ReadMntFile(target_);
  ASSERT_TRUE(report.Sound()) << (report.problems.empty() ? "" : report.problems[0]);
  ASSERT_TRUE(report.registry);
  std::map<std::string, std::vector<std::string>> names;
  for (const auto& key : report.registry->keys)
    for (const auto& value : key.values) names[key.path].push_back(value.name);
  EXPECT_EQ(names["\\System"], (std::vector<std::string>{"good"}));
  EXPECT_EQ(names["\\System\\After"], (std::vector<std::string>{"later"}));
  for (const auto& key : report.registry->keys) EXPECT_EQ(key.path.find('?'), std::string::npos) << key.path;

  // The wizard's save warns, then says it saved.
  e2e::Process wizard = e2e::Process::Start(installation_.ProgramPath());
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(wizard, IDC_FUNC_SAVE);
  HWND savePage = at.page;
  ASSERT_TRUE(savePage);
  const e2e::PropertySheetWindow& sheet = at.sheet;
  ASSERT_TRUE(e2e::WaitUntil([&] { return sheet.Buttons().finish; }));
  ASSERT_TRUE(e2e::SetEditText(savePage, IDC_FILE_NAME, installation_.TestFolder() + "wizard.mnt"));
  ASSERT_TRUE(sheet.Finish());
  auto box = e2e::WaitForMessageBox(wizard, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::exclamation);
  const std::string text = box->Text();
  EXPECT_NE(text.find("\n\\System\\\\looks like a key"), std::string::npos) << text;
  EXPECT_EQ(countLeftOut(text, "\n"), 2u) << text;
  e2e::TakeScreenshot(box->Handle(), e2e::CurrentTestName());
  CloseTheWarningThenTheCompletion(wizard, *box);
}

TEST_F(SaveTest, SectionsThatHaveNothingToSaveAreLeftOut) {
  Installation::WriteFile(installation_.UserDocumentFolder(), "Data\\a.dat", "a");
  WriteDefinition("app 1\ngroup Files default\n  file UserDocument \"Data\\*.dat\"\n");
  // No frame file and no password file.
  Save();
  EXPECT_EQ(SectionKinds(ReadMntFile(target_)), (std::vector<std::uint32_t>{3, 4}));
  // File data not wanted.
  Save("/nsave i");
  EXPECT_EQ(SectionKinds(ReadMntFile(target_)), (std::vector<std::uint32_t>{3}));
  // No file items in the definition data.
  WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
  Save();
  EXPECT_EQ(SectionKinds(ReadMntFile(target_)), (std::vector<std::uint32_t>{3}));
}

// "Frame Name" and "Secret File Name" that name no file (empty, a folder, or not a plain file
// name, though a file lies at the path it leads to): the save goes on without the section.
TEST_F(SaveTest, NamesThatAreNoFileLeaveTheirSectionOut) {
  WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
  std::vector<std::string> outside;
  for (const std::string& folder : {installation_.UserAppDataFolder(), installation_.CommonAppDataFolder()}) {
    Installation::WriteFile(folder, "Folder\\.keep", "");
    Installation::WriteFile(folder, "Folder\\inside.dat", "a file below the folder");
    outside.push_back(Installation::WriteFile(folder, "..\\outside.dat", "a file beside the folder"));
  }
  for (const char* name : {"", "Folder", "Folder\\inside.dat", "Folder/inside.dat", "..\\outside.dat"}) {
    SCOPED_TRACE(std::string("name \"") + name + "\"");
    installation_.SetFrameName("6.00", name);
    installation_.SetSecretFileName("6.00", name);
    DeleteFileW(win::Wide(target_).c_str());
    Save();
    const MntFileReport report = ReadMntFile(target_);
    EXPECT_TRUE(report.Sound());
    EXPECT_EQ(SectionKinds(report), (std::vector<std::uint32_t>{3}));
  }
  for (const std::string& path : outside) DeleteFileW(win::Wide(path).c_str());
}

// An old version (1.0 or below) whose base equipment has no work folder: the file data section
// is empty and the save stands with its registry data.
TEST_F(SaveTest, OldVersionWithoutWorkFolderSavesAnEmptyFileDataSection) {
  installation_.AddVersion("1.00");
  installation_.SetString(Installation::VersionKey("1.00") + "\\System", "Name", "old");
  const auto bytes = BuildDefinitionFile("app 1\ngroup Files default\n  file UserDocument \"*.dat\"\n");
  Installation::WriteFile(installation_.DefinitionFileFolder(), "Tavora.tvd", std::string(bytes.begin(), bytes.end()));
  Installation::WriteFile(installation_.UserDocumentFolder(), "a.dat", "a");
  Save("/ver 1.00");
  const MntFileReport report = ReadMntFile(target_);
  ASSERT_TRUE(report.Sound()) << (report.problems.empty() ? "" : report.problems[0]);
  EXPECT_EQ(SectionKinds(report), (std::vector<std::uint32_t>{3, 4}));
  EXPECT_TRUE(report.files.empty());
  ASSERT_TRUE(report.registry);
  EXPECT_EQ(report.registry->appKeyPath, Installation::VersionKey("1.00"));
}

TEST_F(SaveTest, AllUserFileIsBackToItsContentAndTime) {
  WriteDefinition("app 1\ngroup Files default\n  file UserDocument \"*.dat\"\n");
  Installation::WriteFile(installation_.UserDocumentFolder(), "a.dat", "a");
  const std::string allUser = Installation::WriteFile(installation_.CommonAppDataFolder(), "AllUser.dat", "shared ソ settings");
  const std::wstring wide = win::Wide(allUser);
  {
    win::FileHandle h(CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h);
    const FILETIME old = win::SecondsToFileTime(1300000000);
    SetFileTime(h.Get(), nullptr, nullptr, &old);
  }
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY);
  Save();
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(win::FileTimeToSeconds(data.ftLastWriteTime), 1300000000);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  std::ifstream in(std::filesystem::path(wide), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "shared ソ settings");
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  // No backup is left beside it.
  EXPECT_EQ(GetFileAttributesW(win::Wide(allUser + ".( -_- \xD2 )").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A read-only target is not replaced: the save fails as a failed create does, without a
// message, and leaves the file and its folder as they were.
TEST_F(SaveTest, ReadOnlyTargetIsNotReplaced) {
  WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
  const std::string old = Installation::WriteFile(installation_.TestFolder(), "保存先\\env.mnt", "read-only file");
  ASSERT_TRUE(SetFileAttributesW(win::Wide(old).c_str(), FILE_ATTRIBUTE_READONLY));
  Save();
  std::string content;
  {
    std::ifstream in(std::filesystem::path(win::Wide(target_)), std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  SetFileAttributesW(win::Wide(old).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(content, "read-only file");
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(win::Wide(installation_.TestFolder() + "保存先"))))
    (void)e, ++entries;
  EXPECT_EQ(entries, 2u) << "no staging file left";
}

TEST_F(SaveTest, FailedSaveLeavesTheOldFileIntact) {
  WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
  Installation::WriteFile(installation_.TestFolder(), "保存先\\env.mnt", "the previous environment file");
  installation_.SetFrameName("6.00", "USER.FRM");
  const std::string frame = Installation::WriteFile(installation_.UserAppDataFolder(), "USER.FRM", FrameFile());
  // The frame file is there but cannot be read: the frame step fails.
  win::FileHandle lock(CreateFileW(win::Wide(frame).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func save /file \"" + target_ + "\"");
  auto box = e2e::WaitForMessageBox(tavora, kCaption);
  lock.Reset();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "環境情報（フレームデータ）のファイルへの保存に失敗しました");
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::stop);
  box->Press(IDOK);
  ASSERT_TRUE(tavora.WaitForExit());

  std::ifstream in(std::filesystem::path(win::Wide(target_)), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the previous environment file");
  // Nothing but the old file is left in the folder.
  std::vector<std::wstring> names;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(win::Wide(installation_.TestFolder() + "保存先"))))
    names.push_back(e.path().filename().wstring());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L".keep", L"env.mnt"}));
}

// Files the file data cannot hold or the save cannot read: a name CP932 cannot represent, a path
// too long for a set to put back, and a file another program holds open without sharing. Each is
// named in the log, the run ends with exit code 7, and the rest is saved and can be set back.
TEST_F(SaveTest, FilesLeftOutAreNamedAndTheRestIsSaved) {
  WriteDefinition("app 1\ngroup Files default\n  file UserDocument \"Data\\*.ini\"\n");
  const std::string data = installation_.UserDocumentFolder() + "Data\\";
  Installation::WriteFile(data, "a.ini", "kept a");
  Installation::WriteFile(data, "ソ.ini", "kept ソ");
  Installation::WriteFile(data, "held.ini", "held open");
  const std::wstring wideData = win::Wide(data);
  auto writeWide = [](const std::wstring& path, const std::string& content) {
    win::FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
           written == content.size();
  };
  ASSERT_TRUE(writeWide(wideData + L"\uD55C\uAE00.ini", "korean"));   // 한글
  ASSERT_TRUE(writeWide(wideData + L"x\U0001F600.ini", "emoji"));
  // Long enough that a staging name beside it would pass the file functions' limit.
  const std::string longName = std::string(250 - data.size(), 'L') + ".ini";
  ASSERT_TRUE(writeWide(L"\\\\?\\" + win::Wide(data + longName), "long"));
  win::FileHandle held(CreateFileW((wideData + L"held.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);

  e2e::Process tavora = e2e::Process::Start(installation_.ProgramPath(), "/func save /file \"" + target_ + "\"");
  const std::optional<DWORD> code = tavora.WaitForExit();
  held.Reset();
  ASSERT_TRUE(code) << "the save waited";
  EXPECT_EQ(*code, 7u);
  const std::string log = Installation::ReadFile(installation_.UserDocumentFolder() + "Tavora_log.csv");
  for (const std::string& line : {data + "??.ini (名前を保存できません)", data + "x??.ini (名前を保存できません)",
                                  data + longName + " (ﾊﾟｽが長すぎます)", data + "held.ini (他のﾌﾟﾛｸﾞﾗﾑが使用中です)"})
    EXPECT_NE(log.find(",ﾌｧｲﾙ未保存 " + line + "\r\n"), std::string::npos) << line << "\n" << log;

  const MntFileReport report = ReadMntFile(target_);
  ASSERT_TRUE(report.Sound()) << (report.problems.empty() ? "" : report.problems[0]);
  EXPECT_EQ(FileContents(report),
            (std::map<std::string, std::string>{{"Data\\a.ini", "kept a"}, {"Data\\ソ.ini", "kept ソ"}}));

  // What was saved is set back; what was left out is not touched. (A set needs the base part.)
  installation_.InstallBasicPart(Installation::ReadFile(installation_.ProgramPath()));
  Installation::WriteFile(data, "a.ini", "changed");
  std::filesystem::remove(std::filesystem::path(win::Wide(data + "ソ.ini")));
  e2e::Process set = e2e::Process::Start(installation_.ProgramPath(), "/func restore /file \"" + target_ + "\" /restore i");
  const std::optional<DWORD> setCode = set.WaitForExit();
  ASSERT_TRUE(setCode);
  EXPECT_EQ(*setCode, 0u) << Installation::ReadFile(installation_.UserDocumentFolder() + "Tavora_log.csv");
  EXPECT_EQ(Installation::ReadFile(data + "a.ini"), "kept a");
  EXPECT_EQ(Installation::ReadFile(data + "ソ.ini"), "kept ソ");
  EXPECT_EQ(Installation::ReadFile(data + "held.ini"), "held open");
  EXPECT_NE(GetFileAttributesW((wideData + L"\uD55C\uAE00.ini").c_str()), INVALID_FILE_ATTRIBUTES);

  // The wizard's save lists them in a warning, then says it saved.
  e2e::Process wizard = e2e::Process::Start(installation_.ProgramPath());
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(wizard, IDC_FUNC_SAVE);
  ASSERT_TRUE(at.page);
  ASSERT_TRUE(e2e::WaitUntil([&] { return at.sheet.Buttons().finish; }));
  ASSERT_TRUE(e2e::SetEditText(at.page, IDC_FILE_NAME, installation_.TestFolder() + "wizard.mnt"));
  ASSERT_TRUE(at.sheet.Finish());
  auto box = e2e::WaitForMessageBox(wizard, kCaption);
  ASSERT_TRUE(box);  // its icon is the registry warning's; the long path makes it wider than the screen
  const std::string text = box->Text();
  EXPECT_EQ(text.rfind("次のファイルは保存できないため、保存しませんでした。\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n" + data + "??.ini (名前を保存できません)"), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + data + longName + " (ﾊﾟｽが長すぎます)"), std::string::npos) << text;
  CloseTheWarningThenTheCompletion(wizard, *box);
}

// The wizard's save says why it failed and stays on its page, where the path can be corrected.
TEST_F(SaveTest, WizardSaysWhyTheSaveFailed) {
  WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
  e2e::Process wizard = e2e::Process::Start(installation_.ProgramPath());
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(wizard, IDC_FUNC_SAVE);
  ASSERT_TRUE(at.page);
  const e2e::PropertySheetWindow& sheet = at.sheet;
  ASSERT_TRUE(e2e::WaitUntil([&] { return sheet.Buttons().finish; }));
  const std::string missing = installation_.TestFolder() + "ない\\";
  ASSERT_TRUE(e2e::SetEditText(at.page, IDC_FILE_NAME, missing + "env.mnt"));
  ASSERT_TRUE(sheet.Finish());
  auto box = e2e::WaitForMessageBox(wizard, kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Text(), "保存先のフォルダがありません。\n" + missing);
  EXPECT_EQ(box->Icon(), e2e::MessageIcon::stop);
  e2e::TakeScreenshot(box->Handle(), e2e::CurrentTestName());
  box->Press(IDOK);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(box->Handle()); }));
  // Still on the page: a good path saves.
  ASSERT_TRUE(e2e::SetEditText(at.page, IDC_FILE_NAME, target_));
  ASSERT_TRUE(sheet.Finish());
  auto done = e2e::WaitForMessageBox(wizard, kCaption);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->Text(), "PLANOX 2014 の環境情報を保存しました");
  done->Press(IDOK);
  ASSERT_TRUE(wizard.WaitForExit());
  EXPECT_TRUE(ReadMntFile(target_).Sound());
}

// A run with parameters shows no box for a save that cannot start, but leaves its reason in the log.
TEST_F(SaveTest, CommandLineSaveFailureIsLogged) {
  WriteDefinition("app 1\ngroup System default\n  reg \\System\n");
  const std::string missing = installation_.TestFolder() + "ない\\";
  for (const char* extra : {"", "/quiet"}) {
    e2e::Process tavora =
        e2e::Process::Start(installation_.ProgramPath(), "/func save /file \"" + missing + "env.mnt\" " + extra);
    const std::optional<DWORD> code = tavora.WaitForExit();
    ASSERT_TRUE(code) << "the save waited: " << extra;
    EXPECT_EQ(*code, 7u) << extra;
    // The path as the command line gave it, which the program takes in lower case.
    auto lower = [](std::string s) {
      for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      return s;
    };
    const std::string log = Installation::ReadFile(installation_.UserDocumentFolder() + "Tavora_log.csv");
    EXPECT_NE(lower(log).find(lower(",環境情報保存ｴﾗｰ 保存先のフォルダがありません。 " + missing + "\r\n")), std::string::npos)
        << extra << "\n" << log;
  }
}

// The file data section of a save of a fixed set of files, byte for byte as the save wrote it
// when it listed every file before reading the first (tests/fixtures/save_reference; a run with
// TAVORA_WRITE_SAVE_REFERENCE=1 writes the reference anew instead). Each pattern matches one
// file, so the order does not depend on the order in which the file system lists a folder.
TEST_F(SaveTest, FileDataSectionMatchesTheReference) {
  WriteDefinition(
      "app 1\ngroup Files default\n"
      "  file UserDocument \"Data\\empty.dat\"\n  file UserDocument \"Data\\b*.dat\"\n"
      "  file UserDocument \"Data\\large.dat\"\n  file UserAppData \"Keep\\ソ*\"\n"
      "  file UserDocument \"Data\\missing.dat\"\n  file UserAppData \"Keep\\tail.bin\"\n");
  const std::string documents = installation_.UserDocumentFolder(), appData = installation_.UserAppDataFolder();
  const std::vector<std::array<std::string, 3>> files = {
      {documents, "Data\\empty.dat", ""},
      {documents, "Data\\b1025.dat", Bytes(1025, 7)},
      {documents, "Data\\large.dat", Bytes(300000, 8)},
      {appData, "Keep\\ソ表.txt", Bytes(5000, 9)},
      {appData, "Keep\\tail.bin", Bytes(3, 10)},
  };
  std::int64_t seconds = 1577934245;  // 2020-01-02 03:04:05 UTC
  for (const auto& [base, relative, content] : files) {
    const std::string path = Installation::WriteFile(base, relative, content);
    win::FileHandle file(CreateFileW(win::Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const FILETIME time = win::SecondsToFileTime(seconds += 3600);
    ASSERT_TRUE(file && SetFileTime(file.Get(), nullptr, nullptr, &time)) << path;
  }
  Save();
  const MntFileReport report = ReadMntFile(target_);
  ASSERT_TRUE(report.Sound()) << (report.problems.empty() ? "" : report.problems[0]);
  const SectionEntry* section = report.header.Find(4);
  ASSERT_TRUE(section);
  std::string bytes(section->size, '\0');
  {
    BinaryFile file;
    ASSERT_TRUE(file.Open(target_, BinaryFile::Mode::Read));
    ASSERT_TRUE(file.Seek(report.header.Size() + section->offset));
    ASSERT_TRUE(file.ReadExact(bytes.data(), bytes.size()));
  }
  const std::string reference = fixtures::WindowsPathFromHost(SAVE_REFERENCE_DIR "/file_data_section.bin");
  if (std::getenv("TAVORA_WRITE_SAVE_REFERENCE")) {
    std::ofstream(std::filesystem::path(win::Wide(reference)), std::ios::binary) << bytes;
    GTEST_SKIP() << "reference written";
  }
  EXPECT_TRUE(Installation::ReadFile(reference) == bytes) << "the section differs from the reference";
}

}  // namespace
