#include "operations/set/restore_file_data_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include "core/archive.h"
#include "core/binary_file.h"
#include "core/block_codec.h"
#include "core/file_name_set.h"
#include "core/text.h"
#include "operations/equipment/equipment_library_cache_win.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/file_data_step_win.h"
#include "operations/set/file_entry_target_win.h"
#include "operations/set/restore_file_entry_win.h"
#include "operations/set/set_format_win.h"
#include "operations/staging/file_errors_win.h"
#include "productlibs/conversion.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/log_file.h"
#include "productlibs/preview_report.h"
#include "productlibs/std_head.h"
#include "productlibs/tavora_util.h"
#include "productlibs/wild_match.h"
#include "win/file_time.h"
#include "win/hold_point.h"
#include "win/wide.h"

namespace {

// How many of the files that could not be put in place a message names; the log has them all.
constexpr std::size_t kFilesNamed = 5;

// Compares a file entry's decoded content with the file now at its target, as it arrives, and
// keeps the first bytes (the standard head a set looks at).
class CompareWithTarget : public ByteSink {
 public:
  explicit CompareWithTarget(const std::string& target) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win::Wide(target).c_str(), GetFileExInfoStandard, &data)) return;
    exists_ = true;
    folder_ = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    modified_ = win::FileTimeToSeconds(data.ftLastWriteTime);
    same_ = !folder_ && file_.Open(target, BinaryFile::Mode::Read);
    if (same_) size_ = file_.Size();
  }

  void Write(const void* data, std::size_t n) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (prefix_.size() < kPrefixBytes) prefix_.insert(prefix_.end(), bytes, bytes + std::min(n, kPrefixBytes - prefix_.size()));
    written_ += n;
    if (!same_) return;
    buffer_.resize(n);
    same_ = file_.ReadExact(buffer_.data(), n) && std::memcmp(buffer_.data(), bytes, n) == 0;
  }

  bool Exists() const { return exists_; }
  bool IsFolder() const { return folder_; }
  // The same bytes, and the time the set would give it (none: the time stays).
  bool Identical(std::int64_t modified) const {
    return same_ && static_cast<std::int64_t>(written_) == size_ && (modified == 0 || modified == modified_);
  }
  const std::vector<std::uint8_t>& Prefix() const { return prefix_; }

 private:
  static constexpr std::size_t kPrefixBytes = sizeof(BFL_StdHead::bytes);
  BinaryFile file_;
  bool exists_ = false, folder_ = false, same_ = false;
  std::int64_t modified_ = 0, size_ = -1;
  std::uint64_t written_ = 0;
  std::vector<std::uint8_t> buffer_, prefix_;
};

// Whether the conversion library turns the file at `target` into the current format on its way
// in: what it would hold then is known only once the converter has run.
bool HasOutlineConverter(const std::string& target) {
  BFL_CFileCnvInfo record;
  record.SetOrgPath(target);
  record.SetNewPath(target);
  BFL_CFileOutline outline;
  bflGetFileOutlineZentor(record, outline);
  return outline.HasConverter();
}

}  // namespace

PrepareOutcome PrepareFileData(TavoraManage& manage, SetRun& run, bool initialise, std::string& damage) {
  // The libraries the entries need are freed on every way out of this step.
  struct FreeLibraries {
    EquipmentLibraryCache& cache;
    ~FreeLibraries() { cache.FreeAll(); }
  } freeLibraries{run.libraries};
  std::vector<PLANOX_EquipmentConvFilePath> converters;
  run.format.PrepareFileData(run.libraries, converters);

  std::uint32_t size = 0;
  switch (run.opened.Section(SectionKind::FileData, size)) {
    case SectionOpen::Absent: return PrepareOutcome::Done;
    case SectionOpen::Unreadable:
      damage = "the file data cannot be read";
      return PrepareOutcome::Damaged;
    case SectionOpen::Opened: break;
  }
  manage.Progress().BeginStep(ProgressStep::FileData, size);
  FileSource section(run.opened.file, size);
  BlockCodec codec;
  FileDataSectionReader reader(section, run.format.Layout(), codec);
  FileDataStep step(run.log, run.plan.folders);
  while (!reader.AtEnd()) {
    win::HoldPoint("set-file");
    const PrepareOutcome outcome = RestoreFileEntry(manage, reader, step, run.format.EntryContext(), initialise,
                                                    run.log, converters.empty() ? nullptr : &converters);
    if (outcome == PrepareOutcome::Damaged) damage = reader.Error().empty() ? "the file data is damaged" : reader.Error();
    if (outcome != PrepareOutcome::Done) return outcome;
  }
  if (step.entriesRefused) manage.RecordExit(ExitCode::kStepFailed);
  for (auto& [target, state] : step.staged)
    (state == TargetState::File ? run.plan.targets.replaced : run.plan.targets.created).push_back(std::move(target));
  return PrepareOutcome::Done;
}

