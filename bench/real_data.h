// Data a user has, found on the build machine: text (system headers and documentation) and
// program files (shared libraries). Files are taken in name order, so a run reads the same bytes
// as the last one on the same machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_io.h"

enum class RealDataKind { Text, Binary };

// The files of a kind, in a fixed order.
std::vector<std::string> RealDataFiles(RealDataKind kind);

// About `size` bytes of the kind's files back to back (less when the machine has fewer).
std::vector<std::uint8_t> RealData(RealDataKind kind, std::size_t size);

// `size` bytes of the kind's files, read through a small buffer and starting over at the first
// file when they run out: a stream of any length that needs no memory for its length.
class RealDataSource : public ByteSource {
 public:
  RealDataSource(RealDataKind kind, std::uint64_t size);
  ~RealDataSource();
  RealDataSource(const RealDataSource&) = delete;
  RealDataSource& operator=(const RealDataSource&) = delete;
  std::size_t Read(void* out, std::size_t n) override;
  std::uint64_t Remaining() const override { return left_; }

 private:
  bool Refill();
  std::vector<std::string> files_;
  std::size_t next_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  std::uint64_t left_;
  void* file_ = nullptr;
};
