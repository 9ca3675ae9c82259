#include "operations/set/command_line_restore_win.h"

#include <string>
#include <vector>

#include "definition/definition_data.h"
#include "operations/manager/tavora_manage_win.h"

bool PrepareCommandLineRestore(TavoraManage& manage) {
  TavoraDataManage data;
  const std::string path = data.LocateDefinitionFile("Tavora.exe", false);
  if (path.empty() || !data.ReadDefinitionFile(path)) {
    manage.RecordExit(ExitCode::kDefinitionUnreadable);
    return false;
  }
  std::vector<FileDataItem> collected;
  for (int number : data.GetAppNumbers()) {
    const int installed = manage.IsEquipmentInstalled(number);
    if (installed == -1) {
      manage.RecordExit(ExitCode::kStepFailed);
      return false;
    }
    if (installed == 1) {
      if ((manage.restoreKinds & kDataFrame) && number >= 1 && number <= kEquipmentCount)
        manage.frameSelections[number - 1] = 1 | 2 | 4 | 8;
      data.GetFileItems(number, collected, kFilterAny, 0);
    } else {
      data.RemoveApp(number);
      if (number >= 1 && number <= kEquipmentCount) manage.selectedEquipments[number - 1] = false;
    }
  }
  SetSelectionsFromDefinition(manage, data);
  if (!collected.empty()) manage.SetFileSelection(collected);
  return true;
}

void SetSelectionsFromDefinition(TavoraManage& manage, TavoraDataManage& data) {
  std::vector<std::string> items;
  for (int number : data.GetAppNumbers()) {
    if (data.GetRegistryItems(number, items, kFilterAny, 0) > 0)
      manage.SetRegistrySelection(number, kRegistryListed, items, false);
    else
      manage.SetRegistrySelection(number, kRegistryWhole, {}, false);
    items.clear();
  }
  for (int number : data.GetAppNumbers()) {
    if (data.GetRegistryItems(number, items, kFilterAny, 1) > 0)
      manage.SetRegistrySelection(number, kRegistryNothing, items, true);
    items.clear();
  }
}
