#include "operations/undo/undo_summary_win.h"

#include "core/binary_file.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/undo/undo_names.h"
#include "operations/undo/undo_record.h"
#include "operations/undo/undo_snapshot_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/registry_section.h"

std::optional<UndoSnapshotSummary> DescribeUndoSnapshot(const TavoraManage& manage) {
  const std::string folder = manage.UndoFolder();
  if (folder.empty()) return std::nullopt;
  const std::optional<std::string> latest = UndoSnapshotToSetBack(ListUndoFolder(manage));
  if (!latest) return std::nullopt;
  UndoSnapshotSummary summary;
  summary.name = *latest;

  UndoRecord record;
  std::string text, error;
  {
    BinaryFile file;
    if (!file.Open(folder + *latest + kUndoRecordExtension, BinaryFile::Mode::Read)) return summary;
    const std::int64_t size = file.Size();
    if (size < 0 || static_cast<std::uint64_t>(size) > kUndoRecordMaxBytes) return summary;
    text.resize(static_cast<std::size_t>(size));
    if (!text.empty() && !file.ReadExact(text.data(), text.size())) return summary;
  }
  if (!DecodeUndoRecord(text, record, error)) return summary;
  summary.operation = record.operation;
  summary.source = record.source;
  summary.files = record.files.size() + record.linked.size() + (record.frame ? 1 : 0) + (record.password ? 1 : 0);
  summary.removed = record.absent.size();

  EnvironmentSection section;
  if (OpenEnvironmentSection(folder + *latest + kUndoEnvironmentExtension, SectionKind::RegistryData, section) !=
      SectionOpen::Opened)
    return summary;
  FileSource source(section.file, section.size);
  RegistrySection registry;
  if (!ReadRegistrySection(source, registry, error) || source.Failed()) return summary;
  for (const RegistryKeyRecord& key : registry.keys) summary.registryValues += key.values.size();
  summary.readable = true;
  return summary;
}
