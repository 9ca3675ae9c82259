// Setting the environment back from an environment information file, of the current format or of
// the older standard line: one runner for both, which is handed what differs (SetFormat).
//
// A set runs in two phases. Prepare reads and checks everything the set will write and stages
// it: the registry records, the new frame file and the password file written beside their
// places, every file entry decoded once into a file beside its target. It changes nothing else
// on the machine, and a run it refuses (a damaged file, an unsound conversion table, a target
// that cannot be staged) takes the staged files and the folders made for them away again. Apply
// takes the undo snapshot and writes the plan step by step, in the order registry data, frame
// data, password file, file data, each when it was chosen; a name that points at a file ("Frame
// Name", "Secret File Name") is set by the step that puts that file in place, and the staged
// files are moved over their targets last, once the equipment libraries are released. The first
// step that fails shows its message and ends the operation; what was applied before stays, and
// the undo takes the whole run back.
//
// This file holds only the order. Each step keeps its prepare, apply and preview in a file of its
// own: restore_registry_data_win.cpp (with conversion_table_steps_win.cpp for the older line's
// table), restore_frame_data_win.cpp, restore_password_file_win.cpp, restore_file_data_win.cpp.
#include "operations/set/restore_environment_win.h"

#include <windows.h>

#include <exception>
#include <memory>

#include "core/binary_file.h"
#include "core/text.h"
#include "operations/manager/environment_file_kind.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/conversion_table_steps_win.h"
#include "operations/set/restore_file_data_win.h"
#include "operations/set/restore_frame_data_win.h"
#include "operations/set/restore_password_file_win.h"
#include "operations/set/restore_registry_data_win.h"
#include "operations/set/set_format_win.h"
#include "operations/staging/staging_record.h"
#include "operations/undo/undo_snapshot_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/log_file.h"
#include "productlibs/registry_restore.h"
#include "productlibs/tavora_util.h"
#include "win/interruption_point.h"
#include "win/wait_cursor.h"

