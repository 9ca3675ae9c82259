// The name converters of the equipments' update libraries, offered to the file data step of a
// set of an old file.
#include "core/text.h"
#include "operations/equipment/equipment_libraries.h"
#include "operations/manager/tavora_manage_win.h"
#include "productlibs/system_object.h"
#include "productlibs/version.h"

void TavoraManage::LoadNameConverters(std::vector<PLANOX_EquipmentConvFilePath>& converters) {
  // Libraries a previous step left in the cache are released, not forgotten.
  equipmentLibraryCache.FreeAll();
  converters.clear();
  if (zentorRestore || !IsOldVersion(fileVersionText)) return;
  const std::string& programFolder = BGB_sCSys.Folder(SystemFolder::ProgramFolder);
  for (int n = 0; n < kEquipmentCount; ++n) {
    if (!selectedEquipments[n] || EquipmentLibraryNames[n].empty()) continue;
    HMODULE library = equipmentLibraryCache.Load(n, programFolder + EquipmentLibraryNames[n]);
    if (!library) continue;
    if (auto converter = reinterpret_cast<PLANOX_EquipmentConvFilePath>(
            reinterpret_cast<void*>(GetProcAddress(library, PLANOX_ENTRY_CONV_FILE_PATH))))
      converters.push_back(converter);
  }
}
