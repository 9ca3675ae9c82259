// The file data step of a set (and of an initialise): every entry decoded once into a file staged
// beside its target and queued on the delayed copy list (prepare); then, once the equipment
// libraries the run loaded are released, every staged file moved over its target (apply), each
// one logged.
#pragma once

#include <string>
#include <vector>

#include "operations/set/set_plan.h"
#include "operations/staging/file_delay_copy.h"

class PreviewReport;
class SetFormat;
struct SetRun;
class TavoraManage;

// What the step shows when it cannot be prepared or applied.
inline constexpr const char* kFileDataFailure = "環境情報（ファイルデータ）の設定中にエラーが発生しました。\n処理を中止します。";

// With `initialise` every entry, selected or not. `damage` says where a damaged file is damaged.
PrepareOutcome PrepareFileData(TavoraManage& manage, SetRun& run, bool initialise, std::string& damage);
// The apply phase of a set: false, with the message naming the files, when not all could be put
// in place.
bool RestoreFileData(TavoraManage& manage, SetRun& run, std::string& message);
// Puts every staged file in place; gives the destinations that kept their old content (logged as
// "ﾌｧｲﾙ設定ｴﾗｰ").
std::vector<DelayCopyFailure> PutStagedFilesInPlace(TavoraManage& manage, SetRun& run);
// The message of a file data step whose staged files could not all be put in place.
std::string FilesNotPlacedMessage(const std::string& failure, const std::vector<DelayCopyFailure>& failures);

// The file data entries of `file` that a set (or, with `initialise`, an initialise) would put in
// place. Every entry is decoded on the way: false, with `damage` saying where, when the section
// cannot be read whole (what was listed before the damage stays in `out`).
bool CollectFileEntryTargets(TavoraManage& manage, const std::string& file, bool olderLayout, bool initialise,
                             std::vector<UndoTarget>& out, std::string* damage = nullptr);

// The preview: each entry of `file` compared with what is at its target (created, replaced,
// identical, left out, refused); with `initialise` every entry, selected or not.
void PreviewFileData(TavoraManage& manage, const std::string& file, SetFormat& format, bool initialise,
                     PreviewReport& report, bool& ok);