bool RestoreFileData(TavoraManage& manage, SetRun& run, std::string& message) {
  const std::vector<DelayCopyFailure> failures = PutStagedFilesInPlace(manage, run);
  if (!failures.empty()) message = FilesNotPlacedMessage(kFileDataFailure, failures);
  return failures.empty();
}

std::vector<DelayCopyFailure> PutStagedFilesInPlace(TavoraManage& manage, SetRun& run) {
  // The equipment libraries the run loaded are released first: nothing of theirs holds a file.
  run.libraries.FreeAll();
  manage.Progress().BeginStep(ProgressStep::FileData, 0);
  TavoraLogFile* log = run.log;
  TavoraLogFile::Batch batch(log);
  const std::vector<DelayCopyFailure> failures = manage.delayedCopies.RunDelayCopies([&](const DelayCopyEntry& entry) {
    manage.Progress().NoteFile(entry.conversion.GetNewPath());
    BFL_CTavoraUtil::LogOutput(log, entry.conversion.GetOrgPath());
  });
  for (const DelayCopyFailure& failure : failures)
    BFL_CTavoraUtil::LogOutput(log, FileErrorLogText("ﾌｧｲﾙ設定ｴﾗｰ", failure.destination, failure.error));
  if (!failures.empty()) manage.RecordExit(ExitCode::kStepFailed);
  return failures;
}

std::string FilesNotPlacedMessage(const std::string& failure, const std::vector<DelayCopyFailure>& failures) {
  std::string message = failure + "\n\n次のファイルを設定できませんでした（ほかのプログラムが使用中の可能性があります）。\n";
  for (std::size_t i = 0; i < failures.size() && i < kFilesNamed; ++i) message += failures[i].destination + "\n";
  if (failures.size() > kFilesNamed)
    message += text::Format("ほか %d 件（すべて Tavora_log.csv に記録されています）\n",
                            static_cast<int>(failures.size() - kFilesNamed));
  return message + "\nこの処理の前の状態には、元に戻す機能で戻すことができます。";
}

bool CollectFileEntryTargets(TavoraManage& manage, const std::string& file, bool olderLayout, bool initialise,
                             std::vector<UndoTarget>& out, std::string* damage) {
  auto damaged = [&](const std::string& what) {
    if (damage) *damage = what;
    return false;
  };
  EnvironmentSection section;
  std::string error;
  switch (OpenEnvironmentSection(file, SectionKind::FileData, section, &error)) {
    case SectionOpen::Opened: break;
    case SectionOpen::Absent: return true;
    case SectionOpen::Unreadable: return damaged(error);
  }
  FileSource source(section.file, section.size);
  BlockCodec codec;
  FileDataSectionReader reader(source, olderLayout ? FileEntryLayout::WithoutFolderType : FileEntryLayout::WithFolderType,
                               codec);
  const WildPatternSet selected = initialise ? WildPatternSet() : SelectedFiles(manage);
  // The set stops at the first entry it cannot read, and so does this list: what was listed
  // before it stands. Every block is checked, on every core, as the entries are listed; a damaged
  // one can come to light a few entries later, and the entries listed after it are dropped again.
  const std::size_t before = out.size();
  std::vector<std::uint32_t> listedFrom;  // per target listed: the number of its entry
  auto keepBefore = [&](std::uint32_t entry) {
    std::size_t keep = 0;
    while (keep < listedFrom.size() && listedFrom[keep] < entry) ++keep;
    out.resize(before + keep);
  };
  try {
    FileEntryHead head;
    std::uint32_t entry = 0;
    bool sound = true;
    while (sound && reader.NextEntry(head)) {
      ++entry;
      sound = reader.CheckContent();
      if (!sound) break;
      const std::optional<std::string> target = ResolveFileEntryTarget(manage, head, olderLayout);
      if (!target) continue;  // never followed
      if (!initialise && !selected.Matches(*target)) continue;
      // Entries of the older layout land in the common documents folder: that is their folder type here.
      out.push_back({*target, olderLayout ? std::uint8_t{4} : head.folderType.value_or(0), head.path});
      listedFrom.push_back(entry);
    }
    if (!reader.FinishChecks() || !reader.AtEnd()) {
      keepBefore(reader.FailedEntry());
      return damaged(reader.Error());
    }
  } catch (const std::exception& e) {
    return damaged(e.what());  // what was listed stands
  }
  return true;
}

