// The product library's registry restore: writes the registry data of an environment file's
// registry section back below one group key of the installed version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "productlibs/force_operate.h"
#include "productlibs/registry_restore_select.h"

struct OpenedEnvironmentFile;
class PreviewReport;
class TavoraLogFile;

// Sets the values of one group (`key` is the group's full key path below HKEY_CURRENT_USER,
// such as "Software\VEVUDAZ\PLANOX_T\6.00\System"; the group is the key's last component) from the
// registry section of `envFile`. Which values are written is decided by SelectRestoreValues with
// the items of `forceItems`, `selection` and `filter`. Missing keys are created; nothing is
// deleted. A value that a force handler protects is written only when the handler answers
// non-zero: the handler of its entry in `forceItems`, or, when the entry has none or the value was
// chosen with the whole group, the one FindForceHandler gives for its item text. Each value set,
// kept by its handler or failed gives one log line:
//   "ﾚｼﾞｽﾄﾘ設定 <key>\<name>", "ﾚｼﾞｽﾄﾘ保持 <key>\<name>", "ﾚｼﾞｽﾄﾘ設定ｴﾗｰ <key>\<name>".
// Non-zero when the section was read and every chosen value was either written or kept; a section
// that cannot be read whole writes nothing and logs "ﾚｼﾞｽﾄﾘﾃﾞｰﾀ読込みｴﾗｰ <file>".
int bfltavoraRestoreReg(const std::string& key, const std::string& envFile,
                        const std::vector<BFL_TAVORA_ForceOperate>& forceItems, std::uint32_t selection, int filter,
                        TavoraLogFile* log);

// The same over registry records already read. Values whose item text ("\System\name") is in
// `neverSet` are left as they are, whatever the file holds (logged as kept).
int RestoreRegistryRecords(const std::string& key, const std::vector<RestoreKeyRecord>& records,
                           const std::vector<BFL_TAVORA_ForceOperate>& forceItems, std::uint32_t selection, int filter,
                           TavoraLogFile* log, const std::vector<std::string>& neverSet = {});

// Reads the key and value records of the registry section of an environment file; false (and no
// records) when the file has no registry section or it is damaged: a restore writes nothing from a
// section it could not read whole.
bool ReadRegistryRestoreRecords(const std::string& envFile, std::vector<RestoreKeyRecord>& records);
// The same from a file already open.
bool ReadRegistryRestoreRecords(OpenedEnvironmentFile& file, std::vector<RestoreKeyRecord>& records);

// What the restore of one group would do, decided as RestoreRegistryRecords decides it, without
// writing anything: each value of the group in the file gives one event of `report` (added,
// changed, unchanged, kept by its force handler, or left out by the selection). With `chosen`
// false the group is not set at all and every value is left out. Values whose item text is in
// `neverSet` are left as they are by the restore and are reported as kept. Protected
// values are reported without their data. Zero when the section cannot be read whole.
int PreviewRegistryRecords(const std::string& key, const std::vector<RestoreKeyRecord>& records,
                           const std::vector<BFL_TAVORA_ForceOperate>& forceItems, std::uint32_t selection, int filter,
                           bool chosen, const std::vector<std::string>& neverSet, PreviewReport& report);
int bfltavoraPreviewReg(const std::string& key, const std::string& envFile,
                        const std::vector<BFL_TAVORA_ForceOperate>& forceItems, std::uint32_t selection, int filter,
                        bool chosen, const std::vector<std::string>& neverSet, PreviewReport& report);
