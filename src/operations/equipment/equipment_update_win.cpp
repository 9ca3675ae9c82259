#include "operations/equipment/equipment_update_win.h"

#include "core/text.h"
#include "operations/equipment/equipment_libraries.h"
#include "operations/equipment/equipment_library_cache_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "productlibs/system_object.h"
#include "win/handle.h"

bool UpdateEquipments(const TavoraManage& manage, const std::string& sourceVersion,
                      const std::string& environmentFilePath, bool converting, void* conversionContext,
                      TavoraLogFile* /*log*/) {
  if (converting && !conversionContext) return false;
  const std::string& programFolder = BGB_sCSys.Folder(SystemFolder::ProgramFolder);
  if (programFolder.empty()) return false;
  if (!LoadEquipmentLibraryNames(BGB_sCSys.Folder(SystemFolder::NameListFolder))) return false;

  const std::string equipmentKey = text::Format("%s\\%s", manage.version.appKeyPath.c_str(), "EQUIPMENT");
  const std::string prefix = text::Format("\\%s\\", "EQUIPMENT");

  for (int n = 0; n < kEquipmentCount; ++n) {
    if (!manage.selectedEquipments[n]) continue;
    std::vector<std::string> items;
    if (!manage.registryItemLists[n].empty()) {
      const bool found = FilterItemsUnder(prefix, manage.registryItemLists[n], items);
      if (!found && manage.registrySelections[n] != 0) continue;
    } else if (manage.registrySelections[n] == 0) {
      continue;
    }

    win::ModuleHandle library(LoadEquipmentLibrary(programFolder + EquipmentLibraryNames[n]));
    if (!library) continue;

    std::vector<const char*> itemTexts;
    for (const std::string& item : items) itemTexts.push_back(item.c_str());
    const PLANOX_EQUIPMENT_ITEMS list{static_cast<DWORD>(itemTexts.size()), itemTexts.data()};
    const DWORD selection = manage.registrySelections[n];

    if (converting) {
      if (auto update = reinterpret_cast<PLANOX_EquipmentUpdateProcZentor>(
              reinterpret_cast<void*>(GetProcAddress(library.Get(), PLANOX_ENTRY_UPDATE_ZENTOR))))
        update(sourceVersion.c_str(), environmentFilePath.c_str(), equipmentKey.c_str(), &list, selection,
               conversionContext);
    } else {
      if (auto update = reinterpret_cast<PLANOX_EquipmentUpdateProcEx>(
              reinterpret_cast<void*>(GetProcAddress(library.Get(), PLANOX_ENTRY_UPDATE_EX))))
        update(sourceVersion.c_str(), environmentFilePath.c_str(), equipmentKey.c_str(), &list, selection);
    }
  }
  return true;
}
