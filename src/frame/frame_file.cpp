#include "frame/frame_file.h"

#include <cstring>

#include "core/byte_io.h"
#include "core/file_bytes.h"
#include "productlibs/std_head.h"

namespace {

constexpr std::size_t kDirectoryOffset = 64;
constexpr const char* kOldProductCode = "PLXSTD";

struct Slot {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

Slot DirectorySlot(std::span<const std::uint8_t> head, int index) {
  const std::uint8_t* p = head.data() + kDirectoryOffset + 8 * static_cast<std::size_t>(index);
  return {bytes::GetU32(p), bytes::GetU32(p + 4)};
}

BFL_StdHead StdHeadOf(std::span<const std::uint8_t> image) {
  BFL_StdHead head;
  std::memcpy(head.bytes.data(), image.data(), head.bytes.size());
  return head;
}

FrameEntryRead TakeEntry(std::span<const std::uint8_t> image, int application, const BFL_StdHead& head,
                         FrameEntryData& out) {
  if (application < 1 || application > kFrameFileSlots) return FrameEntryRead::Absent;
  Slot slot = DirectorySlot(image, application - 1);
  if (slot.size == 0) return FrameEntryRead::Absent;
  std::uint64_t start = kFrameFileHeadSize + std::uint64_t{slot.offset};
  if (start > image.size() || slot.size > image.size() - start) return FrameEntryRead::Damaged;
  auto entry = image.subspan(static_cast<std::size_t>(start), slot.size);
  out.bytes.assign(entry.begin(), entry.end());
  out.version = head.Version();
  return FrameEntryRead::Read;
}

bool IsFrameHead(const BFL_StdHead& head) { return bfileCheckHead(head, kFileKindFrame, 0, nullptr, nullptr, 0) != 0; }

// A frame file of ours, or one of the older product line, which is told by its file kind alone.
bool AcceptedHead(const BFL_StdHead& head) {
  return head.ProductCode() == kOldProductCode ? head.FileKind() == kFileKindFrame : IsFrameHead(head);
}

}  // namespace

bool ReadFrameEntryFromFile(const std::string& path, int application, FrameEntryData& out) {
  std::vector<std::uint8_t> image;
  if (!ReadFileBytes(path, image) || image.size() < kFrameFileHeadSize) return false;
  BFL_StdHead head = StdHeadOf(image);
  return IsFrameHead(head) && TakeEntry(image, application, head, out) == FrameEntryRead::Read;
}

FrameEntryRead FindFrameEntryInImage(std::span<const std::uint8_t> image, int application, FrameEntryData& out) {
  if (image.size() < kFrameFileHeadSize) return FrameEntryRead::Damaged;
  BFL_StdHead head = StdHeadOf(image);
  return AcceptedHead(head) ? TakeEntry(image, application, head, out) : FrameEntryRead::Damaged;
}

bool ReadFrameEntryFromImage(std::span<const std::uint8_t> image, int application, FrameEntryData& out) {
  return FindFrameEntryInImage(image, application, out) == FrameEntryRead::Read;
}

bool FrameFileImage::LoadEntries(std::span<const std::uint8_t> file) {
  *this = FrameFileImage();
  if (file.size() < kFrameFileHeadSize) return true;  // taken as a head of zeros: no entries
  bool whole = true;
  for (int i = 0; i < kFrameFileSlots; ++i) {
    const Slot slot = DirectorySlot(file, i);
    if (slot.size == 0) continue;
    const std::uint64_t start = kFrameFileHeadSize + std::uint64_t{slot.offset};
    if (start > file.size() || slot.size > file.size() - start) {
      missing_[static_cast<std::size_t>(i)] = true;
      whole = false;
      continue;
    }
    auto entry = file.subspan(static_cast<std::size_t>(start), slot.size);
    entries_[static_cast<std::size_t>(i)].assign(entry.begin(), entry.end());
  }
  const BFL_StdHead head = StdHeadOf(file);
  frameHead_ = IsFrameHead(head);
  version_ = head.Version();
  return whole;
}

bool FrameFileImage::Load(std::span<const std::uint8_t> file) {
  if (LoadEntries(file)) return true;
  *this = FrameFileImage();
  return false;
}

bool FrameFileImage::EntryMissing(int application) const {
  return application >= 1 && application <= kFrameFileSlots && missing_[static_cast<std::size_t>(application - 1)];
}

bool HasFrameDirectory(std::span<const std::uint8_t> file) {
  return file.size() >= kFrameFileHeadSize && AcceptedHead(StdHeadOf(file));
}

std::span<const std::uint8_t> FrameFileImage::Entry(int application) const {
  if (application < 1 || application > kFrameFileSlots) return {};
  return entries_[static_cast<std::size_t>(application - 1)];
}

bool FrameFileImage::SetEntry(int application, std::vector<std::uint8_t> entry, const BCM_CVersion& version) {
  if (application < 1 || application > kFrameFileSlots || entry.empty()) return false;
  entries_[static_cast<std::size_t>(application - 1)] = std::move(entry);
  missing_[static_cast<std::size_t>(application - 1)] = false;
  version_ = version;
  frameHead_ = true;
  return true;
}

std::vector<std::uint8_t> FrameFileImage::Bytes() const {
  std::vector<std::uint8_t> image(kFrameFileHeadSize, 0);
  std::uint32_t offset = 0;
  for (int i = 0; i < kFrameFileSlots; ++i) {
    const std::vector<std::uint8_t>& entry = entries_[static_cast<std::size_t>(i)];
    bytes::PutU32(image.data() + kDirectoryOffset + 8 * i, offset);
    bytes::PutU32(image.data() + kDirectoryOffset + 8 * i + 4, static_cast<std::uint32_t>(entry.size()));
    image.insert(image.end(), entry.begin(), entry.end());
    offset += static_cast<std::uint32_t>(entry.size());
  }
  BFL_StdHead head;
  bfileSetHead(head, kFileKindFrame, 1);
  head.SetVersion(version_);
  std::memcpy(image.data(), head.bytes.data(), head.bytes.size());
  return image;
}

bool ReadFrameDirectory(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                        std::array<FrameEntryPlace, kFrameFileSlots>& out) {
  if (!HasFrameDirectory(head) || fileSize < kFrameFileHeadSize) return false;
  for (int i = 0; i < kFrameFileSlots; ++i) {
    const Slot slot = DirectorySlot(head, i);
    const std::uint64_t start = kFrameFileHeadSize + std::uint64_t{slot.offset};
    if (slot.size && (start > fileSize || slot.size > fileSize - start)) return false;
    out[i] = {slot.size ? start : 0, slot.size};
  }
  return true;
}

bool WriteFrameEntry(const std::string& path, int application, std::span<const std::uint8_t> entry,
                     const BCM_CVersion& version) {
  std::vector<std::uint8_t> old;
  // Only a file that is not there starts anew: one that cannot be read holds the other
  // applications' entries, which a rewrite would lose.
  const FileRead read = ReadExistingFileBytes(path, old);
  if (read == FileRead::Failed) return false;
  FrameFileImage image;
  if (!image.Load(old)) return false;
  if (!image.SetEntry(application, {entry.begin(), entry.end()}, version)) return false;
  return WriteFileBytes(path, image.Bytes());
}
