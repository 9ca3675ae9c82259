// Lays out a sample PLANOX 6.00 installation for trying Tavora.exe: the version's registry tree,
// the definition file beside the program, the conversion table of older-line files, a frame file, a password file and data files in the
// product's folders. Run it under the same user (and Wine prefix) as Tavora.exe.
//
// usage: sample_installation.exe PROGRAM-FOLDER [FRAME-FILE]
//        PROGRAM-FOLDER is where Tavora.exe lies (or will lie), such as C:\Planox\Program\.
//        FRAME-FILE, when given, becomes the user's frame file; otherwise an empty one is written.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "core/text.h"
#include "definition/definition_writer.h"
#include "productlibs/conversion_table.h"
#include "productlibs/file_helpers.h"
#include "productlibs/std_head.h"
#include "productlibs/system_object.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

const char* const kDescription = R"(# The sample's definition: the basic part with its registry groups and data files.
app 1
group "システム設定" default
  group System default
    reg \System
  group General default
    reg \General
  group TEXT default
    reg \TEXT
  group "Equip Common Data" default
    reg "\Equip Common Data"
group "ユーザー設定" default
  group Settings default
    file UserAppData "Settings\*.ini"
  group Templates default
    file CommonDocument "Templates\*.tpl"
  group Drawings
    file CommonDocument "Drawings\*.dwg"
  group Notes default
    file UserDocument "Notes\*.txt"
  group Work default
    file None work.dat
)";

const std::string kVersionKey = "Software\\VEVUDAZ\\PLANOX_T\\6.00";

bool Fail(const std::string& what) {
  std::fprintf(stderr, "sample_installation: cannot %s\n", what.c_str());
  return false;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  lfileCreateSubDir(text::FolderOf(path));
  return WriteFixtureBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())) || Fail("write " + path);
}

std::string Head(std::uint16_t kind) {
  BFL_StdHead head;
  bfileSetHead(head, kind, 1);
  head.SetVersion(BCM_CVersion(6, 0));
  return std::string(head.bytes.begin(), head.bytes.end());
}

bool Registry() {
  win::DeleteKeyTree(HKEY_CURRENT_USER, kVersionKey);
  auto key = [](const std::string& sub) { return win::RegistryKey::Create(HKEY_CURRENT_USER, kVersionKey + sub); };
  auto system = key("\\System");
  auto general = key("\\General");
  auto textKey = key("\\TEXT");
  auto common = key("\\Equip Common Data");
  auto colors = key("\\System\\Colors");
  auto base = key("\\EQUIPMENT\\BASE");
  key("\\System\\Empty");
  if (!system || !general || !textKey || !common || !colors || !base) return Fail("create the registry keys");
  system.SetString("Secret File Name", "SAMPLE.PWD");
  system.SetMultiString("Default Folder", {"C:\\Planox\\Data", "C:\\Planox\\図面"});
  system.SetString("Default Directories", "C:\\Planox\\Data");
  system.SetDword("Randam ID", 0x5A17C0DE);
  general.SetString("Start Up Application", "Planox.exe");
  general.SetString("Frame Name", "SAMPLE.FRM");
  general.SetValue({"Window", REG_BINARY, {0x10, 0x00, 0x20, 0x00, 0x00, 0x04, 0x00, 0x03}});
  textKey.SetString("Font", "ＭＳ ゴシック");
  textKey.SetDword("Size", 10);
  common.SetString("Unit", "mm");
  colors.SetDword("Background", 0x00FFFFFF);
  colors.SetDword("Grid", 0x00C0C0C0);
  base.SetString("System Work Path", "C:\\Planox\\Work\\");
  return true;
}

// The equipment library name list: the signature on line 34, then equipments 2 to 15.
std::string NameList() {
  std::string names;
  for (int line = 1; line <= 33; ++line) names += "\r\n";
  names += "RADOROZOV DLL Names for Initialize Equipments\r\n";
  for (int equipment = 2; equipment <= 15; ++equipment) names += text::Format("Equip%d\r\n", equipment);
  return names;
}

