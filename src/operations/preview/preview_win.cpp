// Previews of a set and an initialise (/preview): each decision is taken by the operation's own
// rules, and reported instead of carried out. Each step of the set and of the initialise keeps its
// preview beside its prepare and apply phases (set/restore_*_win.cpp, init/*_win.cpp); this file
// holds the order, the checks that refuse a file, and the report. Nothing is written but the
// report "Tavora_preview.csv" beside the log; no message is shown.
#include "operations/preview/preview_win.h"

#include <windows.h>

#include <ctime>
#include <exception>
#include <memory>

#include "core/binary_file.h"
#include "core/text.h"
#include "operations/init/delete_frame_file_win.h"
#include "operations/init/init_file_data_win.h"
#include "operations/init/reset_product_registry_win.h"
#include "operations/manager/environment_file_kind.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/conversion_table_steps_win.h"
#include "operations/set/restore_environment_win.h"
#include "operations/set/restore_file_data_win.h"
#include "operations/set/restore_frame_data_win.h"
#include "operations/set/restore_registry_data_win.h"
#include "operations/set/set_format_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/preview_report.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/version.h"

namespace {

constexpr const char* kReportName = "Tavora_preview.csv";

bool PreviewRestoreSteps(TavoraManage& manage, PreviewReport& report) {
  const std::string file = manage.environmentFile;
  // A file that is not there, or cannot be opened, is said to be so: not taken for one of another
  // version.
  if (BinaryFile probe; !probe.Open(file, BinaryFile::Mode::Read)) {
    manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
    const bool missing = lfileCheckPath(file) == -1;
    report.Add("not previewed " + file + (missing ? ": the file cannot be found" : ": the file cannot be opened"), false);
    return false;
  }
  const int kind = manage.CheckEnvironmentFile(file, "", manage.fileVersionText);
  if (kind == kEnvironmentUnusable) {
    manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
    report.Add("not previewed " + file + ": not an environment file of this version", false);
    return false;
  }
  manage.zentorRestore = kind == kEnvironmentStandard;
  const std::unique_ptr<SetFormat> format = MakeSetFormat(manage, file, manage.zentorRestore);
  OpenedEnvironmentFile opened;
  std::string problem;
  SetRun run{file, opened, *format, nullptr, {}};
  // A file the set refuses before it changes anything is refused here as well, with nothing of
  // it reported.
  if (!CheckSetFile(manage, file, format->OldEntries(), run.plan.registry, problem) ||
      !OpenEnvironmentFile(file, opened, problem)) {
    manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
    report.Add("not previewed " + file + ": the file is damaged: " + problem, false);
    return false;
  }
  // The file names of a file of version 1.0 or older go through the equipments' own converters.
  if (!manage.zentorRestore && IsOldVersion(manage.fileVersionText)) {
    report.Add("not previewed " + file + ": a file of version 1.0 or older, whose file names the equipments convert",
               false);
    return false;
  }
  // The older line's conversion table: without a sound one the set refuses the file.
  SetRefusal refusal;
  if (!format->Prepare(nullptr, refusal)) {
    report.Add("not previewed " + refusal.reason, false);
    return false;
  }
  bool ok = true;
  if (manage.restoreKinds & kDataRegistry) {
    PreviewRegistryData(manage, run, report, ok);
    if (ok) PreviewConversionTable(manage, run, report, ok);
  }
  if (ok && (manage.restoreKinds & kDataFrame)) PreviewFrameData(manage, opened, report, ok);
  if (ok && (manage.restoreKinds & kDataFiles)) PreviewFileData(manage, file, *format, false, report, ok);
  return ok;
}

// Writes the report beside the log; false when it cannot be written.
bool WritePreviewReport(TavoraManage& manage, const PreviewReport& report) {
  const std::string& folder = BGB_sCSys.Folder(SystemFolder::UserDocumentFolder);
  if (!folder.empty() && lfileCheckPath(folder) == -1 && !lfileCreateSubDir(folder)) return false;
  TavoraLogFile file;
  if (!file.Create(folder + kReportName)) return false;
  bool written =
      file.Write(text::Format("HEADER,%s%s\r\n", manage.GetBaseKeyPath().c_str(), manage.version.code.c_str()));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  for (const std::string& event : report.Events())
    written = file.Write(BFL_CTavoraUtil::FormatLogLine(local, event)) && written;
  return written;
}

// Writes the report and records what the run ends with: a failure, changes found, or neither.
bool FinishPreview(TavoraManage& manage, const PreviewReport& report, bool ok) {
  if (!WritePreviewReport(manage, report)) ok = false;
  if (!ok) manage.RecordExit(ExitCode::kStepFailed);
  else if (report.FoundChanges()) manage.RecordExit(ExitCode::kPreviewFoundChanges);
  return ok;
}

}  // namespace

bool PreviewRestore(TavoraManage& manage) {
  manage.operationStarted = true;
  PreviewReport report;
  bool ok = false;
  try {
    ok = PreviewRestoreSteps(manage, report);
  } catch (const std::exception&) {
    report.Add("not previewed " + manage.environmentFile + ": the file cannot be read whole", false);
  }
  return FinishPreview(manage, report, ok);
}

bool PreviewInitialize(TavoraManage& manage) {
  manage.operationStarted = true;
  PreviewReport report;
  bool ok = true;
  try {
    PreviewDeleteFrameFile(manage, report);
    PreviewInitializeRegistry(manage, report, ok);
    if (ok) PreviewInitFileData(manage, report, ok);
  } catch (const std::exception&) {
    report.Add("not previewed: a file cannot be read whole", false);
    ok = false;
  }
  return FinishPreview(manage, report, ok);
}
