// SHA-256: the digest by which contents are told apart without being kept (the comparison of
// two environment files, the history's check for changes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/byte_io.h"

using Digest = std::array<std::uint8_t, 32>;

class Sha256 : public ByteSink {
 public:
  Sha256();
  void Write(const void* data, std::size_t n) override;
  // The digest of everything written; the object is then spent.
  Digest Finish();

 private:
  void Block(const std::uint8_t* p);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

// The digest of `n` bytes, in one call.
Digest Sha256Of(const void* data, std::size_t n);

// Lower-case hexadecimal.
std::string HexOf(const Digest& digest);