// The conversion table for environment files of the older standard line: its registry groups by
// their current names, a renamed and a dropped value, and a few attribute codes.
std::string BaseTable() {
  ConversionTable table;
  table.keys = {{"\\Std System", "\\System", 0}, {"\\Std General", "\\General", 0}, {"\\Std Work", "", 0}};
  table.values = {{"\\Std System\\PWD Name", "\\System\\Last Password File", 0},
                  {"\\Std General\\Startup", "\\General\\Start Up Application", 0}};
  table.attributes = {{1, 101}, {2, 102}, {10, 210}};
  std::string text = FormatConversionTable(table);
  return text.insert(text.find('\n') + 1, "# The older standard line's registry items and attribute codes, by their current ones.\r\n");
}

bool Files(const std::string& programFolder, const std::string& frameFile) {
  const auto folder = [](SystemFolder role) { return BGB_sCSys.Folder(role); };
  std::string drawing;
  for (int i = 0; drawing.size() < 200 * 1024; ++i) drawing += text::Format("LINE %d %d %d %d\r\n", i, i * 7 % 500, i * 3, i * 11 % 300);
  // The frame file (given, or one with an empty directory) and a password file: standard heads
  // of this product.
  std::string frame = Head(kFileKindFrame) + std::string(128, '\0');
  if (!frameFile.empty()) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(frameFile, bytes)) return Fail("read " + frameFile);
    frame.assign(bytes.begin(), bytes.end());
  }
  return WriteDefinitionFile(programFolder + "Tavora.tvv", kDescription) &&
         WriteBytes(programFolder + "ZentorEqup.Nms", NameList()) &&
         WriteBytes(programFolder + "BaseTable.mtt", BaseTable()) &&
         WriteBytes(folder(SystemFolder::UserAppDataFolder) + "SAMPLE.FRM", frame) &&
         WriteBytes(folder(SystemFolder::CommonAppDataFolder) + "SAMPLE.PWD", Head(kFileKindPassword) + "sample password data") &&
         WriteBytes(folder(SystemFolder::CommonAppDataFolder) + "AllUser.dat", "all-user settings\r\n") &&
         WriteBytes(folder(SystemFolder::UserAppDataFolder) + "Settings\\user.ini", "[User]\r\nName=山田\r\nUnits=mm\r\n") &&
         WriteBytes(folder(SystemFolder::UserAppDataFolder) + "Settings\\layout.ini", "[Layout]\r\nPanels=3\r\n") &&
         WriteBytes(folder(SystemFolder::CommonDocumentFolder) + "Templates\\A3横.tpl", "template A3\r\n") &&
         WriteBytes(folder(SystemFolder::CommonDocumentFolder) + "Templates\\A4縦.tpl", "template A4\r\n") &&
         WriteBytes(folder(SystemFolder::CommonDocumentFolder) + "Drawings\\plan1.dwg", drawing) &&
         WriteBytes(folder(SystemFolder::UserDocumentFolder) + "Notes\\readme.txt", "サンプルのメモ\r\n") &&
         WriteBytes("C:\\Planox\\Work\\work.dat", std::string(1024, 'w'));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: sample_installation PROGRAM-FOLDER [FRAME-FILE]\n");
    return 2;
  }
  const std::optional<std::string> given = win::ExactCp932(argv[1]);
  const std::optional<std::string> frame = argc == 3 ? win::ExactCp932(argv[2]) : std::string();
  if (!given || !frame) {
    std::fprintf(stderr, "sample_installation: a path has characters that CP932 cannot hold\n");
    return 2;
  }
  BGB_sCSys.PathData().InitPathData(1);
  const std::string programFolder = text::WithTrailingBackslash(*given);
  BGB_sCSys.PathData().Set(SystemFolder::ProgramFolder, programFolder);
  lfileCreateSubDir(programFolder);
  if (!Registry() || !Files(programFolder, *frame)) return 1;
  std::printf("sample installation of PLANOX 6.00 laid out; program folder %s\n", given->c_str());
  return 0;
}
