// Previews of a set and an initialise (/preview): each decision is taken by the operation's own
// rules (the registry restore's selection and force handlers, the older line's conversion table,
// the file entries' targets and selection, the frame merge), and reported instead of carried out.
// Nothing is written but the report "Tavora_preview.csv" beside the log; no message is shown.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <set>

#include "core/binary_file.h"
#include "core/file_bytes.h"
#include "core/file_name_set.h"
#include "core/text.h"
#include "operations/manager/environment_file_kind.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/file_entry_target_win.h"
#include "operations/set/frame_restore.h"
#include "operations/set/set_format_win.h"
#include "operations/staging/safe_relative_path.h"
#include "operations/undo/undo_record.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/conversion.h"
#include "productlibs/conversion_registry.h"
#include "productlibs/conversion_table.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/preview_report.h"
#include "productlibs/registry_restore.h"
#include "productlibs/std_head.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "productlibs/version.h"
#include "win/file_time.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

constexpr const char* kReportName = "Tavora_preview.csv";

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

// Every value below `path` (the key itself first), with its key's full path.
bool ForEachValueBelow(const std::string& path,
                       const std::function<void(const std::string& key, const win::RegistryValue&)>& visit) {
  win::RegistryKey key;
  const win::RegistryRead opened = win::RegistryKey::OpenExisting(HKEY_CURRENT_USER, path, key);
  if (opened == win::RegistryRead::Absent) return true;
  if (opened == win::RegistryRead::Failed) return false;
  const auto info = key.Info();
  if (!info) return false;
  for (DWORD i = 0; i < info->values; ++i)
    if (const auto value = key.ValueAt(i)) visit(path, *value);
  for (DWORD i = 0; i < info->subKeys; ++i) {
    const auto name = key.SubKeyName(i);
    if (!name || !ForEachValueBelow(path + "\\" + *name, visit)) return false;
  }
  return true;
}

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

bool TavoraManage::PreviewRestore() {
  operationStarted = true;
  PreviewReport report;
  bool ok = false;
  try {
    ok = PreviewRestoreSteps(report);
  } catch (const std::exception&) {
    report.Add("not previewed " + environmentFile + ": the file cannot be read whole", false);
  }
  return FinishPreview(report, ok);
}

