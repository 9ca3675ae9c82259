// Bounded byte sources and sinks, and little-endian encoding helpers.
//
// Readers of untrusted bytes go through ByteSource: every read states how many bytes it needs,
// and Remaining() lets a caller check a stored length before it allocates for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/errors.h"

namespace bytes {

inline std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t GetU64(const std::uint8_t* p) { return GetU32(p) | (static_cast<std::uint64_t>(GetU32(p + 4)) << 32); }
inline void PutU16(std::uint8_t* p, std::uint16_t v) { p[0] = v & 0xFF; p[1] = v >> 8; }
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU64(std::uint8_t* p, std::uint64_t v) {
  PutU32(p, static_cast<std::uint32_t>(v));
  PutU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace bytes

// A finite stream of bytes.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `n` bytes; returns how many were read (fewer only at the end).
  virtual std::size_t Read(void* out, std::size_t n) = 0;
  // Bytes left before the end.
  virtual std::uint64_t Remaining() const = 0;
  // Passes over up to `n` bytes; returns how many were passed over (fewer only at the end). A
  // source that can move without reading says so by overriding it.
  virtual std::uint64_t Skip(std::uint64_t n) {
    std::uint8_t scratch[4096];
    std::uint64_t done = 0;
    while (done < n) {
      const std::size_t want = n - done < sizeof scratch ? static_cast<std::size_t>(n - done) : sizeof scratch;
      const std::size_t got = Read(scratch, want);
      done += got;
      if (got < want) break;
    }
    return done;
  }
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `n` bytes or throws StandardError.
  virtual void Write(const void* data, std::size_t n) = 0;
};

// A source over bytes in memory (not owned).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
  std::size_t Read(void* out, std::size_t n) override {
    std::size_t take = n < data_.size() - pos_ ? n : data_.size() - pos_;
    if (take) std::memcpy(out, data_.data() + pos_, take);
    pos_ += take;
    return take;
  }
  std::uint64_t Remaining() const override { return data_.size() - pos_; }
  std::uint64_t Skip(std::uint64_t n) override {
    const std::size_t take = n < data_.size() - pos_ ? static_cast<std::size_t>(n) : data_.size() - pos_;
    pos_ += take;
    return take;
  }
  std::size_t Position() const { return pos_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// A sink that appends to a vector.
class VectorSink : public ByteSink {
 public:
  explicit VectorSink(std::vector<std::uint8_t>& out) : out_(out) {}
  void Write(const void* data, std::size_t n) override {
    auto p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Bounds-checked cursor over bytes in memory for fixed-layout records. Every read checks that
// the bytes are really there; a short read throws ArchiveEndOfData.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}
  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return data_.size() - pos_; }
  std::size_t Size() const { return data_.size(); }
  bool Has(std::size_t n) const { return n <= Remaining(); }
  void Seek(std::size_t pos) {
    if (pos > data_.size()) throw ArchiveEndOfData("seek past the end of the data");
    pos_ = pos;
  }
  void Skip(std::size_t n) { Need(n); pos_ += n; }
  std::uint8_t U8() { Need(1); return data_[pos_++]; }
  std::uint16_t U16() { Need(2); auto v = bytes::GetU16(&data_[pos_]); pos_ += 2; return v; }
  std::uint32_t U32() { Need(4); auto v = bytes::GetU32(&data_[pos_]); pos_ += 4; return v; }
  std::uint64_t U64() { Need(8); auto v = bytes::GetU64(&data_[pos_]); pos_ += 8; return v; }
  std::span<const std::uint8_t> Bytes(std::size_t n) { Need(n); auto s = data_.subspan(pos_, n); pos_ += n; return s; }

 private:
  void Need(std::size_t n) const {
    if (!Has(n)) throw ArchiveEndOfData();
  }
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};
