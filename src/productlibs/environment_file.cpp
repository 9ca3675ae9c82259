#include "productlibs/environment_file.h"

#include <algorithm>
#include <cstring>

#include "core/binary_file.h"
#include "core/text.h"

namespace {

constexpr std::uint64_t kMaxSectionEnd = 0xFFFFFFFFull;

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool ReadHeader(BinaryFile& file, std::uint64_t fileSize, EnvironmentHeader& out, std::string& error) {
  std::vector<std::uint8_t> bytes(EnvironmentHeader::kFixedSize);
  if (fileSize < bytes.size()) return DecodeEnvironmentHeader({}, fileSize, out, error);
  if (!file.Seek(0) || !file.ReadExact(bytes.data(), bytes.size())) {
    error = "cannot read the header";
    return false;
  }
  std::uint64_t size = EnvironmentHeader::HeaderSize(bytes::GetU32(bytes.data() + 64));
  if (size <= fileSize) {
    bytes.resize(static_cast<std::size_t>(size));
    if (!file.ReadExact(bytes.data() + EnvironmentHeader::kFixedSize, bytes.size() - EnvironmentHeader::kFixedSize)) {
      error = "cannot read the section table";
      return false;
    }
  }
  return DecodeEnvironmentHeader(bytes, fileSize, out, error);
}

// Moves the bytes [from, end) of the file `by` bytes towards its end, last chunk first.
bool ShiftTowardsEnd(BinaryFile& file, std::uint64_t from, std::uint64_t end, std::uint64_t by) {
  std::vector<std::uint8_t> chunk(1 << 20);
  while (end > from) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - from));
    end -= n;
    if (!file.Seek(end) || !file.ReadExact(chunk.data(), n) || !file.Seek(end + by) || !file.Write(chunk.data(), n))
      return false;
  }
  return true;
}

// Counts what the producer writes.
class CountingSink : public ByteSink {
 public:
  explicit CountingSink(ByteSink& to) : to_(to) {}
  void Write(const void* data, std::size_t n) override {
    to_.Write(data, n);
    count_ += n;
  }
  std::uint64_t Count() const { return count_; }

 private:
  ByteSink& to_;
  std::uint64_t count_ = 0;
};

}  // namespace

const SectionEntry* EnvironmentHeader::Find(std::uint32_t kind) const {
  for (const SectionEntry& e : sections)
    if (e.kind == kind) return &e;
  return nullptr;
}

std::uint64_t EnvironmentHeader::DataEnd() const {
  std::uint64_t end = 0;
  for (const SectionEntry& e : sections) end = std::max<std::uint64_t>(end, std::uint64_t{e.offset} + e.size);
  return end;
}

std::vector<std::uint8_t> EnvironmentHeader::Encode() const {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(Size()));
  std::memcpy(out.data(), head.bytes.data(), head.bytes.size());
  bytes::PutU32(out.data() + 64, static_cast<std::uint32_t>(sections.size()));
  std::uint8_t* p = out.data() + kFixedSize;
  for (const SectionEntry& e : sections) {
    bytes::PutU32(p, e.kind);
    bytes::PutU32(p + 4, e.offset);
    bytes::PutU32(p + 8, e.size);
    p += kEntrySize;
  }
  return out;
}

bool DecodeEnvironmentHeader(std::span<const std::uint8_t> prefix, std::uint64_t fileSize, EnvironmentHeader& out,
                             std::string& error) {
  if (fileSize < EnvironmentHeader::kFixedSize || prefix.size() < EnvironmentHeader::kFixedSize) {
    error = text::Format("file of %llu bytes is shorter than the 68-byte header", static_cast<unsigned long long>(fileSize));
    return false;
  }
  ByteReader r(prefix);
  std::memcpy(out.head.bytes.data(), r.Bytes(64).data(), 64);
  std::uint32_t count = r.U32();
  std::uint64_t headerSize = EnvironmentHeader::HeaderSize(count);
  if (headerSize > fileSize || headerSize > prefix.size()) {
    error = text::Format("section count %u at offset 64 needs a %llu-byte header, but the file has %llu bytes", count,
                         static_cast<unsigned long long>(headerSize), static_cast<unsigned long long>(fileSize));
    return false;
  }
  const std::uint64_t dataSize = fileSize - headerSize;
  out.sections.clear();
  out.sections.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    SectionEntry e;
    e.kind = r.U32();
    e.offset = r.U32();
    e.size = r.U32();
    if (std::uint64_t{e.offset} + e.size > dataSize) {
      error = text::Format(
          "section entry %u (kind %u, at offset %u of the file) places %u bytes at %u after the header, past the %llu "
          "bytes that follow it",
          i + 1, e.kind, 68 + 12 * i, e.size, e.offset, static_cast<unsigned long long>(dataSize));
      return false;
    }
    out.sections.push_back(e);
  }
  return true;
}

