// What a set does differently for the two kinds of file it sets from: the current format, and
// the older standard line ("PLXSTD"), whose registry data goes through the conversion table
// "BaseTable.mtt", whose password file is converted and whose file entries are prepared by the
// equipments' outline handling. Every other rule of a set (which registry groups are written,
// "Default Directories", the protected values, the order of the steps, what a failed step leaves,
// the log) belongs to the one runner, RestoreEnvironment; a preview asks the same pieces.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "operations/equipment/equipment_library_cache_win.h"
#include "operations/set/set_plan.h"
#include "planox_equipment.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/registry_restore_select.h"

class BCN_CCnvZentorTavora;
class BFL_CTavoraRestoreZentor;
class TavoraLogFile;
class TavoraManage;

// Why a format refused a set before it changed anything.
struct SetRefusal {
  std::string message;  // what the set tells the user
  std::string reason;   // the same in the report's words: "<what>: <why>"
};

class SetFormat {
 public:
  virtual ~SetFormat() = default;

  // The checks of this format before a set may change anything. False when the set must not go
  // on: `refusal` then says why (the log, when given, too).
  virtual bool Prepare(TavoraLogFile* log, SetRefusal& refusal) = 0;
  // The file's registry records as the set writes them: as they stand, or moved through the
  // conversion table.
  virtual void ConvertRegistryRecords(std::vector<RestoreKeyRecord>& records) = 0;
  // Whether the equipment updates receive converted data, and the conversion context they get.
  virtual bool Converting() const = 0;
  virtual void* ConversionContext() = 0;
  // What follows the registry data: the older line saves its conversion table. False on failure.
  virtual bool AfterRegistry() = 0;
  // The conversion table that AfterRegistry saves, as the registry data left it; none for the
  // current format.
  virtual const BCN_CCnvZentorTavora* SavedTable() const = 0;
  // Whether the password file is converted from the older line's.
  virtual bool ConvertsPassword() const = 0;
  // Before the file entries: loads, through the run's library cache, what the entries need (the
  // name converters of a file of version 1.0 or older; for the older line, every equipment
  // library prepares its outline handling). The caller frees the cache when its step ends.
  virtual void PrepareFileData(EquipmentLibraryCache& libraries,
                               std::vector<PLANOX_EquipmentConvFilePath>& converters) = 0;
  // The context of the file-outline converters (the older line's restore object), or none.
  virtual BFL_CTavoraRestoreZentor* EntryContext() = 0;

  // Whether the file's entries carry no folder type and are set into the common documents folder
  // (files of version 1.0 or older, and of the older line up to 2.12), and their layout.
  bool OldEntries() const { return oldEntries_; }
  FileEntryLayout Layout() const {
    return oldEntries_ ? FileEntryLayout::WithoutFolderType : FileEntryLayout::WithFolderType;
  }

 protected:
  explicit SetFormat(bool oldEntries) : oldEntries_(oldEntries) {}

 private:
  bool oldEntries_;
};

// The format of `file`, whose version the manager has read into fileVersionText: the older line
// when `olderLine`, else the current format.
std::unique_ptr<SetFormat> MakeSetFormat(TavoraManage& manage, const std::string& file, bool olderLine);

// One set (or an initialise): its file, open for the whole run so that nobody changes it under
// the run, its format, its log, what its prepare phase found and staged, and the equipment
// libraries its file data step loaded.
struct SetRun {
  std::string file;
  OpenedEnvironmentFile& opened;
  SetFormat& format;
  TavoraLogFile* log;
  SetPlan plan;
  EquipmentLibraryCache libraries{};
};
