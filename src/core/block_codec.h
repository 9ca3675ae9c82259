// Compression of the environment file's data blocks.
//
// The stored bytes of a block are one zlib stream (RFC 1950) holding exactly that block, so every
// block decodes on its own and carries its own Adler-32. libdeflate makes and reads them (any
// zlib stream reads back, whichever compressor made it). One BlockCodec serves a whole run of
// blocks on one thread: its states are made once and reused for every block.
//
// A block that deflate cannot shrink (judged cheaply from its byte statistics, or found after
// trying) is stored as a zlib stream with one stored deflate block: 11 bytes more than the plain
// data, still checksummed, and much cheaper to make than a deflate attempt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/byte_io.h"

class BlockCodec {
 public:
  // Bytes a stored-form stream adds around its data (for blocks up to 65535 bytes).
  static constexpr std::size_t kStoredOverhead = 11;
  static constexpr std::size_t kMaxStoredBlock = 65535;

  enum class DecodeStatus {
    Ok,
    Corrupt,       // not a valid zlib stream, or bytes left over after its end
    BadChecksum,   // the Adler-32 does not match the data
    WrongLength,   // the stream holds more or fewer bytes than the block's plain length
    Truncated,     // the stored bytes ended before the stream did
  };

  // `level` is libdeflate's (1 to 12); any level reads back. The default, 1, compresses 1 KiB
  // blocks 1.4 to 1.5 times as fast as 7 for files 1.5 % (text) to 3.2 % (program files) larger;
  // levels 2 to 6 are hardly faster than 7 (bench/compression_levels).
  explicit BlockCodec(int level = 1);
  ~BlockCodec();
  BlockCodec(const BlockCodec&) = delete;
  BlockCodec& operator=(const BlockCodec&) = delete;

  // Replaces `out` with the stored bytes of one block (its capacity is reused). Throws
  // std::bad_alloc only when memory runs out.
  void Compress(std::span<const std::uint8_t> plain, std::vector<std::uint8_t>& out);

  // Decodes one block's stored bytes into `plain`, which must be the block's plain length.
  DecodeStatus Decompress(std::span<const std::uint8_t> stored, std::span<std::uint8_t> plain);

  // Decodes one block whose `storedLength` stored bytes are read from `in`, handing the plain
  // bytes to `out` piece by piece; memory stays bounded whatever the lengths say. Exactly
  // `storedLength` bytes are consumed unless `in` ends first (Truncated). On a failure some
  // plain bytes may already have reached `out`: the caller discards them.
  DecodeStatus DecompressStream(ByteSource& in, std::uint64_t storedLength, std::uint64_t plainLength,
                                ByteSink& out);

  int Level() const { return level_; }

  // Counters since construction, for benchmarks and reports.
  std::uint64_t BlocksStored() const { return blocksStored_; }
  std::uint64_t BlocksDeflated() const { return blocksDeflated_; }

  static const char* Describe(DecodeStatus status);

  // Buffers that users of the codec (the sequential file) keep their block in, so that a block
  // made and discarded per iteration still allocates nothing once the first block has been made.
  struct Scratch {
    std::vector<std::uint8_t> plain, stored;
  };
  Scratch& Buffers() { return scratch_; }

  // True when the statistics of `plain` say deflate cannot make it smaller than its stored form.
  static bool LooksIncompressible(std::span<const std::uint8_t> plain);
  // Writes `plain` (at most kMaxStoredBlock bytes) as a stored-form zlib stream.
  static void StoreUncompressed(std::span<const std::uint8_t> plain, std::vector<std::uint8_t>& out);

 private:
  struct Streams;
  template <typename Fill>
  DecodeStatus DecodeInflating(Fill& fill, std::uint64_t plainLength, ByteSink& out,
                               const std::uint64_t& left, const bool& truncated);
  std::unique_ptr<Streams> streams_;
  Scratch scratch_;
  int level_;
  std::uint64_t blocksStored_ = 0;
  std::uint64_t blocksDeflated_ = 0;
};
