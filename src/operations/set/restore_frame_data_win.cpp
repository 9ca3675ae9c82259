// Setting frame data: the frame file saved in the environment information file is merged, for
// each selected application, over the installed version's defaults. The user's new frame file
// starts from the current one, so that every application's frame data the set does not make is
// carried over; it is built whole in memory and staged beside its place while the set prepares,
// put in place by the apply phase, and only then named in the registry.
#include "operations/set/restore_frame_data_win.h"

#include <windows.h>

#include <optional>
#include <span>

#include "core/file_bytes.h"
#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/frame_restore.h"
#include "operations/set/set_format_win.h"
#include "operations/set/string_value_preview_win.h"
#include "operations/staging/whole_file_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/preview_report.h"
#include "productlibs/registry_helpers_win.h"
#include "productlibs/tavora_util.h"

namespace {

// The installed defaults: the programs of the equipments, as the manager's list names them.
class InstalledFrameDefaults : public FrameDefaultsSource {
 public:
  explicit InstalledFrameDefaults(const TavoraManage& manage) : manage_(manage) {}
  bool LibraryPath(int application, std::string& path) override {
    return manage_.GetEquipmentProgramPath(application, path) == 1;
  }
  bool SharesCommonFrame(int application) const override { return ::SharesCommonFrame(manage_, application); }

 private:
  const TavoraManage& manage_;
};

}  // namespace

bool PlanFrameData(TavoraManage& manage, OpenedEnvironmentFile& file, FrameDataPlan& plan, std::string& why) {
  plan = FrameDataPlan();
  std::uint32_t size = 0;
  switch (file.Section(SectionKind::FrameData, size)) {
    case SectionOpen::Absent: return true;  // the file holds no frame data
    case SectionOpen::Unreadable:
      why = "the section cannot be read";
      return false;
    case SectionOpen::Opened: break;
  }
  plan.section = true;
  plan.newPath = manage.CreateFrameFilePath();
  if (plan.newPath.empty()) {
    why = "no folder for the frame file";
    return false;
  }
  std::vector<std::uint8_t> saved;
  if (!file.ReadSection(SectionKind::FrameData, saved)) {
    why = "the section cannot be read";
    return false;
  }
  // The set starts from the frame file the user has now: its prepare phase runs before the
  // registry data may name another.
  const win::RegistryRead found = manage.FindFrameFile(plan.currentPath);
  if (found == win::RegistryRead::Failed) {
    why = "\"Frame Name\" cannot be read";
    return false;
  }
  // Its entries are carried over as they are; what cannot be read of it is noted, not refused.
  bool currentUnreadable = false;
  FrameFileImage current;
  if (!plan.currentPath.empty()) {
    std::optional<std::span<const std::uint8_t>> bytes;
    if (ReadFileBytes(plan.currentPath, plan.currentBytes)) bytes = plan.currentBytes;
    current = CarriedFrameFile(bytes, currentUnreadable);
  }
  InstalledFrameDefaults defaults(manage);
  plan.result = RestoreAllFrames(manage, defaults, current, saved, plan.file);
  if (plan.result == FrameFileResult::Damaged) {
    why = "the saved frame data is damaged";
    return false;
  }
  plan.notes = FrameCarryNotes(currentUnreadable, current, plan.result, plan.file);
  return true;
}

PrepareOutcome PrepareFrameData(TavoraManage& manage, SetRun& run) {
  SetPlan& plan = run.plan;
  std::string why;
  if (!PlanFrameData(manage, run.opened, plan.frame, why)) {
    BFL_CTavoraUtil::LogOutput(run.log, "ﾌﾚｰﾑﾃﾞｰﾀ設定ｴﾗｰ " + why);
    return PrepareOutcome::Failed;
  }
  // Nothing written, or the very bytes already there: the frame file stays as it is.
  if (!plan.frame.section || plan.frame.result != FrameFileResult::Written || !plan.frame.ChangesFrameFile())
    return PrepareOutcome::Done;
  if (!StageWholeFile(plan.frame.newPath, plan.frame.file.image.Bytes(), plan.frameStaged, &plan.folders)) {
    BFL_CTavoraUtil::LogOutput(run.log, "ﾌﾚｰﾑﾃﾞｰﾀ設定ｴﾗｰ " + plan.frame.newPath);
    return PrepareOutcome::Failed;
  }
  plan.targets.unknown.push_back({plan.frame.newPath, 3, text::FileNameOf(plan.frame.newPath)});
  return PrepareOutcome::Done;
}

bool RestoreFrameData(TavoraManage& manage, SetRun& run) {
  const FrameDataPlan& frame = run.plan.frame;
  // Nothing written: the current frame file, untouched, stays the user's frame file.
  if (!frame.section || frame.result != FrameFileResult::Written) return true;
  // The key is there before the file moves, so that nothing but the value's write stands
  // between the new file and its name.
  win::RegistryKey key = win::RegistryKey::Create(HKEY_CURRENT_USER, manage.version.appKeyPath + "\\General");
  if (!key) return false;
  if (!run.plan.frameStaged.empty() && !PutStagedFileInPlace(std::exchange(run.plan.frameStaged, {}), frame.newPath))
    return false;
  // The new file is in place: what it could not take from the current one is told.
  for (const FrameCarryNote& note : frame.notes)
    BFL_CTavoraUtil::LogOutput(run.log, FrameCarryLogText(note, frame.currentPath));
  return bcmnregSetSZ(key, "Frame Name", text::FileNameOf(frame.newPath)) != 0;
}

void PreviewFrameData(TavoraManage& manage, OpenedEnvironmentFile& file, PreviewReport& report, bool& ok) {
  FrameDataPlan plan;
  std::string why;
  if (!PlanFrameData(manage, file, plan, why)) {
    report.Add("not previewed frame data: " + why, false);
    ok = false;
    return;
  }
  if (!plan.section) return;  // the file holds no frame data
  if (plan.result != FrameFileResult::Written) {
    report.Add("frame file kept " + plan.currentPath, false);
    return;
  }
  // A set that would write the very bytes already there, under the same name, changes nothing.
  const bool changes = plan.ChangesFrameFile();
  std::set<int> merged;
  for (const MergedFrameEntry& entry : plan.file.merged) {
    merged.insert(entry.application);
    const std::string equipment = std::to_string(entry.application);
    if (entry.kinds == 0) report.Add("frame kept " + equipment, false);  // its current data, written again
    for (std::uint16_t bit = 1; bit <= 8; bit <<= 1)
      if (entry.kinds & bit) report.Add("frame merged " + equipment + " " + preview::FrameKindName(bit), changes);
  }
  // The current frame file's other entries go into the new one as they are.
  for (int application = 1; application <= kFrameFileSlots; ++application)
    if (!merged.contains(application) && !plan.file.image.Entry(application).empty())
      report.Add("frame kept " + std::to_string(application), false);
  for (const FrameCarryNote& note : plan.notes) report.Add(FrameCarryPreviewEvent(note, plan.currentPath), false);
  report.Add((changes ? "frame file written " : "frame file kept ") + plan.newPath, changes);
  PreviewStringValue(manage, manage.version.appKeyPath + "\\General", "Frame Name", text::FileNameOf(plan.newPath),
                     report);
}
