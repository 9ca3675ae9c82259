// The memory file and the compressed sequential file of the product library, as the save and
// set code call them: one block at a time is compressed into, or decompressed out of, a memory
// file. The compression is BlockCodec's: each block's stored bytes are one zlib stream.
//
// Saving:   mem.Init(nullptr, 0); seq.Create(2, mem.BorrowHandle(), 0x10000, &codec);
//           seq.StartWriteCompress(); seq.Write(block, n); seq.EndWriteCompress(&count);
//           stored length = count + seq.GetDataSize(); the stored bytes are mem.Data().
// Restoring: mem.Init(stored, storedLength); mem.Seek(0, 0); seq.Create(2, ...);
//           seq.StartReadCompress(storedLength); seq.Read(out, plainLength, &got); seq.EndReadCompress().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/block_codec.h"

class B_CMFIL {
 public:
  using Handle = B_CMFIL*;

  // Initial size and growth step; the buffer keeps its capacity across Init calls, so reusing
  // one memory file for every block allocates nothing per block.
  B_CMFIL(std::size_t initialSize = 1024, std::size_t growSize = 1024);

  // Sets the content to a copy of `length` bytes (none and 0 empty it) and moves to its start.
  int Init(const void* bytes, std::size_t length);
  // Moves to `offset` from the start (origin 0), the current position (1) or the end (2).
  int Seek(std::int64_t offset, int origin);
  const std::uint8_t* Data() const { return data_.data(); }
  std::size_t GetLength() const { return data_.size(); }

  // Lends the memory file to one sequential file at a time; 0 while it is lent.
  Handle BorrowHandle();
  void ReturnHandle(Handle handle);

  // Used by the sequential file.
  std::size_t Position() const { return position_; }
  void Append(const std::uint8_t* bytes, std::size_t n);
  std::vector<std::uint8_t>& Buffer() { return data_; }

 private:
  std::vector<std::uint8_t> data_;  // first member: the data buffer
  std::size_t position_ = 0;
  std::size_t growSize_;
  bool lent_ = false;
};

class B_CFSEQ {
 public:
  static constexpr int kModeMemoryFile = 2;

  B_CFSEQ() = default;
  ~B_CFSEQ() { Destroy(); }
  B_CFSEQ(const B_CFSEQ&) = delete;
  B_CFSEQ& operator=(const B_CFSEQ&) = delete;

  // Opens the sequential file over a borrowed memory file (mode 2; others are refused).
  // `codec` is the compressor shared by a whole save or set (its buffers hold the block, so a
  // sequential file made per block allocates nothing); none makes one of its own.
  int Create(int mode, B_CMFIL::Handle handle, std::size_t bufferSize, BlockCodec* codec = nullptr);
  void Destroy();

  int StartWriteCompress();
  int Write(const void* bytes, std::size_t n, void* none = nullptr);
  // Compresses what was written into the memory file; `count` is the number of stored bytes this
  // call added. The whole block is compressed here, so GetDataSize() is 0 afterwards.
  int EndWriteCompress(std::uint32_t* count);
  // Stored bytes the memory file received before EndWriteCompress.
  std::uint32_t GetDataSize() const { return 0; }

  // Takes `storedLength` stored bytes from the memory file's position.
  int StartReadCompress(std::uint32_t storedLength);
  // Decompresses the block into `buffer`; `length` is the block's plain length, and the block
  // must decode to exactly that many bytes with a good checksum. -1 on failure.
  int Read(void* buffer, std::size_t length, std::uint32_t* got);
  int EndReadCompress();
  // Why the last Read failed.
  BlockCodec::DecodeStatus LastStatus() const { return lastStatus_; }

 private:
  enum class State { Closed, Open, Writing, Reading };
  BlockCodec& Codec();

  State state_ = State::Closed;
  B_CMFIL* file_ = nullptr;
  BlockCodec* codec_ = nullptr;
  std::unique_ptr<BlockCodec> ownCodec_;
  std::size_t readStart_ = 0, readLength_ = 0;
  BlockCodec::DecodeStatus lastStatus_ = BlockCodec::DecodeStatus::Ok;
};
