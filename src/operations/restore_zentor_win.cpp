// Setting the environment from a file of the older standard product line ("PLXSTD"). The same
// four kinds as a set of the current format, but the registry data is converted through the
// conversion table "BaseTable.mtt" of the program folder, which is kept afterwards as a ".CPT"
// copy in the table folder, and every equipment library prepares its file-outline handling before
// the file data is set. Without the table nothing is changed.
#include <windows.h>

#include <exception>
#include <string_view>

#include "core/archive.h"
#include "core/binary_file.h"
#include "core/text.h"
#include "operations/equipment_libraries.h"
#include "operations/file_data_step_win.h"
#include "operations/tavora_manage.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/conversion_registry.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/restore_zentor.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/version.h"
#include "win/registry.h"
#include "win/wait_cursor.h"

namespace {

// The Windows user name, CP932; empty when it cannot be read.
std::string UserName() {
  wchar_t name[257] = {};
  DWORD length = 257;
  if (!GetUserNameW(name, &length)) return {};
  char narrow[257 * 2 + 1] = {};
  const int n = WideCharToMultiByte(932, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
  return n > 0 ? std::string(narrow) : std::string();
}

}  // namespace

bool TavoraManage::RestoreZentorEnvironment(const std::string& file, TavoraLogFile* log) {
  win::WaitCursor wait;
  const std::string sourceVersion = ReadSourceVersion(file);

  BCN_CCnvZentorTavora table(false);
  std::string tablePath;
  if (!LoadConversionTable(table, tablePath)) {
    if (!table.LastError().empty())
      BFL_CTavoraUtil::LogOutput(log, "変換ﾃｰﾌﾞﾙ読込みｴﾗｰ " + tablePath + " " + table.LastError());
    // A table that is there but unsound is named with its first problem, not reported missing.
    ShowMessage(table.LastError().empty() ? std::string("変換テーブルが見つかりません。\n終了します。")
                                          : table.UnsoundTableMessage(tablePath),
                MB_ICONERROR);
    return false;
  }

  const int attrDisp = AttributeDisplayMode(
      IsSelectedFile(BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder) + "AttrDisp.xml"), versionShift);
  BFL_CTavoraRestoreZentor restore(version.appKeyPath, sourceVersion, file, forceOperations, registrySelections[0],
                                   table, attrDisp, log);

  struct Step {
    std::uint32_t bit;
    const char* message;
  };
  const Step steps[] = {
      {kDataRegistry, "環境情報（レジストリ）の設定中にエラーが発生しました。\n処理を中止します。"},
      {kDataRegistry, "変換テーブルの作成中にエラーが発生しました。\n処理を中止します。"},
      {kDataFrame, "環境情報（フレームデータ）の設定中にエラーが発生しました。\n処理を中止します。"},
      {kDataPassword, "環境情報（パスワード）の設定中にエラーが発生しました。\n処理を中止します。"},
      {kDataFiles, "環境情報（ファイルデータ）の設定中にエラーが発生しました。\n処理を中止します。"},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    if (!(restoreKinds & step.bit)) continue;
    bool ok = false;
    try {
      switch (i) {
        case 0: ok = RestoreZentorRegistry(sourceVersion, file, restore, log); break;
        case 1: ok = SaveConversionTable(table, file); break;
        case 2: ok = RestoreFrameData(file); break;
        case 3: ok = RestorePasswordFile(file, true); break;
        case 4: ok = RestoreZentorFileData(file, restore, false, log); break;
      }
    } catch (const std::exception&) {
      ok = false;  // the library's standard error or the archive's end of data: the step failed
    }
    if (!ok) {
      ShowMessage(step.message, MB_ICONERROR);
      return false;
    }
  }
  return true;
}

bool TavoraManage::LoadConversionTable(BCN_CCnvZentorTavora& table, std::string& tablePath) {
  tablePath = BGB_sCSys.Folder(SystemFolder::ProgramFolder) + "BaseTable.mtt";
  if (lfileCheckPath(tablePath) == -1) return false;
  return table.LoadTable(tablePath);
}

