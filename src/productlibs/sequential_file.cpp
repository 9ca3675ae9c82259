#include "productlibs/sequential_file.h"

#include <algorithm>
#include <cstring>

B_CMFIL::B_CMFIL(std::size_t initialSize, std::size_t growSize) : growSize_(growSize ? growSize : 1) {
  data_.reserve(initialSize);
}

int B_CMFIL::Init(const void* bytes, std::size_t length) {
  if (!bytes && length) return 0;
  data_.clear();
  if (length) Append(static_cast<const std::uint8_t*>(bytes), length);
  position_ = 0;
  return 1;
}

int B_CMFIL::Seek(std::int64_t offset, int origin) {
  std::int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<std::int64_t>(position_)
                                   : origin == 2 ? static_cast<std::int64_t>(data_.size()) : -1;
  if (base < 0) return 0;
  std::int64_t to = base + offset;
  if (to < 0 || static_cast<std::uint64_t>(to) > data_.size()) return 0;
  position_ = static_cast<std::size_t>(to);
  return 1;
}

B_CMFIL::Handle B_CMFIL::BorrowHandle() {
  if (lent_) return nullptr;
  lent_ = true;
  return this;
}

void B_CMFIL::ReturnHandle(Handle handle) {
  if (handle == this) lent_ = false;
}

void B_CMFIL::Append(const std::uint8_t* bytes, std::size_t n) {
  if (data_.size() + n > data_.capacity()) {
    // Grow by whole steps, as the library's memory file does.
    std::size_t need = data_.size() + n;
    data_.reserve(need + (growSize_ - need % growSize_) % growSize_);
  }
  data_.insert(data_.end(), bytes, bytes + n);
}

BlockCodec& B_CFSEQ::Codec() {
  if (codec_) return *codec_;
  if (!ownCodec_) ownCodec_ = std::make_unique<BlockCodec>();
  return *ownCodec_;
}

int B_CFSEQ::Create(int mode, B_CMFIL::Handle handle, std::size_t bufferSize, BlockCodec* codec) {
  if (state_ != State::Closed || mode != kModeMemoryFile || !handle) return 0;
  file_ = handle;
  codec_ = codec;
  state_ = State::Open;
  return 1;
}

void B_CFSEQ::Destroy() {
  state_ = State::Closed;
  file_ = nullptr;
}

int B_CFSEQ::StartWriteCompress() {
  if (state_ != State::Open) return 0;
  Codec().Buffers().plain.clear();
  state_ = State::Writing;
  return 1;
}

int B_CFSEQ::Write(const void* bytes, std::size_t n, void*) {
  if (state_ != State::Writing || (!bytes && n)) return 0;
  auto p = static_cast<const std::uint8_t*>(bytes);
  std::vector<std::uint8_t>& plain = Codec().Buffers().plain;
  plain.insert(plain.end(), p, p + n);
  return 1;
}

int B_CFSEQ::EndWriteCompress(std::uint32_t* count) {
  if (state_ != State::Writing) return 0;
  state_ = State::Open;
  BlockCodec::Scratch& buffers = Codec().Buffers();
  Codec().Compress(buffers.plain, buffers.stored);
  if (buffers.stored.size() > 0xFFFFFFFFu) return 0;
  file_->Append(buffers.stored.data(), buffers.stored.size());
  if (count) *count = static_cast<std::uint32_t>(buffers.stored.size());
  return 1;
}

int B_CFSEQ::StartReadCompress(std::uint32_t storedLength) {
  if (state_ != State::Open || file_->GetLength() - file_->Position() < storedLength) return 0;
  readStart_ = file_->Position();
  readLength_ = storedLength;
  state_ = State::Reading;
  return 1;
}

int B_CFSEQ::Read(void* buffer, std::size_t length, std::uint32_t* got) {
  if (state_ != State::Reading || (!buffer && length)) return -1;
  std::span<const std::uint8_t> stored(file_->Data() + readStart_, readLength_);
  lastStatus_ = Codec().Decompress(stored, {static_cast<std::uint8_t*>(buffer), length});
  if (lastStatus_ != BlockCodec::DecodeStatus::Ok) return -1;
  file_->Seek(static_cast<std::int64_t>(readStart_ + readLength_), 0);
  if (got) *got = static_cast<std::uint32_t>(length);
  return 1;
}

int B_CFSEQ::EndReadCompress() {
  if (state_ != State::Reading) return 0;
  state_ = State::Open;
  return 1;
}
