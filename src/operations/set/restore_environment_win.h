// Setting the environment back from an environment information file: the runner of a set, which
// holds the order of its steps.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "productlibs/registry_restore_select.h"

struct SetPlan;
class TavoraManage;

// What the set-from-file page says of a file it cannot set from; a set that finds its file
// damaged before it changes anything ends with the same words.
inline constexpr const char* kUnusableEnvironmentFileMessage =
    "指定されたファイルから環境情報を取得することができません。\n対象外のバージョンのファイルです。";

// Sets the environment from manage.environmentFile, what manage.restoreKinds chooses of it;
// false, after the message of what refused or failed, when it did not set everything.
bool RestoreEnvironment(TavoraManage& manage);

// Takes away what a prepare phase staged and has not been applied.
void DiscardPrepared(TavoraManage& manage, SetPlan& plan);
// Tells the queued copies which destinations the snapshot found absent (`absent`, lower-cased):
// those move into place without a look at the destination.
void MarkAbsentDestinations(TavoraManage& manage, const std::unordered_set<std::string>& absent);

// The checks of a file a preview reports on, as the set's prepare phase makes them: its header
// sound, the registry data read whole into `registry` when it is chosen, every file entry
// decoded when file data is chosen. False, with `problem`, for a file the set refuses.
bool CheckSetFile(TavoraManage& manage, const std::string& file, bool olderLayout,
                  std::vector<RestoreKeyRecord>& registry, std::string& problem);
