#include "operations/set/conversion_table_steps_win.h"

#include <windows.h>

#include "core/file_bytes.h"
#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/set_format_win.h"
#include "operations/set/string_value_preview_win.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/conversion_registry.h"
#include "productlibs/conversion_table.h"
#include "productlibs/file_helpers.h"
#include "productlibs/preview_report.h"
#include "productlibs/system_object.h"
#include "win/registry.h"
#include "win/user_name.h"
#include "win/wide.h"

namespace {

// The Windows user name, CP932; empty when it cannot be read or CP932 cannot hold it exactly.
std::string UserName() { return win::ExactCp932(win::UserNameW()).value_or(std::string()); }

}  // namespace

bool LoadConversionTable(BCN_CCnvZentorTavora& table, std::string& tablePath) {
  tablePath = BGB_sCSys.Folder(SystemFolder::ProgramFolder) + "BaseTable.mtt";
  if (lfileCheckPath(tablePath) == -1) return false;
  return table.LoadTable(tablePath);
}

ConversionTableCopy PlanConversionTableCopy(const TavoraManage& manage, const std::string& file) {
  ConversionTableCopy copy;
  copy.folder = BGB_sCSys.Folder(SystemFolder::TableFolder);
  if (manage.versionShift) {
    const std::string user = UserName();
    if (!user.empty()) copy.name = ConversionTableFileName(user);
  } else {
    copy.name = ConversionTableFileName(EnvironmentFileStem(file));
  }
  if (!bcmnregGetEquipmentPath(copy.equipmentKey, 1)) copy.equipmentKey.clear();
  return copy;
}

bool SaveConversionTable(TavoraManage& manage, BCN_CCnvZentorTavora& table, const std::string& file) {
  const ConversionTableCopy copy = PlanConversionTableCopy(manage, file);
  if (!copy.folder.empty() && lfileCheckPath(copy.folder) == -1 && !lfileCreateSubDir(copy.folder)) return false;
  // Without a name the path is the folder itself, which the table refuses to be written to.
  if (!table.SaveTable(copy.folder + copy.name, nullptr)) return false;
  if (copy.equipmentKey.empty()) return true;
  if (!win::RegistryKey::Create(HKEY_CURRENT_USER, copy.equipmentKey)) return false;
  // A name that could not be recorded is a failed step, not a success.
  return bcnvregSetSZ(kConversionTableValueId, copy.name) != 0;
}

void PreviewConversionTable(TavoraManage& manage, const SetRun& run, PreviewReport& report, bool& ok) {
  const BCN_CCnvZentorTavora* table = run.format.SavedTable();
  if (!table) return;
  // What the registry data used of the table and the keys no mapping named, as the copy records them.
  const ConversionTable& use = table->Table();
  auto used = [&](const char* kind, const std::vector<ConversionPathMapping>& mappings) {
    for (const ConversionPathMapping& m : mappings) {
      if (!m.uses) continue;
      const std::string to = m.to.empty() ? " (drop)" : " -> " + m.to;
      report.Add(std::string("table used ") + kind + " " + m.from + to + ": " + std::to_string(m.uses) + " value(s)",
                 false);
    }
  };
  used("key", use.keys);
  used("value", use.values);
  for (const std::string& key : use.found) report.Add("table key not named " + key, false);

  const ConversionTableCopy copy = PlanConversionTableCopy(manage, run.file);
  if (copy.name.empty()) {
    report.Add("not previewed " + copy.folder + ": no name for the conversion table's copy", false);
    ok = false;
    return;
  }
  const std::string path = copy.folder + copy.name;
  const std::string content = FormatConversionTable(use);
  std::vector<std::uint8_t> current;
  const bool same = ReadFileBytes(path, current) && std::equal(current.begin(), current.end(), content.begin(), content.end());
  report.Add((same ? "table copy kept " : "table copy written ") + path, !same);
  if (!copy.equipmentKey.empty())
    PreviewStringValue(manage, copy.equipmentKey, bcnvregValueName(kConversionTableValueId), copy.name, report);
}
