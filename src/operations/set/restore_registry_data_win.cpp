#include "operations/set/restore_registry_data_win.h"

#include "core/archive.h"
#include "core/binary_file.h"
#include "core/text.h"
#include "operations/equipment/equipment_libraries.h"
#include "operations/equipment/equipment_update_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/protected_values/values_kept_from_file.h"
#include "operations/set/set_format_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/preview_report.h"
#include "productlibs/registry_restore.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"

std::string ReadSourceVersion(const std::string& file) {
  OpenedEnvironmentFile opened;
  std::string error;
  return OpenEnvironmentFile(file, opened, error) ? ReadSourceVersion(opened) : std::string();
}

std::string ReadSourceVersion(OpenedEnvironmentFile& file) {
  std::uint32_t size = 0;
  if (file.Section(SectionKind::RegistryData, size) != SectionOpen::Opened) return {};
  FileSource source(file.file, size);
  ArchiveReader archive(source);
  try {
    const std::string keyPath = archive.ReadString();
    const std::size_t slash = text::FindLast(keyPath, '\\');
    return slash == std::string::npos ? keyPath : keyPath.substr(slash + 1);
  } catch (const ArchiveEndOfData&) {
    return {};
  }
}

PrepareOutcome ReadRegistryToSet(TavoraManage& manage, SetRun& run, std::string& damage) {
  if (!(manage.restoreKinds & kDataRegistry) || ReadRegistryRestoreRecords(run.opened, run.plan.registry))
    return PrepareOutcome::Done;
  damage = "the registry data cannot be read whole";
  return PrepareOutcome::Damaged;
}

std::vector<RegistryKeyRecord> RegistryRecordsToSet(TavoraManage& manage, SetRun& run) {
  std::vector<RestoreKeyRecord> records = std::move(run.plan.registry);
  if (manage.selectedEquipments[0]) run.format.ConvertRegistryRecords(records);
  return records;
}

PrepareOutcome PrepareRegistryData(TavoraManage& manage, SetRun& run) {
  SetPlan& plan = run.plan;
  plan.sourceVersion = ReadSourceVersion(run.opened);
  if (plan.sourceVersion.empty()) return PrepareOutcome::Failed;
  plan.registry = RegistryRecordsToSet(manage, run);
  // The equipment updates that follow the registry data need the names of their libraries; the
  // file data of an old file takes its name converters from the same list.
  if (run.format.Converting() && !run.format.ConversionContext()) return PrepareOutcome::Failed;
  const std::string& programFolder = BGB_sCSys.Folder(SystemFolder::ProgramFolder);
  if (programFolder.empty() || !LoadEquipmentLibraryNames(BGB_sCSys.Folder(SystemFolder::NameListFolder)))
    return PrepareOutcome::Failed;
  return PrepareOutcome::Done;
}

bool RestoreRegistryData(TavoraManage& manage, SetRun& run) {
  if (manage.selectedEquipments[0]) {
    if (!RestoreSystemGroup(manage, run.plan.registry, run.log)) return false;
    for (const char* group : kRegistryGroupsAfterSystem)
      if (!RestoreRegistryGroup(manage, group, run.plan.registry, run.log)) return false;
  }
  return UpdateEquipments(manage, run.plan.sourceVersion, run.file, run.format.Converting(),
                          run.format.ConversionContext(), run.log);
}

bool RestoreSystemGroup(TavoraManage& manage, const std::vector<RestoreKeyRecord>& records, TavoraLogFile* log) {
  return RestoreRegistryGroup(manage, "System", records, log);
}

bool RegistryGroupChosen(const TavoraManage& manage, const std::string& group,
                         std::vector<BFL_TAVORA_ForceOperate>& list, int& filter) {
  const std::vector<BFL_TAVORA_ForceOperate>& forceOperations = manage.forceOperations;
  const std::uint32_t selection = manage.registrySelections[0];
  const std::string prefix = text::Format("\\%s\\", group.c_str());
  list.clear();
  filter = 0;
  if (!forceOperations.empty()) filter = FilterForceItems(manage, prefix, list);
  if (forceOperations.empty() && selection == 0) return false;
  // Listed items that name nothing in this group leave it as it is: the filter's "whole group"
  // answer also stands for "no record here", which would set a group the user did not choose.
  if (selection == 1 && !forceOperations.empty() && !ListReachesGroup(forceOperations, prefix)) return false;
  return true;
}

bool RestoreRegistryGroup(TavoraManage& manage, const std::string& group, const std::vector<RestoreKeyRecord>& records,
                          TavoraLogFile* log) {
  const std::string key = text::Format("%s\\%s", manage.version.appKeyPath.c_str(), group.c_str());
  std::vector<BFL_TAVORA_ForceOperate> list;
  int filter = 0;
  if (!RegistryGroupChosen(manage, group, list, filter)) return true;
  return RestoreRegistryRecords(key, records, list, manage.registrySelections[0], filter, log,
                                kValuesNeverSetFromFile) != 0;
}

int FilterForceItems(const TavoraManage& manage, const std::string& prefix, std::vector<BFL_TAVORA_ForceOperate>& out) {
  return FilterForceItemsByPrefix(manage.forceOperations, prefix, out);
}

void PreviewRegistryData(TavoraManage& manage, SetRun& run, PreviewReport& report, bool& ok) {
  if (ReadSourceVersion(run.file).empty()) {
    report.Add("not previewed registry data: the section cannot be read", false);
    ok = false;
    return;
  }
  // The records the set would write, read whole by the file's check.
  const std::vector<RestoreKeyRecord> records = RegistryRecordsToSet(manage, run);
  std::vector<std::string> groups = {"System"};
  groups.insert(groups.end(), std::begin(kRegistryGroupsAfterSystem), std::end(kRegistryGroupsAfterSystem));
  for (const std::string& group : groups) {
    const std::string key = text::Format("%s\\%s", manage.version.appKeyPath.c_str(), group.c_str());
    std::vector<BFL_TAVORA_ForceOperate> list;
    int filter = 0;
    const bool chosen = manage.selectedEquipments[0] && RegistryGroupChosen(manage, group, list, filter);
    if (!PreviewRegistryRecords(key, records, list, manage.registrySelections[0], filter, chosen,
                                kValuesNeverSetFromFile, report)) {
      report.Add("not previewed registry data: " + key + " cannot be read", false);
      ok = false;
      return;
    }
  }
  // Keys of no group are never set.
  for (const RestoreKeyRecord& record : records) {
    bool inGroup = false;
    for (const std::string& group : groups) inGroup = inGroup || IsKeyAtOrBelow(record.path, "\\" + group);
    if (inGroup) continue;
    for (const RestoreValueRecord& value : record.values) {
      const std::string where = manage.version.appKeyPath + record.path + "\\" + value.name;
      report.AddValue(where, "registry left out " + where, false);
    }
  }
}