void PreviewFileData(TavoraManage& manage, const std::string& file, SetFormat& format, bool initialise,
                     PreviewReport& report, bool& ok) {
  EnvironmentSection fileData;
  const SectionOpen opened = OpenEnvironmentSection(file, SectionKind::FileData, fileData);
  if (opened == SectionOpen::Absent) return;
  if (opened != SectionOpen::Opened) {
    report.Add("not previewed file data: the section cannot be read", false);
    ok = false;
    return;
  }
  FileSource section(fileData.file, fileData.size);
  BlockCodec codec;
  FileDataSectionReader reader(section, format.Layout(), codec);
  // The older line's entries: converted by the conversion library where it has a converter.
  const bool olderLine = format.EntryContext() != nullptr;
  // The first entry for a target wins, whatever the letter case of its path, as in the set.
  FileNameSet queued;
  while (!reader.AtEnd()) {
    FileEntryHead head;
    if (!reader.NextEntry(head)) {
      report.Add("not previewed file data: damaged at offset " + std::to_string(reader.Offset()), false);
      ok = false;
      return;
    }
    const std::optional<std::string> resolved = ResolveFileEntryTarget(manage, head, format.OldEntries());
    if (!resolved) {
      DiscardSink discard;
      if (!reader.ReadContent(discard) && !reader.CanContinue()) {
        report.Add("not previewed file data: damaged at offset " + std::to_string(reader.Offset()), false);
        ok = false;
        return;
      }
      report.Add("file refused " + head.path, false);
      manage.RecordExit(ExitCode::kStepFailed);  // the set refuses it and ends with 7
      continue;
    }
    const std::string& target = *resolved;
    CompareWithTarget compare(target);
    if (!reader.ReadContent(compare)) {
      report.Add("not previewed file data: damaged entry " + head.path, false);
      ok = false;
      return;
    }
    if (olderLine && HasOutlineConverter(target)) {
      report.Add("not previewed " + target + ": the file is converted on its way in", false);
      ok = false;
      return;
    }
    if (!initialise && !IsSelectedFile(manage, target)) {
      report.Add("file left out " + target, false);
      continue;
    }
    if (!queued.TakeFirst(target)) {
      report.Add("file duplicate " + target, false);
      continue;
    }
    if (SetLeavesEntryAlone(olderLine, head, [&] { return bcnvIsStdPrefix(compare.Prefix()); })) {
      report.Add("file left out " + target, false);
      continue;
    }
    if (compare.IsFolder()) {
      // The set's prepare phase cannot stage a file for it: the set is refused, nothing changes.
      report.Add("not previewed file data: a folder stands at " + target + ": the set is refused", false);
      ok = false;
      return;
    } else if (!compare.Exists()) {
      report.Add("file created " + target, true);
    } else if (compare.Identical(head.modified)) {
      report.Add("file identical " + target, false);
    } else {
      report.Add("file replaced " + target, true);
    }
  }
}
