#include "productlibs/file_data_section.h"

#include "core/binary_file.h"
#include "core/text.h"
#include "productlibs/version.h"

FileEntryLayout FileEntryLayoutFor(std::string_view productCode, std::uint32_t major, std::uint32_t minor) {
  return IsOldVersion(text::Format("%u.%02u", major, minor), productCode == "PLXSTD") ? FileEntryLayout::WithoutFolderType
                                                                                    : FileEntryLayout::WithFolderType;
}

FileDataSectionWriter::FileDataSectionWriter(ArchiveWriter& out, FileEntryLayout layout, BlockCodec& codec)
    : out_(out), layout_(layout), codec_(codec), plain_(kFileBlockSize) {}

bool FileDataSectionWriter::WriteEntry(std::string_view path, std::uint8_t folderType, std::int64_t modified,
                                       std::uint64_t size, ByteSource& content, std::string& error) {
  const std::uint64_t blocks = size / kFileBlockSize + (size % kFileBlockSize ? 1 : 0);
  if (blocks > 0xFFFFFFFFu) {
    error = text::Format("%llu bytes need more blocks than an entry can count", static_cast<unsigned long long>(size));
    return false;
  }
  out_.WriteString(path);
  if (layout_ == FileEntryLayout::WithFolderType) out_.WriteU8(folderType);
  out_.WriteTime(modified);
  out_.WriteU32(static_cast<std::uint32_t>(blocks));
  std::uint64_t left = size;
  while (left) {
    std::size_t n = left < kFileBlockSize ? static_cast<std::size_t>(left) : kFileBlockSize;
    if (content.Read(plain_.data(), n) != n) {
      error = text::Format("the file ended %llu bytes before its size", static_cast<unsigned long long>(left));
      return false;
    }
    codec_.Compress({plain_.data(), n}, stored_);
    out_.WriteU32(static_cast<std::uint32_t>(n));
    out_.WriteU32(static_cast<std::uint32_t>(stored_.size()));
    out_.WriteBytes(stored_.data(), stored_.size());
    left -= n;
  }
  return true;
}

DiskEntryResult WriteFileEntryFromDisk(FileDataSectionWriter& writer, const std::string& fullPath,
                                       std::string_view relativePath, std::uint8_t folderType, std::uint64_t& size,
                                       std::string& error) {
  size = 0;
  BinaryFile file;
  std::int64_t length = -1;
  std::int64_t modified = 0;
  if (!file.Open(fullPath, BinaryFile::Mode::Read) || (length = file.Size()) < 0 || !file.GetModifiedTime(modified))
    return DiskEntryResult::Skipped;
  FileSource content(file, static_cast<std::uint64_t>(length));
  if (!writer.WriteEntry(relativePath, folderType, modified, static_cast<std::uint64_t>(length), content, error)) {
    error = fullPath + ": " + error;
    return DiskEntryResult::Failed;
  }
  size = static_cast<std::uint64_t>(length);
  return DiskEntryResult::Written;
}

FileDataSectionReader::FileDataSectionReader(ByteSource& section, FileEntryLayout layout, BlockCodec& codec)
    : source_(section), in_(section), layout_(layout), codec_(codec), size_(section.Remaining()) {}

bool FileDataSectionReader::Fail(std::string message, bool lost) {
  error_ = std::move(message);
  lost_ = lost_ || lost;
  return false;
}

bool FileDataSectionReader::NextEntry(FileEntryHead& head) {
  error_.clear();
  haveEntry_ = false;
  if (lost_ || in_.AtEnd()) return false;
  entryOffset_ = Offset();
  try {
    head_.path = in_.ReadString();
    head_.folderType.reset();
    if (layout_ == FileEntryLayout::WithFolderType) head_.folderType = in_.ReadU8();
    head_.modified = in_.ReadTime();
    head_.blockCount = in_.ReadU32();
  } catch (const ArchiveEndOfData&) {
    return Fail(text::Format("file entry %u at offset %llu of the file data section: its head runs past the "
                             "section's %llu bytes",
                             entryIndex_ + 1, static_cast<unsigned long long>(entryOffset_),
                             static_cast<unsigned long long>(size_)),
                true);
  }
  ++entryIndex_;
  haveEntry_ = true;
  head = head_;
  return true;
}

bool FileDataSectionReader::ReadContent(ByteSink& sink, std::uint64_t* plainSize) {
  if (!haveEntry_) return Fail("no file entry to read", false);
  haveEntry_ = false;
  auto where = [&](std::uint32_t block) {
    return text::Format("file entry %u (%s) at offset %llu of the file data section, block %u of %u", entryIndex_,
                        head_.path.c_str(), static_cast<unsigned long long>(entryOffset_), block + 1,
                        head_.blockCount);
  };
  std::uint64_t total = 0;
  std::string firstError;
  DiscardSink discard;
  for (std::uint32_t b = 0; b < head_.blockCount; ++b) {
    std::uint64_t blockOffset = Offset();
    std::uint32_t plainLength, storedLength;
    try {
      plainLength = in_.ReadU32();
      storedLength = in_.ReadU32();
    } catch (const ArchiveEndOfData&) {
      return Fail(where(b) + text::Format(" at offset %llu: the block's lengths run past the section's end",
                                          static_cast<unsigned long long>(blockOffset)),
                  true);
    }
    if (storedLength > in_.Remaining()) {
      return Fail(where(b) + text::Format(" at offset %llu: stored length %u runs past the section's end (%llu bytes "
                                          "left)",
                                          static_cast<unsigned long long>(blockOffset), storedLength,
                                          static_cast<unsigned long long>(in_.Remaining())),
                  true);
    }
    // After a bad block the rest of the entry is still checked, but nothing more is handed out.
    ByteSink& to = firstError.empty() ? sink : discard;
    BlockCodec::DecodeStatus status = codec_.DecompressStream(source_, storedLength, plainLength, to);
    if (status == BlockCodec::DecodeStatus::Truncated && storedLength > 0 && Offset() - blockOffset < 8u + storedLength)
      return Fail(where(b) + ": the section's data ends inside the block", true);
    if (status != BlockCodec::DecodeStatus::Ok && firstError.empty()) {
      firstError = where(b) + text::Format(" at offset %llu (plain length %u, stored length %u): %s",
                                           static_cast<unsigned long long>(blockOffset), plainLength, storedLength,
                                           BlockCodec::Describe(status));
    }
    total += plainLength;
  }
  if (plainSize) *plainSize = total;
  if (!firstError.empty()) return Fail(firstError, false);
  return true;
}
