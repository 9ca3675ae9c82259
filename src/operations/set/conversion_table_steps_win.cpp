// The conversion table of a set from a file of the older standard product line ("PLXSTD"):
// loaded from "BaseTable.mtt" of the program folder before the set changes anything, and saved
// after the registry data, with what the set used and found, as a ".CPT" copy in the table
// folder whose name the equipment key records.
#include <windows.h>

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/conversion_registry.h"
#include "productlibs/file_helpers.h"
#include "productlibs/system_object.h"
#include "win/registry.h"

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
