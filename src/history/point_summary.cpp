#include "history/point_summary.h"

#include "core/binary_file.h"
#include "core/file_name_set.h"
#include "core/text.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/preview_report.h"
#include "productlibs/registry_section.h"

namespace history {
namespace {

// The key under which a registry key or value meets its twin in another summary: the key path
// compared as the registry compares it, its length first (a name may hold a backslash, and "\A" +
// "B\C" is not "\A\B" + "C").
std::string RegistryId(const std::string& keyPath, const std::string* valueName) {
  const std::string key = text::ToLower(keyPath);
  std::string id = std::to_string(key.size()) + ":" + key;
  if (valueName) id += "|" + text::ToLower(*valueName);
  return id;
}

template <typename Map>
std::size_t CountDifferent(const Map& before, const Map& after) {
  std::size_t n = 0;
  for (const auto& [id, state] : before) {
    const auto it = after.find(id);
    if (it == after.end() || !(it->second == state)) ++n;
  }
  for (const auto& [id, state] : after)
    if (!before.count(id)) ++n;
  return n;
}

std::size_t CountDifferentKeys(const std::unordered_set<std::string>& before, const std::unordered_set<std::string>& after) {
  std::size_t n = 0;
  for (const std::string& id : before) n += after.count(id) ? 0 : 1;
  for (const std::string& id : after) n += before.count(id) ? 0 : 1;
  return n;
}

// Entries of frame data that is there on one side only: each application's entry of a frame
// file, or 1 for data that is no frame file.
std::size_t FrameEntries(const FrameDigests& digests) {
  std::size_t n = 0;
  if (digests.directory)
    for (const auto& digest : digests.applications) n += digest ? 1 : 0;
  return n ? n : 1;
}

std::size_t CountFrameChanges(const std::optional<FrameDigests>& before, const std::optional<FrameDigests>& after) {
  if (!before && !after) return 0;
  if (!before) return FrameEntries(*after);
  if (!after) return FrameEntries(*before);
  if (!before->directory || !after->directory) return before->whole == after->whole ? 0 : 1;
  std::size_t n = 0;
  for (int i = 0; i < kFrameFileSlots; ++i) n += before->applications[i] == after->applications[i] ? 0 : 1;
  return n;
}

}  // namespace

bool EnvironmentSummary::AddRegistrySection(ByteSource& section, std::string& error) {
  RegistrySectionReader reader(section);
  std::string appKeyPath, key;
  if (!reader.ReadAppKeyPath(appKeyPath)) {
    error = reader.Error();
    return false;
  }
  RegistrySectionReader::Record record;
  while (reader.Next(record)) {
    if (record.isKey) {
      key = record.keyPath;
      keys_.insert(RegistryId(key, nullptr));
      continue;
    }
    Sha256 hash;
    const std::uint32_t type = record.value.type;
    hash.Write(&type, sizeof type);
    hash.Write(record.value.data.data(), preview::ComparedLength(type, record.value.data));
    values_.try_emplace(RegistryId(key, &record.value.name), hash.Finish());
  }
  error = reader.Error();
  return error.empty();
}

void EnvironmentSummary::SetFrameData(const FrameDigests& digests) { frame_ = digests; }

void EnvironmentSummary::SetPasswordFile(const Digest& digest) { password_ = digest; }

void EnvironmentSummary::AddFile(std::optional<std::uint8_t> folderType, std::string_view path, std::uint64_t size,
                                 std::optional<std::int64_t> modified) {
  const std::string id = (folderType ? std::to_string(*folderType) : std::string("-")) + ":" + FileNameKey(path);
  files_.try_emplace(id, FileState{size, modified});
}

ChangeCounts Compare(const EnvironmentSummary& before, const EnvironmentSummary& after) {
  ChangeCounts counts;
  counts.registry = CountDifferent(before.values_, after.values_) + CountDifferentKeys(before.keys_, after.keys_);
  counts.frame = CountFrameChanges(before.frame_, after.frame_);
  counts.password = before.password_ != after.password_;
  counts.files = CountDifferent(before.files_, after.files_);
  return counts;
}

bool ReadPointSummary(const std::string& path, EnvironmentSummary& out, std::string& error) {
  OpenedEnvironmentFile opened;
  if (!OpenEnvironmentFile(path, opened, error)) return false;
  const EnvironmentHeader& header = opened.header;
  auto sectionStart = [&](const SectionEntry& entry) { return header.Size() + entry.offset; };
  try {
    if (const SectionEntry* entry = header.Find(static_cast<std::uint32_t>(SectionKind::RegistryData))) {
      if (!opened.SeekTo(*entry)) return (error = "registry section: cannot move to its start"), false;
      FileSource source(opened.file, entry->size);
      if (!out.AddRegistrySection(source, error)) return false;
    }
    if (const SectionEntry* entry = header.Find(static_cast<std::uint32_t>(SectionKind::FrameData))) {
      const std::uint64_t start = sectionStart(*entry);
      FrameDigests digests = DigestFrameData(entry->size, [&](std::uint64_t offset, std::uint64_t size, ByteSink& sink) {
        return CopyFileRange(opened.file, start + offset, size, sink);
      });
      if (!digests.whole) return (error = "frame data section: cannot be read"), false;
      out.SetFrameData(digests);
    }
    if (const SectionEntry* entry = header.Find(static_cast<std::uint32_t>(SectionKind::PasswordFile))) {
      Sha256 hash;
      if (!CopyFileRange(opened.file, sectionStart(*entry), entry->size, hash))
        return (error = "password file section: cannot be read"), false;
      out.SetPasswordFile(hash.Finish());
    }
    if (const SectionEntry* entry = header.Find(static_cast<std::uint32_t>(SectionKind::FileData))) {
      if (!opened.SeekTo(*entry)) return (error = "file data section: cannot move to its start"), false;
      FileSource source(opened.file, entry->size);
      const BFL_StdHead& head = header.head;
      BlockCodec codec;
      FileDataSectionReader reader(source, FileEntryLayoutFor(head.ProductCode(), head.Version().Major(), head.Version().Minor()),
                                   codec, 1);
      FileEntryHead file;
      while (reader.NextEntry(file)) {
        std::uint64_t size = 0;
        if (!reader.SkipContent(size)) break;
        out.AddFile(file.folderType, file.path, size, file.modified);
      }
      if (!reader.Error().empty()) return (error = reader.Error()), false;
    }
  } catch (const std::exception& e) {
    error = std::string("cannot be read: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace history