SectionOpen OpenedEnvironmentFile::Section(SectionKind kind, std::uint32_t& size) {
  const SectionEntry* entry = header.Find(static_cast<std::uint32_t>(kind));
  if (!entry) return SectionOpen::Absent;
  if (!SeekTo(*entry)) return SectionOpen::Unreadable;
  size = entry->size;
  return SectionOpen::Opened;
}

bool OpenedEnvironmentFile::ReadSection(SectionKind kind, std::vector<std::uint8_t>& bytes) {
  std::uint32_t size = 0;
  if (Section(kind, size) != SectionOpen::Opened) return false;
  bytes.resize(size);
  return file.ReadExact(bytes.data(), bytes.size());
}

bool OpenEnvironmentFile(const std::string& path, OpenedEnvironmentFile& out, std::string& error, BinaryFile::Mode mode) {
  if (!out.file.Open(path, mode)) {
    error = "cannot open the file";
    return false;
  }
  std::int64_t size = out.file.Size();
  if (size < 0) {
    error = "cannot read the file's size";
    return false;
  }
  out.fileSize = static_cast<std::uint64_t>(size);
  return ReadHeader(out.file, out.fileSize, out.header, error);
}

bool ReadEnvironmentHeader(const std::string& path, EnvironmentHeader& out, std::uint64_t& fileSize,
                           std::string& error) {
  OpenedEnvironmentFile opened;
  if (!OpenEnvironmentFile(path, opened, error)) return false;
  out = std::move(opened.header);
  fileSize = opened.fileSize;
  return true;
}

SectionOpen OpenEnvironmentSection(const std::string& path, SectionKind kind, EnvironmentSection& out,
                                   std::string* error) {
  OpenedEnvironmentFile opened;
  std::string why;
  if (!OpenEnvironmentFile(path, opened, why)) {
    Fail(error, std::move(why));
    return SectionOpen::Unreadable;
  }
  const SectionEntry* entry = opened.header.Find(static_cast<std::uint32_t>(kind));
  if (!entry) return SectionOpen::Absent;
  if (!opened.SeekTo(*entry)) {
    Fail(error, "cannot move to the section");
    return SectionOpen::Unreadable;
  }
  out.size = entry->size;
  out.file = std::move(opened.file);
  return SectionOpen::Opened;
}

BFL_StdHead MakeEnvironmentHead(std::string_view versionCode) {
  BFL_StdHead head;
  bfileSetHead(head, kFileKindEnvironment, 0);
  head.SetProductCode(kEnvironmentProductCode);
  std::size_t dot = versionCode.find('.');
  std::string_view major = versionCode.substr(0, dot);
  std::string_view minor = dot == std::string_view::npos ? std::string_view() : versionCode.substr(dot + 1);
  // Only the numbers go into the head: sub and build stay 0, and no label is stored.
  BCM_CVersion full(major, minor);
  head.SetVersion(BCM_CVersion(full.Major(), full.Minor()));
  return head;
}

bool CreateEnvironmentFile(const std::string& path, const BFL_StdHead& head) {
  BinaryFile file;
  if (!file.Open(path, BinaryFile::Mode::Create)) return false;
  EnvironmentHeader header;
  header.head = head;
  std::vector<std::uint8_t> encoded = header.Encode();
  return file.Write(encoded.data(), encoded.size()) && file.Close();
}

