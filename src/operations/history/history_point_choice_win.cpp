#include "operations/history/history_point_choice_win.h"

#include "history/point_folder.h"
#include "operations/history/history_folder_win.h"
#include "operations/manager/tavora_manage_win.h"

bool ChooseHistoryPoint(TavoraManage& manage, const history::When& when, const std::string& whenText) {
  std::string problem;
  const std::optional<history::VersionHistory> place = SelectedVersionHistory(manage, problem);
  std::optional<history::PointFolder> folder;
  if (place) {
    folder = history::ListPointFolder(place->folder);
    if (!folder) problem = "ﾌｫﾙﾀﾞを読み込めません " + place->folder;
  }
  const std::optional<std::size_t> chosen = folder ? history::ChoosePoint(folder->points, when) : std::nullopt;
  if (!chosen) {
    if (folder) problem = place->folder;
    manage.NoteForLog("履歴ﾎﾟｲﾝﾄなし " + whenText + " " + problem);
    manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
    return false;
  }
  manage.environmentFile = folder->PathOf(folder->points[*chosen]);
  manage.NoteForLog("履歴から設定 " + manage.environmentFile);
  return true;
}