bool TavoraManage::PreviewRestoreSteps(PreviewReport& report) {
  const std::string file = environmentFile;
  // A file that is not there, or cannot be opened, is said to be so: not taken for one of another
  // version.
  if (BinaryFile probe; !probe.Open(file, BinaryFile::Mode::Read)) {
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    const bool missing = lfileCheckPath(file) == -1;
    report.Add("not previewed " + file + (missing ? ": the file cannot be found" : ": the file cannot be opened"), false);
    return false;
  }
  const int kind = CheckEnvironmentFile(file, "", fileVersionText);
  if (kind == kEnvironmentUnusable) {
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    report.Add("not previewed " + file + ": not an environment file of this version", false);
    return false;
  }
  zentorRestore = kind == kEnvironmentStandard;
  const std::unique_ptr<SetFormat> format = MakeSetFormat(*this, file, zentorRestore);
  OpenedEnvironmentFile opened;
  std::string problem;
  SetRun run{file, opened, *format, nullptr, {}};
  // A file the set refuses before it changes anything is refused here as well, with nothing of
  // it reported.
  if (!CheckSetFile(file, format->OldEntries(), run.plan.registry, problem) ||
      !OpenEnvironmentFile(file, opened, problem)) {
    RecordExit(ExitCode::kEnvironmentFileUnusable);
    report.Add("not previewed " + file + ": the file is damaged: " + problem, false);
    return false;
  }
  // The file names of a file of version 1.0 or older go through the equipments' own converters.
  if (!zentorRestore && IsOldVersion(fileVersionText)) {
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
  if (restoreKinds & kDataRegistry) {
    PreviewRegistryData(run, report, ok);
    if (ok) PreviewConversionTable(run, report, ok);
  }
  if (ok && (restoreKinds & kDataFrame)) PreviewFrameData(opened, report, ok);
  if (ok && (restoreKinds & kDataFiles)) PreviewFileData(file, *format, false, report, ok);
  return ok;
}

void TavoraManage::PreviewRegistryData(SetRun& run, PreviewReport& report, bool& ok) {
  if (ReadSourceVersion(run.file).empty()) {
    report.Add("not previewed registry data: the section cannot be read", false);
    ok = false;
    return;
  }
  // The records the set would write, read whole by the file's check.
  const std::vector<RestoreKeyRecord> records = RegistryRecordsToSet(run);
  std::vector<std::string> groups = {"System"};
  groups.insert(groups.end(), std::begin(kRegistryGroupsAfterSystem), std::end(kRegistryGroupsAfterSystem));
  for (const std::string& group : groups) {
    const std::string key = text::Format("%s\\%s", version.appKeyPath.c_str(), group.c_str());
    std::vector<BFL_TAVORA_ForceOperate> list;
    int filter = 0;
    const bool chosen = selectedEquipments[0] && RegistryGroupChosen(group, list, filter);
    if (!PreviewRegistryRecords(key, records, list, registrySelections[0], filter, chosen, kValuesNeverSetFromFile,
                                report)) {
      report.Add("not previewed registry data: " + key + " cannot be read", false);
      ok = false;
      return;
    }
  }
  // Keys of no group are never set.
  for (const RestoreKeyRecord& record : records) {
    bool inGroup = false;
    for (const std::string& group : groups) inGroup = inGroup || IsKeyAtOrBelow(record.path, "\\" + group);
    if (inGroup) continue;
    for (const RestoreValueRecord& value : record.values) {
      const std::string where = version.appKeyPath + record.path + "\\" + value.name;
      report.AddValue(where, "registry left out " + where, false);
    }
  }
}

void TavoraManage::PreviewConversionTable(const SetRun& run, PreviewReport& report, bool& ok) {
  const BCN_CCnvZentorTavora* table = run.format.SavedTable();
  if (!table) return;
  // What the registry data used of the table and the keys no mapping named, as the copy records them.
  const ConversionTable& use = table->Table();
  auto used = [&](const char* kind, const std::vector<ConversionPathMapping>& mappings) {
    for (const ConversionPathMapping& m : mappings) {
      if (!m.uses) continue;
      const std::string to = m.to.empty() ? " (drop)" : " -> " + m.to;
      report.Add(std::string("table used ") + kind + " " + m.from + to + ": " + std::to_string(m.uses) + " value(s)",
                 false);
    }
  };
  used("key", use.keys);
  used("value", use.values);
  for (const std::string& key : use.found) report.Add("table key not named " + key, false);

  const ConversionTableCopy copy = PlanConversionTableCopy(run.file);
  if (copy.name.empty()) {
    report.Add("not previewed " + copy.folder + ": no name for the conversion table's copy", false);
    ok = false;
    return;
  }
  const std::string path = copy.folder + copy.name;
  const std::string content = FormatConversionTable(use);
  std::vector<std::uint8_t> current;
  const bool same = ReadFileBytes(path, current) && std::equal(current.begin(), current.end(), content.begin(), content.end());
  report.Add((same ? "table copy kept " : "table copy written ") + path, !same);
  if (!copy.equipmentKey.empty())
    PreviewStringValue(copy.equipmentKey, bcnvregValueName(kConversionTableValueId), copy.name, report);
}

void TavoraManage::PreviewStringValue(const std::string& key, const std::string& name, const std::string& value,
                                      PreviewReport& report) {
  const std::string where = key + "\\" + name;
  const std::vector<std::uint8_t> newData(value.begin(), value.end());
  std::string current;
  if (RegReadString(key, name, current) != win::RegistryRead::Found)
    report.AddValue(where, preview::RegistryAdded(where, REG_SZ, newData, false), true);
  else if (current == value)
    report.AddValue(where, "registry unchanged " + where, false);
  else
    report.AddValue(where, preview::RegistryChanged(where, REG_SZ, {current.begin(), current.end()}, REG_SZ, newData, false),
                    true);
}

void TavoraManage::PreviewFrameData(OpenedEnvironmentFile& file, PreviewReport& report, bool& ok) {
  FrameDataPlan plan;
  std::string why;
  if (!PlanFrameData(file, plan, why)) {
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
  PreviewStringValue(version.appKeyPath + "\\General", "Frame Name", text::FileNameOf(plan.newPath), report);
}

void TavoraManage::PreviewFileData(const std::string& file, SetFormat& format, bool initialise, PreviewReport& report,
                                   bool& ok) {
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
    const std::optional<std::string> resolved = ResolveFileEntryTarget(*this, head, format.OldEntries());
    if (!resolved) {
      DiscardSink discard;
      if (!reader.ReadContent(discard) && !reader.CanContinue()) {
        report.Add("not previewed file data: damaged at offset " + std::to_string(reader.Offset()), false);
        ok = false;
        return;
      }
      report.Add("file refused " + head.path, false);
      RecordExit(ExitCode::kStepFailed);  // the set refuses it and ends with 7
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
    if (!initialise && !IsSelectedFile(target)) {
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

bool TavoraManage::PreviewInitialize() {
  operationStarted = true;
  PreviewReport report;
  bool ok = true;
  try {
    const std::string frameFile = GetFrameFilePath();
    if (!frameFile.empty()) report.Add("frame file deleted " + frameFile, true);
    PreviewInitializeRegistry(report, ok);
    if (ok && !initFile.empty()) {
      if (CheckEnvironmentFile(initFile, "", fileVersionText) == -1 || IsOldVersion(fileVersionText)) {
        report.Add("not previewed " + initFile + ": not an initialisation file of this version", false);
        ok = false;
      } else {
        zentorRestore = false;
        const std::unique_ptr<SetFormat> format = MakeSetFormat(*this, initFile, false);
        PreviewFileData(initFile, *format, true, report, ok);
      }
    }
  } catch (const std::exception&) {
    report.Add("not previewed: a file cannot be read whole", false);
    ok = false;
  }
  return FinishPreview(report, ok);
}

void TavoraManage::PreviewInitializeRegistry(PreviewReport& report, bool& ok) {
  if (version.code.empty() || version.appKeyPath.empty()) {
    report.Add("not previewed registry data: no version key", false);
    ok = false;
    return;
  }
  const InitialiseKeptValues kept = ReadInitialiseKeptValues();
  const std::string systemKey = version.appKeyPath + "\\System", generalKey = version.appKeyPath + "\\General";
  auto isKept = [&](const std::string& key, const std::string& name) {
    return (!kept.secretFileName.empty() && text::EqualNoCase(key, systemKey) && text::EqualNoCase(name, "Secret File Name")) ||
           (!kept.defaultFolder.empty() && text::EqualNoCase(key, systemKey) && text::EqualNoCase(name, "Default Folder")) ||
           (!kept.startUpApplication.empty() && text::EqualNoCase(key, generalKey) &&
            text::EqualNoCase(name, "Start Up Application"));
  };
  const bool read = ForEachValueBelow(version.appKeyPath, [&](const std::string& key, const win::RegistryValue& value) {
    const bool keep = isKept(key, value.name);
    report.Add(std::string(keep ? "registry kept " : "registry deleted ") + key + "\\" + value.name, !keep);
  });
  if (!read) {
    report.Add("not previewed registry data: " + version.appKeyPath + " cannot be read", false);
    ok = false;
    return;
  }
  // The whole key goes; the kept values are written back into it.
  win::RegistryKey versionKey;
  if (win::RegistryKey::OpenExisting(HKEY_CURRENT_USER, version.appKeyPath, versionKey) == win::RegistryRead::Found)
    report.Add("registry key deleted " + version.appKeyPath, true);
}

bool TavoraManage::FinishPreview(const PreviewReport& report, bool ok) {
  if (!WritePreviewReport(report)) ok = false;
  if (!ok) RecordExit(ExitCode::kStepFailed);
  else if (report.FoundChanges()) RecordExit(ExitCode::kPreviewFoundChanges);
  return ok;
}

bool TavoraManage::WritePreviewReport(const PreviewReport& report) {
  const std::string& folder = BGB_sCSys.Folder(SystemFolder::UserDocumentFolder);
  if (!folder.empty() && lfileCheckPath(folder) == -1 && !lfileCreateSubDir(folder)) return false;
  TavoraLogFile file;
  if (!file.Create(folder + kReportName)) return false;
  bool written = file.Write(text::Format("HEADER,%s%s\r\n", GetBaseKeyPath().c_str(), version.code.c_str()));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  for (const std::string& event : report.Events())
    written = file.Write(BFL_CTavoraUtil::FormatLogLine(local, event)) && written;
  return written;
}