bool TavoraManage::SaveConversionTable(BCN_CCnvZentorTavora& table, const std::string& file) {
  std::string name;
  if (versionShift) {
    const std::string user = UserName();
    if (!user.empty()) name = ConversionTableFileName(user);
  } else {
    name = ConversionTableFileName(EnvironmentFileStem(file));
  }
  const std::string folder = BGB_sCSys.Folder(SystemFolder::TableFolder);
  if (!folder.empty() && lfileCheckPath(folder) == -1 && !lfileCreateSubDir(folder)) return false;
  // Without a name the path is the folder itself, which the table refuses to be written to.
  if (!table.SaveTable(folder + name, nullptr)) return false;

  std::string equipmentKey;
  if (bcmnregGetEquipmentPath(equipmentKey, 1)) {
    if (!win::RegistryKey::Create(HKEY_CURRENT_USER, equipmentKey)) return false;
    // A name that could not be recorded is a failed step, not a success.
    return bcnvregSetSZ(10, name) != 0;
  }
  return true;
}

bool TavoraManage::RestoreZentorRegistry(const std::string& sourceVersion, const std::string& file,
                                         BFL_CTavoraRestoreZentor& restore, TavoraLogFile* log) {
  // "Default Directories" never takes the file's value, as in a set of the current format.
  const std::string systemKey = text::Format("%s\\%s", version.appKeyPath.c_str(), "System");
  std::string directories;
  RegGetString(systemKey, "Default Directories", directories);
  for (const char* group : kStandardLineRegistryGroups) {
    if (!restore.Restore(group)) return false;
    if (std::string_view(group) == "System") {
      if (directories.empty()) RegRemoveValue(systemKey, "Default Directories");
      else RegSetString(directories, systemKey, "Default Directories");
    }
  }
  return UpdateEquipments(sourceVersion, file, true, restore.ConversionContext(), log);
}

bool TavoraManage::RestoreZentorFileData(const std::string& file, BFL_CTavoraRestoreZentor& restore, bool initialise,
                                         TavoraLogFile* log) {
  // Libraries a previous step left in the cache are released, not forgotten; those loaded here
  // are freed on every way out of this step.
  equipmentLibraryCache.FreeAll();
  struct FreeLibraries {
    EquipmentLibraryCache& cache;
    ~FreeLibraries() { cache.FreeAll(); }
  } freeLibraries{equipmentLibraryCache};

  // Every equipment library that loads prepares its outline handling, selected or not. The names
  // are those the registry step read; when it did not run they are read here.
  const std::string& programFolder = BGB_sCSys.Folder(SystemFolder::ProgramFolder);
  if (EquipmentLibraryNames[0].empty()) LoadEquipmentLibraryNames(BGB_sCSys.Folder(SystemFolder::NameListFolder));
  for (int n = 0; n < kEquipmentCount && !programFolder.empty(); ++n) {
    if (EquipmentLibraryNames[n].empty()) continue;
    HMODULE library = equipmentLibraryCache.Load(n, programFolder + EquipmentLibraryNames[n]);
    if (!library) continue;
    if (auto prepare = reinterpret_cast<PLANOX_EquipmentInitFileOutlineZentor>(
            reinterpret_cast<void*>(GetProcAddress(library, PLANOX_ENTRY_INIT_FILE_OUTLINE))))
      prepare();
  }

  const std::uint32_t kind = static_cast<std::uint32_t>(SectionKind::FileData);
  if (bfltavoraRestoreFileSize(file, kind) == 0xFFFFFFFF) return true;
  SectionEntry entry;
  if (!bfltavoraGetSubHead(file, kind, entry)) return false;
  const std::uint32_t headSize = bfltavoraGetHeadSize(file);
  if (headSize == 0) return false;

  BinaryFile in;
  if (!in.Open(file, BinaryFile::Mode::Read) || !in.Seek(static_cast<std::uint64_t>(headSize) + entry.offset)) return false;
  FileSource section(in, entry.size);
  BlockCodec codec;
  // Entries of the older line up to 2.12 carry no folder type (all of them, as newer files of
  // that line are refused before the set begins).
  FileDataSectionReader reader(
      section, IsOldVersion(fileVersionText, true) ? FileEntryLayout::WithoutFolderType : FileEntryLayout::WithFolderType,
      codec);
  FileDataStep step(log);
  while (!reader.AtEnd()) {
    if (!RestoreFileEntry(reader, step, &restore, initialise, log, nullptr)) return false;
  }
  return true;
}