bool AppendEnvironmentSection(const std::string& path, std::uint32_t kind,
                              const std::function<bool(ByteSink&)>& produce, std::string* error) {
  BinaryFile file;
  if (!file.Open(path, BinaryFile::Mode::ReadWrite)) return Fail(error, "cannot open the environment file for writing");
  std::int64_t size = file.Size();
  if (size < 0) return Fail(error, "cannot read the environment file's size");
  const std::uint64_t oldSize = static_cast<std::uint64_t>(size);
  EnvironmentHeader header;
  std::string why;
  if (!ReadHeader(file, oldSize, header, why)) return Fail(error, why);
  const std::uint64_t oldHeaderSize = header.Size();
  const std::uint64_t dataSize = oldSize - oldHeaderSize;
  if (dataSize > kMaxSectionEnd) return Fail(error, "the sections already fill the 4 GiB the header can address");

  // The new section goes where the data will end once the header has grown by one entry.
  const std::uint64_t sectionStart = oldSize + EnvironmentHeader::kEntrySize;
  auto restore = [&](std::string message) {
    file.Truncate(oldSize);
    return Fail(error, std::move(message));
  };
  if (!file.Seek(sectionStart)) return restore("cannot move to the end of the environment file");
  FileSink fileSink(file);
  CountingSink sink(fileSink);
  bool produced = false;
  try {
    produced = produce(sink);
  } catch (const std::exception& e) {
    return restore(std::string("writing the section failed: ") + e.what());
  }
  if (!produced) return restore("the section's content could not be written");
  if (dataSize + sink.Count() > kMaxSectionEnd)
    return restore("the section would end past the 4 GiB the header's offsets can express");

  if (!ShiftTowardsEnd(file, oldHeaderSize, oldSize, EnvironmentHeader::kEntrySize))
    return Fail(error, "moving the sections to make room for the new entry failed");
  header.sections.push_back({kind, static_cast<std::uint32_t>(dataSize), static_cast<std::uint32_t>(sink.Count())});
  std::vector<std::uint8_t> encoded = header.Encode();
  if (!file.Seek(0) || !file.Write(encoded.data(), encoded.size())) return Fail(error, "writing the header failed");
  if (!file.Close()) return Fail(error, "closing the environment file failed");
  return true;
}

int bfltavoraSaveFile(const std::string& envFile, const std::string& file, std::uint32_t kind) {
  BinaryFile source;
  if (!source.Open(file, BinaryFile::Mode::Read)) return 0;
  std::int64_t size = source.Size();
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxSectionEnd) return 0;
  bool ok = AppendEnvironmentSection(envFile, kind, [&](ByteSink& sink) {
    // The file is kept exactly as it is; a file that changes size meanwhile fails the append.
    std::vector<std::uint8_t> chunk(65536);
    std::uint64_t left = static_cast<std::uint64_t>(size);
    while (left) {
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
      if (!source.ReadExact(chunk.data(), n)) return false;
      sink.Write(chunk.data(), n);
      left -= n;
    }
    return true;
  });
  return ok ? 1 : 0;
}

std::uint32_t bfltavoraGetHeadSize(const std::string& file) {
  EnvironmentHeader header;
  std::uint64_t fileSize = 0;
  std::string error;
  if (!ReadEnvironmentHeader(file, header, fileSize, error) || header.Size() > 0xFFFFFFFFu) return 0;
  return static_cast<std::uint32_t>(header.Size());
}

int bfltavoraGetSubHead(const std::string& file, std::uint32_t kind, SectionEntry& out) {
  EnvironmentHeader header;
  std::uint64_t fileSize = 0;
  std::string error;
  if (!ReadEnvironmentHeader(file, header, fileSize, error)) return 0;
  const SectionEntry* e = header.Find(kind);
  if (!e) return 0;
  out = *e;
  return 1;
}

std::uint32_t bfltavoraRestoreFileSize(const std::string& file, std::uint32_t kind) {
  SectionEntry e;
  return bfltavoraGetSubHead(file, kind, e) ? e.size : 0xFFFFFFFFu;
}

int bfltavoraRestoreFile(std::span<std::uint8_t> buffer, const std::string& file, std::uint32_t kind) {
  EnvironmentSection section;
  if (OpenEnvironmentSection(file, static_cast<SectionKind>(kind), section) != SectionOpen::Opened) return 0;
  if (section.size != buffer.size()) return 0;
  return section.file.ReadExact(buffer.data(), buffer.size()) ? 1 : 0;
}
