// The conversion table of a set from a file of the older standard product line ("PLXSTD"):
// loaded from "BaseTable.mtt" of the program folder before the set changes anything, and saved
// after the registry data, with what the set used and found, as a ".CPT" copy in the table
// folder whose name the equipment key records.
#include <windows.h>

#include "core/text.h"
#include "operations/tavora_manage_win.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/conversion_registry.h"
#include "productlibs/file_helpers.h"
#include "productlibs/system_object.h"
#include "win/registry.h"
#include "win/user_name.h"
#include "win/wide.h"

namespace {

// The Windows user name, CP932; empty when it cannot be read or CP932 cannot hold it exactly.
std::string UserName() { return win::ExactCp932(win::UserNameW()).value_or(std::string()); }

}  // namespace

bool TavoraManage::LoadConversionTable(BCN_CCnvZentorTavora& table, std::string& tablePath) {
  tablePath = BGB_sCSys.Folder(SystemFolder::ProgramFolder) + "BaseTable.mtt";
  if (lfileCheckPath(tablePath) == -1) return false;
  return table.LoadTable(tablePath);
}

TavoraManage::ConversionTableCopy TavoraManage::PlanConversionTableCopy(const std::string& file) {
  ConversionTableCopy copy;
  copy.folder = BGB_sCSys.Folder(SystemFolder::TableFolder);
  if (versionShift) {
    const std::string user = UserName();
    if (!user.empty()) copy.name = ConversionTableFileName(user);
  } else {
    copy.name = ConversionTableFileName(EnvironmentFileStem(file));
  }
  if (!bcmnregGetEquipmentPath(copy.equipmentKey, 1)) copy.equipmentKey.clear();
  return copy;
}

bool TavoraManage::SaveConversionTable(BCN_CCnvZentorTavora& table, const std::string& file) {
  const ConversionTableCopy copy = PlanConversionTableCopy(file);
  if (!copy.folder.empty() && lfileCheckPath(copy.folder) == -1 && !lfileCreateSubDir(copy.folder)) return false;
  // Without a name the path is the folder itself, which the table refuses to be written to.
  if (!table.SaveTable(copy.folder + copy.name, nullptr)) return false;
  if (copy.equipmentKey.empty()) return true;
  if (!win::RegistryKey::Create(HKEY_CURRENT_USER, copy.equipmentKey)) return false;
  // A name that could not be recorded is a failed step, not a success.
  return bcnvregSetSZ(kConversionTableValueId, copy.name) != 0;
}
