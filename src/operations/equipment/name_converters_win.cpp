#include "operations/equipment/name_converters_win.h"

#include "core/text.h"
#include "operations/equipment/equipment_libraries.h"
#include "operations/equipment/equipment_library_cache_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "productlibs/system_object.h"
#include "productlibs/version.h"

void LoadNameConverters(const TavoraManage& manage, EquipmentLibraryCache& cache,
                        std::vector<PLANOX_EquipmentConvFilePath>& converters) {
  // Libraries a previous step left in the cache are released, not forgotten.
  cache.FreeAll();
  converters.clear();
  if (manage.zentorRestore || !IsOldVersion(manage.fileVersionText)) return;
  const std::string& programFolder = BGB_sCSys.Folder(SystemFolder::ProgramFolder);
  for (int n = 0; n < kEquipmentCount; ++n) {
    if (!manage.selectedEquipments[n] || EquipmentLibraryNames[n].empty()) continue;
    HMODULE library = cache.Load(n, programFolder + EquipmentLibraryNames[n]);
    if (!library) continue;
    if (auto converter = reinterpret_cast<PLANOX_EquipmentConvFilePath>(
            reinterpret_cast<void*>(GetProcAddress(library, PLANOX_ENTRY_CONV_FILE_PATH))))
      converters.push_back(converter);
  }
}
