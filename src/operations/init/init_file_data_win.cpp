#include "operations/init/init_file_data_win.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <string>

#include "core/binary_file.h"
#include "operations/manager/environment_file_kind.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/restore_file_data_win.h"
#include "operations/set/set_format_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/preview_report.h"
#include "productlibs/tavora_util.h"
#include "productlibs/version.h"

bool PrepareInitFile(TavoraManage& manage, SetRun& run, int kind) {
  const std::string& initFile = manage.initFile;
  if (initFile.empty()) return true;
  auto refuse = [&](const std::string& problem, const std::string& message) {
    manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
    BFL_CTavoraUtil::LogOutput(run.log, "初期化ﾌｧｲﾙ読込みｴﾗｰ " + initFile + " " + problem);
    if (!manage.commandLine) manage.ShowMessage(message, MB_ICONERROR);
    return false;
  };
  if (kind == kEnvironmentUnusable) {
    // Shown whatever the run: the initialise stops here, with nothing changed.
    manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
    BFL_CTavoraUtil::LogOutput(run.log, "初期化ﾌｧｲﾙ読込みｴﾗｰ " + initFile + " not an initialisation file of this version");
    manage.ShowMessage("初期化ファイルが未対応のバージョンです。\n", MB_ICONERROR);
    return false;
  }
  const std::string unreadable = "初期化ファイルを読み込めないため、初期化できません。\n何も変更していません。\n\n" + initFile;
  std::string problem;
  if (!OpenEnvironmentFile(initFile, run.opened, problem, BinaryFile::Mode::ReadDenyWrite))
    return refuse(problem, unreadable);
  const TavoraManage::NoFoldersMade noFolders(manage);
  run.plan.queuedBefore = manage.delayedCopies.Origins();
  PrepareOutcome outcome = PrepareOutcome::Failed;
  try {
    outcome = PrepareFileData(manage, run, true, problem);
  } catch (const std::exception&) {
    outcome = PrepareOutcome::Failed;  // the library's standard error or the archive's end of data
  }
  if (outcome == PrepareOutcome::Done) return true;
  if (outcome == PrepareOutcome::Damaged) return refuse(problem, unreadable);
  return refuse("its files cannot be staged (see above)",
                "初期化ファイルの内容を準備できないため、初期化できません。\n何も変更していません。\n\n" + initFile);
}

void PreviewInitFileData(TavoraManage& manage, PreviewReport& report, bool& ok) {
  const std::string& initFile = manage.initFile;
  if (initFile.empty()) return;
  if (manage.CheckEnvironmentFile(initFile, "", manage.fileVersionText) == -1 || IsOldVersion(manage.fileVersionText)) {
    report.Add("not previewed " + initFile + ": not an initialisation file of this version", false);
    ok = false;
    return;
  }
  manage.zentorRestore = false;
  const std::unique_ptr<SetFormat> format = MakeSetFormat(manage, initFile, false);
  PreviewFileData(manage, initFile, *format, true, report, ok);
}
