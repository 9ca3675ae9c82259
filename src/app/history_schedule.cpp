#include "app/history_schedule.h"

#include <windows.h>

#include <optional>
#include <string>

#include "history/schedule_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "win/user_name.h"
#include "win/wide.h"

namespace {

// This program's own file, as the Run value and the task name it.
std::optional<std::string> ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::nullopt;
    if (n < path.size()) {
      path.resize(n);
      return win::ExactCp932(path);
    }
    path.resize(path.size() * 2);
  }
}

// The run's failure: its message, and a line for the log saying what could not be done.
void Fail(const std::string& message, const std::string& what) {
  g_manage.NoteForLog("履歴自動実行登録ｴﾗｰ " + what);
  g_manage.ShowMessage(message, MB_ICONERROR);
  g_manage.RecordExit(ExitCode::kStepFailed);
}

}  // namespace

void ScheduleHistoryRun(bool off) {
  const std::string version = g_manage.SelectedVersionCode();
  const std::optional<std::string> program = ProgramPath();
  const std::optional<std::string> user = win::ExactCp932(win::UserNameW());
  if (!program || !user) {
    Fail("環境情報の履歴の自動実行を登録できません。\nプログラムのパスかユーザー名を使用できません。",
         "the program's path or the user's name cannot be used");
    return;
  }
  const std::string valueName = history::RunValueName(version);
  const std::string taskName = history::DailyTaskName(version, *user);

  if (off ? !history::RemoveRunValue({}, valueName)
          : !history::WriteRunValue({}, valueName, history::RunValueData(*program, version))) {
    Fail(off ? "環境情報の履歴の自動実行を解除できません。\nログオン時の登録を削除できません。"
             : "環境情報の履歴の自動実行を登録できません。\nログオン時の登録を書き込めません。",
         std::string(history::kRunKey) + "\\" + valueName);
    return;
  }
  g_manage.NoteForLog((off ? "履歴自動実行解除 ﾛｸﾞｵﾝ時 " : "履歴自動実行登録 ﾛｸﾞｵﾝ時 ") + valueName);

  std::string why;
  const history::TaskOutcome task = off ? history::RemoveDailyTask(taskName, why)
                                        : history::RegisterDailyTask(taskName, *program,
                                                                     history::HistoryRunArguments(version), why);
  switch (task) {
    case history::TaskOutcome::Done:
      g_manage.NoteForLog((off ? "履歴自動実行解除 毎日 " : "履歴自動実行登録 毎日 ") + taskName);
      break;
    case history::TaskOutcome::Unavailable:
      // Without the Task Scheduler the logon run is the whole registration.
      g_manage.NoteForLog("履歴自動実行 毎日の登録なし " + why);
      break;
    case history::TaskOutcome::Failed:
      Fail(std::string(off ? "環境情報の履歴の毎日の自動実行を解除できません。\n"
                           : "環境情報の履歴の毎日の自動実行を登録できません。\n") +
               why,
           taskName + " " + why);
      break;
  }
}
