#include "core/archive.h"

#include <algorithm>

ArchiveWriter::ArchiveWriter(ByteSink& sink, std::size_t bufferSize) : sink_(sink), buffer_(bufferSize ? bufferSize : 1) {}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::WriteBytes(const void* data, std::size_t n) {
  auto p = static_cast<const std::uint8_t*>(data);
  written_ += n;
  while (n) {
    if (used_ == buffer_.size()) Flush();
    std::size_t take = std::min(n, buffer_.size() - used_);
    std::copy(p, p + take, buffer_.data() + used_);
    used_ += take;
    p += take;
    n -= take;
  }
}

void ArchiveWriter::Flush() {
  if (used_) sink_.Write(buffer_.data(), used_);
  used_ = 0;
}

void ArchiveWriter::WriteU8(std::uint8_t v) { WriteBytes(&v, 1); }
void ArchiveWriter::WriteU16(std::uint16_t v) {
  std::uint8_t b[2];
  bytes::PutU16(b, v);
  WriteBytes(b, 2);
}
void ArchiveWriter::WriteU32(std::uint32_t v) {
  std::uint8_t b[4];
  bytes::PutU32(b, v);
  WriteBytes(b, 4);
}
void ArchiveWriter::WriteI64(std::int64_t v) {
  std::uint8_t b[8];
  bytes::PutU64(b, static_cast<std::uint64_t>(v));
  WriteBytes(b, 8);
}

void ArchiveWriter::WriteString(std::string_view s) {
  if (s.size() < 0xFF) {
    WriteU8(static_cast<std::uint8_t>(s.size()));
  } else if (s.size() < 0xFFFE) {
    WriteU8(0xFF);
    WriteU16(static_cast<std::uint16_t>(s.size()));
  } else {
    WriteU8(0xFF);
    WriteU16(0xFFFF);
    WriteU32(static_cast<std::uint32_t>(s.size()));
  }
  WriteBytes(s.data(), s.size());
}

void ArchiveWriter::WriteByteArray(std::span<const std::uint8_t> data) {
  if (data.size() < 0xFFFF) {
    WriteU16(static_cast<std::uint16_t>(data.size()));
  } else {
    WriteU16(0xFFFF);
    WriteU32(static_cast<std::uint32_t>(data.size()));
  }
  WriteBytes(data.data(), data.size());
}

void ArchiveReader::ReadBytes(void* out, std::size_t n) {
  if (source_.Read(out, n) != n) throw ArchiveEndOfData();
}

void ArchiveReader::SkipBytes(std::uint64_t n) {
  CheckedLength(n);
  if (source_.Skip(n) != n) throw ArchiveEndOfData();
}

std::uint8_t ArchiveReader::ReadU8() {
  std::uint8_t v;
  ReadBytes(&v, 1);
  return v;
}
std::uint16_t ArchiveReader::ReadU16() {
  std::uint8_t b[2];
  ReadBytes(b, 2);
  return bytes::GetU16(b);
}
std::uint32_t ArchiveReader::ReadU32() {
  std::uint8_t b[4];
  ReadBytes(b, 4);
  return bytes::GetU32(b);
}
std::int64_t ArchiveReader::ReadI64() {
  std::uint8_t b[8];
  ReadBytes(b, 8);
  return static_cast<std::int64_t>(bytes::GetU64(b));
}

std::size_t ArchiveReader::CheckedLength(std::uint64_t n) {
  if (n > source_.Remaining()) throw ArchiveEndOfData("stored length exceeds the data that remains");
  return static_cast<std::size_t>(n);
}

std::string ArchiveReader::ReadString() {
  std::uint64_t n = ReadU8();
  if (n == 0xFF) {
    n = ReadU16();
    if (n == 0xFFFF) n = ReadU32();
  }
  std::string s(CheckedLength(n), '\0');
  ReadBytes(s.data(), s.size());
  return s;
}

std::vector<std::uint8_t> ArchiveReader::ReadByteArray() {
  std::uint64_t n = ReadU16();
  if (n == 0xFFFF) n = ReadU32();
  std::vector<std::uint8_t> v(CheckedLength(n));
  ReadBytes(v.data(), v.size());
  return v;
}
