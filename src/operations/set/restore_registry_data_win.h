// The registry data step of a set: the records of the file's registry data, read whole and, for
// the older line, moved through the conversion table (prepare); written into equipment 1's
// groups, then handed to the equipments' update libraries (apply).
#pragma once

#include <string>
#include <vector>

#include "operations/set/set_plan.h"
#include "productlibs/force_operate.h"
#include "productlibs/registry_restore_select.h"

struct OpenedEnvironmentFile;
class PreviewReport;
struct SetRun;
class TavoraLogFile;
class TavoraManage;

// What the step shows when it cannot be prepared or applied.
inline constexpr const char* kRegistryFailure = "環境情報（レジストリ）の設定中にエラーが発生しました。\n処理を中止します。";

// The registry groups a set writes after "System", in this order.
inline constexpr const char* kRegistryGroupsAfterSystem[] = {"TEXT", "General", "Equip Common Data"};

// The version the registry data of `file` was saved from (the last part of its key path); empty
// when it cannot be read.
std::string ReadSourceVersion(const std::string& file);
std::string ReadSourceVersion(OpenedEnvironmentFile& file);

// The first part of the prepare phase, before the format's checks: the registry records read
// whole into the run's plan when registry data is chosen. Damaged, with `damage`, when they
// cannot be.
PrepareOutcome ReadRegistryToSet(TavoraManage& manage, SetRun& run, std::string& damage);
PrepareOutcome PrepareRegistryData(TavoraManage& manage, SetRun& run);
bool RestoreRegistryData(TavoraManage& manage, SetRun& run);

// The registry records the set writes into equipment 1's groups, taken out of `run`: as the
// file has them, or moved through the older line's table. Only a set that writes those groups
// converts (and so counts the table's use); otherwise they stay as the file has them.
std::vector<RegistryKeyRecord> RegistryRecordsToSet(TavoraManage& manage, SetRun& run);
// The registry records (read whole, converted for the older line) set into one group; the
// values of kValuesNeverSetFromFile stay as they are.
bool RestoreSystemGroup(TavoraManage& manage, const std::vector<RegistryKeyRecord>& records, TavoraLogFile* log);
bool RestoreRegistryGroup(TavoraManage& manage, const std::string& group, const std::vector<RegistryKeyRecord>& records,
                          TavoraLogFile* log);
int FilterForceItems(const TavoraManage& manage, const std::string& prefix, std::vector<BFL_TAVORA_ForceOperate>& out);
// Whether the set writes into the registry group `group` ("TEXT"), and the force items and
// filter result it writes it with.
bool RegistryGroupChosen(const TavoraManage& manage, const std::string& group,
                         std::vector<BFL_TAVORA_ForceOperate>& list, int& filter);

// The preview: what the registry groups would become, value by value; keys of no group are never
// set. `ok` turns false when the preview cannot be made.
void PreviewRegistryData(TavoraManage& manage, SetRun& run, PreviewReport& report, bool& ok);
