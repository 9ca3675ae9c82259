// The password step of a set: the saved password file staged beside its place (prepare); put in
// place, named in "Secret File Name" and rebuilt (apply).
#pragma once

#include "operations/set/set_plan.h"

struct SetRun;
class TavoraManage;

// What the step shows when it cannot be prepared or applied.
inline constexpr const char* kPasswordFailure = "環境情報（パスワード）の設定中にエラーが発生しました。\n処理を中止します。";

PrepareOutcome PreparePasswordFile(TavoraManage& manage, SetRun& run);
bool RestorePasswordFile(TavoraManage& manage, SetRun& run);
