// The archive encoding shared by the environment file's sections and the frame data sections.
//
//   string      length, then the CP932 bytes without terminator. The length is one byte when
//               below 255; otherwise 0xFF and a uint16 when below 0xFFFE; otherwise 0xFF, the
//               uint16 0xFFFF and a uint32.
//   byte array  count as a uint16 when below 0xFFFF, otherwise 0xFFFF and a uint32; the bytes.
//   time        int64 seconds since 1970-01-01 00:00 UTC.
//   numbers     little-endian.
//
// The writer buffers (4096 bytes by default) in front of a ByteSink; the reader reads from a
// bounded ByteSource and raises ArchiveEndOfData when a value ends early. Stored lengths are
// checked against the bytes that remain before anything is allocated for them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_io.h"

class ArchiveWriter {
 public:
  explicit ArchiveWriter(ByteSink& sink, std::size_t bufferSize = 4096);
  ~ArchiveWriter();  // does not flush: a writer abandoned by an exception writes nothing more
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  void WriteU8(std::uint8_t v);
  void WriteU16(std::uint16_t v);
  void WriteU32(std::uint32_t v);
  void WriteI64(std::int64_t v);
  void WriteBytes(const void* data, std::size_t n);
  void WriteString(std::string_view s);
  void WriteByteArray(std::span<const std::uint8_t> data);
  void WriteTime(std::int64_t secondsSince1970) { WriteI64(secondsSince1970); }
  // Bytes handed to the writer so far (flushed or not).
  std::uint64_t Written() const { return written_; }
  void Flush();

 private:
  ByteSink& sink_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
};

class ArchiveReader {
 public:
  explicit ArchiveReader(ByteSource& source) : source_(source) {}

  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();
  std::int64_t ReadI64();
  void ReadBytes(void* out, std::size_t n);
  void SkipBytes(std::uint64_t n);
  std::string ReadString();
  std::vector<std::uint8_t> ReadByteArray();
  std::int64_t ReadTime() { return ReadI64(); }
  std::uint64_t Remaining() const { return source_.Remaining(); }
  bool AtEnd() const { return source_.Remaining() == 0; }

 private:
  // Reads a stored length and checks that that many bytes remain.
  std::size_t CheckedLength(std::uint64_t n);
  ByteSource& source_;
};
