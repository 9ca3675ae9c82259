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

bool TakeEntry(std::span<const std::uint8_t> image, int application, const BFL_StdHead& head, FrameEntryData& out) {
  if (application < 1 || application > kFrameFileSlots) return false;
  Slot slot = DirectorySlot(image, application - 1);
  if (slot.size == 0) return false;
  std::uint64_t start = kFrameFileHeadSize + std::uint64_t{slot.offset};
  if (start > image.size() || slot.size > image.size() - start) return false;
  auto entry = image.subspan(static_cast<std::size_t>(start), slot.size);
  out.bytes.assign(entry.begin(), entry.end());
  out.version = head.Version();
  return true;
}

}  // namespace

bool ReadFrameEntryFromFile(const std::string& path, int application, FrameEntryData& out) {
  std::vector<std::uint8_t> image;
  if (!ReadFileBytes(path, image) || image.size() < kFrameFileHeadSize) return false;
  BFL_StdHead head = StdHeadOf(image);
  if (!bfileCheckHead(head, kFileKindFrame, 0, nullptr, nullptr, 0)) return false;
  return TakeEntry(image, application, head, out);
}

namespace {

bool AcceptedHead(const BFL_StdHead& head) {
  return head.ProductCode() == kOldProductCode ? head.FileKind() == kFileKindFrame
                                               : bfileCheckHead(head, kFileKindFrame, 0, nullptr, nullptr, 0) != 0;
}

}  // namespace

bool ReadFrameEntryFromImage(std::span<const std::uint8_t> image, int application, FrameEntryData& out) {
  if (image.size() < kFrameFileHeadSize) return false;
  BFL_StdHead head = StdHeadOf(image);
  return AcceptedHead(head) && TakeEntry(image, application, head, out);
}

bool ReadFrameDirectory(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                        std::array<FrameEntryPlace, kFrameFileSlots>& out) {
  if (head.size() < kFrameFileHeadSize || fileSize < kFrameFileHeadSize || !AcceptedHead(StdHeadOf(head))) return false;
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
  if (application < 1 || application > kFrameFileSlots || entry.empty()) return false;
  std::vector<std::uint8_t> old;
  // Only a file that is not there starts anew: one that cannot be read holds the other
  // applications' entries, which a rewrite would lose.
  const FileRead read = ReadExistingFileBytes(path, old);
  if (read == FileRead::Failed) return false;
  if (read == FileRead::Missing) old.clear();
  if (old.size() < kFrameFileHeadSize) old.assign(kFrameFileHeadSize, 0);

  std::span<const std::uint8_t> oldImage(old);
  std::uint64_t oldTotal = 0;
  for (int i = 0; i < kFrameFileSlots; ++i) oldTotal += DirectorySlot(oldImage, i).size;
  if (oldTotal > old.size() - kFrameFileHeadSize) return false;
  // The old entries are the block of that many bytes after the head; each slot's bytes must lie in it.
  auto oldBlock = oldImage.subspan(kFrameFileHeadSize, static_cast<std::size_t>(oldTotal));

  std::vector<std::uint8_t> image(kFrameFileHeadSize, 0);
  std::uint32_t offset = 0;
  for (int i = 0; i < kFrameFileSlots; ++i) {
    std::span<const std::uint8_t> data;
    if (i == application - 1) {
      data = entry;
    } else {
      Slot slot = DirectorySlot(oldImage, i);
      if (slot.size != 0) {
        if (slot.offset > oldBlock.size() || slot.size > oldBlock.size() - slot.offset) return false;
        data = oldBlock.subspan(slot.offset, slot.size);
      }
    }
    bytes::PutU32(image.data() + kDirectoryOffset + 8 * i, offset);
    bytes::PutU32(image.data() + kDirectoryOffset + 8 * i + 4, static_cast<std::uint32_t>(data.size()));
    image.insert(image.end(), data.begin(), data.end());
    offset += static_cast<std::uint32_t>(data.size());
  }
  BFL_StdHead head;
  bfileSetHead(head, kFileKindFrame, 1);
  head.SetVersion(version);
  std::memcpy(image.data(), head.bytes.data(), head.bytes.size());
  return WriteFileBytes(path, image);
}
