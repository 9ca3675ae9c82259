// The history run. Whether anything changed is found from the summaries of the environment and
// of the newest point (operations/history/current_summary_win.h), which read neither the files'
// contents nor the point's file data: far less than a save costs. A new point is written by the
// save itself, under a staging name beside its place and moved there only when it is whole, so
// a run that is killed leaves no half point (the next run removes what it staged).
#include "operations/history/history_run_win.h"

#include <windows.h>

#include "core/text.h"
#include "history/point_folder.h"
#include "history/thinning.h"
#include "operations/history/current_summary_win.h"
#include "operations/history/history_folder_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/save/save_environment_win.h"
#include "productlibs/file_helpers.h"
#include "win/interruption_point.h"
#include "win/wide.h"

namespace {

// The run cannot use its folder: its message (the log under /quiet), a log line, exit code 7.
bool FolderFailed(TavoraManage& manage, const std::string& why) {
  manage.NoteForLog("履歴ﾌｫﾙﾀﾞｴﾗｰ " + why);
  manage.ShowMessage("環境情報の履歴を保存できません。\n" + why, MB_ICONERROR);
  manage.RecordExit(ExitCode::kStepFailed);
  return false;
}

// Whether the environment differs from the newest point. A point that cannot be read, or an
// environment that cannot be, counts as changed: the save then writes a new point or says why
// it cannot.
bool Changed(TavoraManage& manage, const history::PointFolder& folder) {
  if (folder.points.empty()) return true;
  const std::string newest = folder.PathOf(folder.points.back());
  history::EnvironmentSummary point, now;
  std::string why;
  if (!history::ReadPointSummary(newest, point, why)) {
    manage.NoteForLog("履歴読込みｴﾗｰ " + newest + " " + why);
    return true;
  }
  if (!ReadCurrentSummary(manage, now, why)) return true;
  return Compare(point, now).Any();
}

const char* ReasonText(history::RemovalReason reason) {
  return reason == history::RemovalReason::OverBudget ? "容量超過" : "間引き";
}

// Removes the points the rule and the budget leave out, each logged; false when one could not be.
bool Thin(TavoraManage& manage, const history::PointFolder& folder, std::uint64_t budget) {
  bool removedAll = true;
  for (const history::Removal& removal : history::PointsToRemove(folder.points, LocalNow(), budget)) {
    const std::string path = folder.folder + removal.name;
    if (DeleteFileW(win::Wide(path).c_str())) {
      manage.NoteForLog("履歴削除 " + path + " (" + ReasonText(removal.reason) + ")");
      win::InterruptionPoint("history-point-removed");
    } else {
      manage.NoteForLog(text::Format("履歴削除ｴﾗｰ %s ｴﾗｰｺｰﾄﾞ = %lu", path.c_str(), static_cast<unsigned long>(GetLastError())));
      removedAll = false;
    }
  }
  if (!removedAll) manage.RecordExit(ExitCode::kStepFailed);
  return removedAll;
}

}  // namespace

bool RunHistory(TavoraManage& manage) {
  manage.operationStarted = true;
  std::string problem;
  const std::optional<history::VersionHistory> place = SelectedVersionHistory(manage, problem);
  if (!place) return FolderFailed(manage, problem);
  for (const std::string& note : place->notes) manage.NoteForLog("履歴設定 " + note);
  if (!lfileCreateSubDir(place->folder)) return FolderFailed(manage, "ﾌｫﾙﾀﾞを作成できません " + place->folder);
  std::optional<history::PointFolder> folder = history::ListPointFolder(place->folder);
  if (!folder) return FolderFailed(manage, "ﾌｫﾙﾀﾞを読み込めません " + place->folder);

  // The whole environment, as a command-line save of every kind takes it.
  manage.skipSaveKinds = 0;
  if (!Changed(manage, *folder)) {
    manage.NoteForLog("履歴変更なし " + folder->PathOf(folder->points.back()));
  } else {
    const std::optional<std::string> name = history::NextPointName(LocalNow(), folder->points, folder->names);
    if (!name) return FolderFailed(manage, "新しい履歴の名前がありません " + place->folder);
    manage.environmentFile = place->folder + *name;
    if (!SaveEnvironment(manage)) return false;
    manage.NoteForLog("履歴追加 " + manage.environmentFile);
    win::InterruptionPoint("history-point-added");
    folder = history::ListPointFolder(place->folder);
    if (!folder) return FolderFailed(manage, "ﾌｫﾙﾀﾞを読み込めません " + place->folder);
  }
  return Thin(manage, *folder, place->budgetBytes);
}