namespace {

// A file the set refuses before it changes anything: an unusable file, whatever refused it.
bool RefuseFile(TavoraManage& manage, const std::string& file, TavoraLogFile* log, const std::string& problem) {
  manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
  BFL_CTavoraUtil::LogOutput(log, "環境情報ﾌｧｲﾙ読込みｴﾗｰ " + file + " " + problem);
  if (!manage.commandLine) manage.ShowMessage(kUnusableEnvironmentFileMessage, MB_ICONWARNING);
  return false;
}

// The prepare phase: changes nothing but the staged files (and their folders); false after the
// message of what refused the run.
bool PrepareSet(TavoraManage& manage, SetRun& run) {
  // The folders of the file entries' targets are made only by staging, and noted.
  const TavoraManage::NoFoldersMade noFolders(manage);
  run.plan.queuedBefore = manage.delayedCopies.Origins();
  // The registry records are read whole first: a file whose registry data is damaged is refused
  // as such, before the format looks at its table.
  if (std::string damage; ReadRegistryToSet(manage, run, damage) == PrepareOutcome::Damaged)
    return RefuseFile(manage, run.file, run.log, damage);
  SetRefusal refusal;
  if (!run.format.Prepare(run.log, refusal)) {
    manage.ShowMessage(refusal.message, MB_ICONERROR);
    return false;
  }

  struct Step {
    std::uint32_t kind;
    const char* failure;
    PrepareOutcome (*prepare)(TavoraManage& manage, SetRun& run, std::string& damage);
  };
  const Step steps[] = {
      {kDataRegistry, kRegistryFailure,
       [](TavoraManage& m, SetRun& r, std::string&) { return PrepareRegistryData(m, r); }},
      {kDataFrame, kFrameFailure, [](TavoraManage& m, SetRun& r, std::string&) { return PrepareFrameData(m, r); }},
      {kDataPassword, kPasswordFailure,
       [](TavoraManage& m, SetRun& r, std::string&) { return PreparePasswordFile(m, r); }},
      {kDataFiles, kFileDataFailure,
       [](TavoraManage& m, SetRun& r, std::string& damage) { return PrepareFileData(m, r, false, damage); }},
  };
  for (const Step& step : steps) {
    if (!(manage.restoreKinds & step.kind)) continue;
    PrepareOutcome outcome = PrepareOutcome::Failed;
    std::string damage;
    try {
      outcome = step.prepare(manage, run, damage);
    } catch (const std::exception&) {
      outcome = PrepareOutcome::Failed;  // the library's standard error or the archive's end of data
    }
    if (outcome == PrepareOutcome::Damaged) return RefuseFile(manage, run.file, run.log, damage);
    if (outcome == PrepareOutcome::Failed) {
      manage.ShowMessage(step.failure, MB_ICONERROR);
      return false;
    }
  }
  return true;
}

// The apply phase: writes the plan; false after the message of the step that failed, with what
// it applied before kept.
bool ApplySet(TavoraManage& manage, SetRun& run) {
  struct Step {
    std::uint32_t kind;
    const char* failure;
    bool (*apply)(TavoraManage& manage, SetRun& run, std::string& message);
  };
  const Step steps[] = {
      {kDataRegistry, kRegistryFailure,
       [](TavoraManage& m, SetRun& r, std::string&) { return RestoreRegistryData(m, r); }},
      // The older line saves its conversion table after the registry data.
      {kDataRegistry, kTableFailure, [](TavoraManage&, SetRun& r, std::string&) { return r.format.AfterRegistry(); }},
      {kDataFrame, kFrameFailure, [](TavoraManage& m, SetRun& r, std::string&) { return RestoreFrameData(m, r); }},
      {kDataPassword, kPasswordFailure,
       [](TavoraManage& m, SetRun& r, std::string&) { return RestorePasswordFile(m, r); }},
      {kDataFiles, kFileDataFailure, RestoreFileData},
  };
  for (const Step& step : steps) {
    if (!(manage.restoreKinds & step.kind)) continue;
    manage.Progress().BeginStep(ProgressStepOfKind(step.kind), 0);
    bool ok = false;
    std::string message;
    try {
      ok = step.apply(manage, run, message);
    } catch (const std::exception&) {
      ok = false;  // the library's standard error: the step failed
    }
    if (!ok) {
      // What the later steps staged is not put in place.
      DiscardPrepared(manage, run.plan);
      manage.ShowMessage(message.empty() ? std::string(step.failure) : message, MB_ICONERROR);
      return false;
    }
  }
  return true;
}

bool RestoreEnvironmentSteps(TavoraManage& manage) {
  win::WaitCursor wait;
  const std::string file = manage.environmentFile;
  const int kind = manage.CheckEnvironmentFile(file, "", manage.fileVersionText);
  if (kind == kEnvironmentUnusable) {
    // A file this build cannot read: told unless the run has parameters.
    manage.RecordExit(ExitCode::kEnvironmentFileUnusable);
    if (!manage.commandLine) {
      std::string message = "未対応のバージョンのため\n";
      if (!file.empty()) message += file + "\nから";
      manage.ShowMessage(message + "環境情報を取得することができません", MB_ICONERROR);
    }
    return false;
  }
  TavoraLogFile logFile;
  TavoraLogFile* log = manage.OpenLogFile(logFile) ? &logFile : nullptr;
  manage.zentorRestore = kind == kEnvironmentStandard;
  // The file stays open until the run ends: others may read it (the equipment libraries do), but
  // nobody may change it between the checks and the set.
  OpenedEnvironmentFile opened;
  std::string problem;
  if (!OpenEnvironmentFile(file, opened, problem, BinaryFile::Mode::ReadDenyWrite))
    return RefuseFile(manage, file, log, problem);
  const std::unique_ptr<SetFormat> format = MakeSetFormat(manage, file, manage.zentorRestore);
  SetRun run{file, opened, *format, log, {}};

  // Nothing changes before every check that can refuse the run has passed and everything the
  // run writes is staged: a refused run leaves no snapshot, and the undo still takes back the
  // last run that changed something.
  if (!PrepareSet(manage, run)) {
    DiscardPrepared(manage, run.plan);
    return false;
  }
  if (manage.restoreKinds == 0) return true;  // nothing chosen: nothing to take back
  TakenSnapshot snapshot;
  if (!TakeSetSnapshot(manage, run.plan.targets, log, snapshot)) {
    DiscardPrepared(manage, run.plan);
    return false;
  }
  win::InterruptionPoint("set-snapshot");
  run.plan.folders.Keep();
  MarkAbsentDestinations(manage, snapshot.absentTargets);
  return ApplySet(manage, run);
}

}  // namespace

bool RestoreEnvironment(TavoraManage& manage) {
  manage.operationStarted = true;
  const bool restored = RestoreEnvironmentSteps(manage);
  if (!restored) manage.RecordExit(ExitCode::kStepFailed);  // a refused file has recorded its own code first
  return restored;
}

void DiscardPrepared(TavoraManage& manage, SetPlan& plan) {
  manage.delayedCopies.DiscardExcept(plan.queuedBefore);
  if (!plan.frameStaged.empty()) staging::Remove(std::exchange(plan.frameStaged, {}));
  if (!plan.passwordStaged.empty()) staging::Remove(std::exchange(plan.passwordStaged, {}));
  plan.folders.RemoveMade();
}

void MarkAbsentDestinations(TavoraManage& manage, const std::unordered_set<std::string>& absent) {
  manage.delayedCopies.MarkAbsentDestinations(
      [&](const std::string& destination) { return absent.count(text::ToLower(destination)) != 0; });
}

bool CheckSetFile(TavoraManage& manage, const std::string& file, bool olderLayout,
                  std::vector<RestoreKeyRecord>& registry, std::string& problem) {
  EnvironmentHeader header;
  std::uint64_t size = 0;
  if (!ReadEnvironmentHeader(file, header, size, problem)) return false;
  if ((manage.restoreKinds & kDataRegistry) && !ReadRegistryRestoreRecords(file, registry)) {
    problem = "the registry data cannot be read whole";
    return false;
  }
  // Every file entry is decoded, as the set's prepare phase decodes it.
  std::vector<UndoTarget> targets;
  return !(manage.restoreKinds & kDataFiles) ||
         CollectFileEntryTargets(manage, file, olderLayout, false, targets, &problem);
}
