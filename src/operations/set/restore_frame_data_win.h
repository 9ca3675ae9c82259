// The frame data step of a set: the new frame file, built whole from the current one and the
// merged entries, is staged beside its place (prepare), put in place and only then named in
// "Frame Name" (apply). Any failure leaves the frame file and "Frame Name" as they were. What the
// new file could not carry over from the current one goes to the run's log.
#pragma once

#include <string>

#include "operations/set/set_plan.h"

struct FrameDataPlan;
struct OpenedEnvironmentFile;
class PreviewReport;
struct SetRun;
class TavoraManage;

// What the step shows when it cannot be prepared or applied.
inline constexpr const char* kFrameFailure = "環境情報（フレームデータ）の設定中にエラーが発生しました。\n処理を中止します。";

// Decides the frame data step of a set from `file` (the frame version-up of each selected
// application, into an image of the new frame file). False, with `why`, when the step cannot
// be carried out: the saved frame data cannot be read or is damaged, or "Frame Name" cannot be
// read. A current frame file that cannot be read, wholly or in part, is no reason: the plan's
// notes say what the new file does not carry over.
bool PlanFrameData(TavoraManage& manage, OpenedEnvironmentFile& file, FrameDataPlan& plan, std::string& why);
PrepareOutcome PrepareFrameData(TavoraManage& manage, SetRun& run);
bool RestoreFrameData(TavoraManage& manage, SetRun& run);

// The preview: what the plan merges and keeps, what it does not carry over, and whether the
// frame file and "Frame Name" change.
void PreviewFrameData(TavoraManage& manage, OpenedEnvironmentFile& file, PreviewReport& report, bool& ok);
