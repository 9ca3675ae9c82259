#include "operations/set/set_format_win.h"

#include <windows.h>

#include <optional>

#include "operations/equipment/equipment_libraries.h"
#include "operations/equipment/name_converters_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/conversion_table_steps_win.h"
#include "operations/set/file_entry_target_win.h"
#include "operations/set/restore_registry_data_win.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/restore_zentor.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/version.h"

namespace {

// A file of the current format (or of the 2008 format, converted on the way by its version).
class CurrentFormat : public SetFormat {
 public:
  explicit CurrentFormat(TavoraManage& manage) : SetFormat(IsOldVersion(manage.fileVersionText)), manage_(manage) {}

  bool Prepare(TavoraLogFile*, SetRefusal&) override { return true; }
  void ConvertRegistryRecords(std::vector<RestoreKeyRecord>&) override {}
  bool Converting() const override { return false; }
  void* ConversionContext() override { return nullptr; }
  bool AfterRegistry() override { return true; }
  const BCN_CCnvZentorTavora* SavedTable() const override { return nullptr; }
  bool ConvertsPassword() const override { return false; }
  void PrepareFileData(EquipmentLibraryCache& libraries,
                       std::vector<PLANOX_EquipmentConvFilePath>& converters) override {
    LoadNameConverters(manage_, libraries, converters);
  }
  BFL_CTavoraRestoreZentor* EntryContext() override { return nullptr; }

 private:
  TavoraManage& manage_;
};

// A file of the older standard line. Its conversion table must be there before the set changes
// anything; the table is saved as a ".CPT" copy after the registry data.
class OlderLineFormat : public SetFormat {
 public:
  OlderLineFormat(TavoraManage& manage, const std::string& file)
      : SetFormat(IsOldVersion(manage.fileVersionText, true)), manage_(manage), file_(file), table_(false) {}

  bool Prepare(TavoraLogFile* log, SetRefusal& refusal) override {
    const std::string sourceVersion = ReadSourceVersion(file_);
    std::string tablePath;
    if (!LoadConversionTable(table_, tablePath)) {
      // A table that is there but unsound is named with its first problem, not reported missing.
      if (table_.LastError().empty()) {
        refusal.message = "変換テーブルが見つかりません。\n終了します。";
        refusal.reason = tablePath + ": the conversion table is missing";
      } else {
        BFL_CTavoraUtil::LogOutput(log, "変換ﾃｰﾌﾞﾙ読込みｴﾗｰ " + tablePath + " " + table_.LastError());
        refusal.message = table_.UnsoundTableMessage(tablePath);
        refusal.reason = tablePath + ": the conversion table is not sound: " + table_.LastError();
      }
      return false;
    }
    const int attrDisp = AttributeDisplayMode(
        IsSelectedFile(manage_, BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder) + "AttrDisp.xml"),
        manage_.versionShift);
    restore_.emplace(sourceVersion, table_, attrDisp);
    return true;
  }
  void ConvertRegistryRecords(std::vector<RestoreKeyRecord>& records) override {
    records = restore_->ConvertRecords(records);
  }
  bool Converting() const override { return true; }
  void* ConversionContext() override { return restore_->ConversionContext(); }
  bool AfterRegistry() override { return SaveConversionTable(manage_, table_, file_); }
  const BCN_CCnvZentorTavora* SavedTable() const override { return &table_; }
  bool ConvertsPassword() const override { return true; }
  void PrepareFileData(EquipmentLibraryCache& libraries,
                       std::vector<PLANOX_EquipmentConvFilePath>& converters) override {
    converters.clear();
    // Libraries a previous step left in the cache are released, not forgotten.
    libraries.FreeAll();
    // Every equipment library that loads prepares its outline handling, selected or not. The
    // names are those the registry step read; when it did not run they are read here.
    const std::string& programFolder = BGB_sCSys.Folder(SystemFolder::ProgramFolder);
    if (programFolder.empty()) return;
    if (EquipmentLibraryNames[0].empty()) LoadEquipmentLibraryNames(BGB_sCSys.Folder(SystemFolder::NameListFolder));
    for (int n = 0; n < kEquipmentCount; ++n) {
      if (EquipmentLibraryNames[n].empty()) continue;
      HMODULE library = libraries.Load(n, programFolder + EquipmentLibraryNames[n]);
      if (!library) continue;
      if (auto prepare = reinterpret_cast<PLANOX_EquipmentInitFileOutlineZentor>(
              reinterpret_cast<void*>(GetProcAddress(library, PLANOX_ENTRY_INIT_FILE_OUTLINE))))
        prepare();
    }
  }
  BFL_CTavoraRestoreZentor* EntryContext() override { return &*restore_; }

 private:
  TavoraManage& manage_;
  std::string file_;
  BCN_CCnvZentorTavora table_;
  std::optional<BFL_CTavoraRestoreZentor> restore_;  // made once the table is loaded
};

}  // namespace

std::unique_ptr<SetFormat> MakeSetFormat(TavoraManage& manage, const std::string& file, bool olderLine) {
  if (olderLine) return std::make_unique<OlderLineFormat>(manage, file);
  return std::make_unique<CurrentFormat>(manage);
}
