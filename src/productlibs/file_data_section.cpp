#include "productlibs/file_data_section.h"

#include <cassert>
#include <exception>

#include "core/binary_file.h"
#include "core/text.h"
#include "productlibs/version.h"

FileEntryLayout FileEntryLayoutFor(std::string_view productCode, std::uint32_t major, std::uint32_t minor) {
  return IsOldVersion(text::Format("%u.%02u", major, minor), productCode == "PLXSTD") ? FileEntryLayout::WithoutFolderType
                                                                                    : FileEntryLayout::WithFolderType;
}

namespace {

unsigned ThreadsOr(unsigned threads) { return threads ? threads : BlockThreadCount(); }

// Slots in flight per thread: enough that no worker waits while the caller reads or writes.
constexpr std::size_t kSlotsPerThread = 3;

}  // namespace

// Entry heads and plain blocks as the caller read them, and the stored blocks a worker made.
struct FileDataSectionWriter::Batch {
  std::vector<std::uint8_t> heads;          // entry heads, in order
  std::vector<std::uint32_t> headsBefore;   // per block: how many bytes of `heads` go before it
  std::vector<std::uint8_t> plain;          // the blocks' plain bytes, back to back
  std::vector<std::uint32_t> plainLengths;
  std::vector<std::uint8_t> stored;
  std::vector<std::uint32_t> storedLengths;

  bool Empty() const { return heads.empty() && plainLengths.empty(); }
  void Clear() {
    heads.clear();
    headsBefore.clear();
    plain.clear();
    plainLengths.clear();
    stored.clear();
    storedLengths.clear();
  }
  void Compress(BlockCodec& codec) {
    std::vector<std::uint8_t>& one = codec.Buffers().stored;
    std::size_t at = 0;
    for (std::uint32_t n : plainLengths) {
      codec.Compress({plain.data() + at, n}, one);
      stored.insert(stored.end(), one.begin(), one.end());
      storedLengths.push_back(static_cast<std::uint32_t>(one.size()));
      at += n;
    }
  }
};

FileDataSectionWriter::FileDataSectionWriter(ArchiveWriter& out, FileEntryLayout layout, BlockCodec& codec,
                                             unsigned threads)
    : out_(out), layout_(layout), codec_(codec), uncaughtAtStart_(std::uncaught_exceptions()) {
  threads = ThreadsOr(threads);
  pool_ = std::make_unique<OrderedWorkPool>(threads, threads > 1 ? kSlotsPerThread * threads : 1,
                                            [this](std::size_t slot, unsigned worker) {
                                              batches_[slot].Compress(pool_->Threaded() ? *codecs_[worker] : codec_);
                                            });
  batches_.resize(pool_->Slots());
  if (pool_->Threaded())  // one more for the caller's thread when it helps
    for (unsigned i = 0; i <= pool_->Workers(); ++i) codecs_.push_back(std::make_unique<BlockCodec>(codec.Level()));
}

FileDataSectionWriter::~FileDataSectionWriter() {
  // Entries taken and then neither written nor given up would vanish without a word: the caller
  // forgot Finish() (or Abandon() on its failure path). An exception unwinding the writer gives
  // the section up by itself.
  assert(!inFlight_ || std::uncaught_exceptions() > uncaughtAtStart_);
}

FileDataSectionWriter::Batch& FileDataSectionWriter::Filling() {
  if (pool_->Full()) WriteOldest();
  return batches_[pool_->FillSlot()];
}

void FileDataSectionWriter::Dispatch() { pool_->Submit(); }

void FileDataSectionWriter::WriteOldest() {
  const std::size_t slot = pool_->WaitOldest();
  Batch& b = batches_[slot];
  std::size_t headAt = 0, storedAt = 0;
  for (std::size_t i = 0; i < b.plainLengths.size(); ++i) {
    out_.WriteBytes(b.heads.data() + headAt, b.headsBefore[i] - headAt);
    headAt = b.headsBefore[i];
    out_.WriteU32(b.plainLengths[i]);
    out_.WriteU32(b.storedLengths[i]);
    out_.WriteBytes(b.stored.data() + storedAt, b.storedLengths[i]);
    storedAt += b.storedLengths[i];
  }
  out_.WriteBytes(b.heads.data() + headAt, b.heads.size() - headAt);
  b.Clear();
  pool_->ReleaseOldest();
}

void FileDataSectionWriter::Finish() {
  if (!Filling().Empty()) Dispatch();
  while (!pool_->Empty()) WriteOldest();
  inFlight_ = false;
}

void FileDataSectionWriter::Abandon() {
  pool_->Abandon();
  for (Batch& b : batches_) b.Clear();
  inFlight_ = false;
}

bool FileDataSectionWriter::WriteEntry(std::string_view path, std::uint8_t folderType, std::int64_t modified,
                                       std::uint64_t size, ByteSource& content, std::string& error) {
  const std::uint64_t blocks = size / kFileBlockSize + (size % kFileBlockSize ? 1 : 0);
  if (blocks > 0xFFFFFFFFu) {
    error = text::Format("%llu bytes need more blocks than an entry can count", static_cast<unsigned long long>(size));
    return false;
  }
  inFlight_ = true;
  head_.clear();
  {
    VectorSink headSink(head_);
    ArchiveWriter head(headSink, 256);
    head.WriteString(path);
    if (layout_ == FileEntryLayout::WithFolderType) head.WriteU8(folderType);
    head.WriteTime(modified);
    head.WriteU32(static_cast<std::uint32_t>(blocks));
    head.Flush();
  }
  Batch& first = Filling();
  first.heads.insert(first.heads.end(), head_.begin(), head_.end());
  std::uint64_t left = size;
  while (left) {
    std::size_t n = left < kFileBlockSize ? static_cast<std::size_t>(left) : kFileBlockSize;
    Batch& b = Filling();
    const std::size_t at = b.plain.size();
    b.plain.resize(at + n);
    if (content.Read(b.plain.data() + at, n) != n) {
      b.plain.resize(at);
      error = text::Format("the file ended %llu bytes before its size", static_cast<unsigned long long>(left));
      return false;
    }
    b.headsBefore.push_back(static_cast<std::uint32_t>(b.heads.size()));
    b.plainLengths.push_back(static_cast<std::uint32_t>(n));
    if (b.plainLengths.size() == kBlocksPerBatch) Dispatch();
    left -= n;
  }
  return true;
}

namespace {

// A source that tells the progress of every byte read through it.
class CountedSource : public ByteSource {
 public:
  CountedSource(ByteSource& in, ProgressSink& progress) : in_(in), progress_(progress) {}
  std::size_t Read(void* out, std::size_t n) override {
    const std::size_t got = in_.Read(out, n);
    progress_.AddDone(got);
    return got;
  }
  std::uint64_t Remaining() const override { return in_.Remaining(); }

 private:
  ByteSource& in_;
  ProgressSink& progress_;
};

}  // namespace

DiskEntryResult WriteFileEntryFromDisk(FileDataSectionWriter& writer, const std::string& fullPath,
                                       std::string_view relativePath, std::uint8_t folderType, std::uint64_t& size,
                                       std::string& error, ProgressSink* progress) {
  FileReadAhead::File file = FileReadAhead::Read(fullPath);
  return WriteFileEntryFromDisk(writer, file, fullPath, relativePath, folderType, size, error, progress);
}

DiskEntryResult WriteFileEntryFromDisk(FileDataSectionWriter& writer, FileReadAhead::File& file,
                                       const std::string& fullPath, std::string_view relativePath,
                                       std::uint8_t folderType, std::uint64_t& size, std::string& error,
                                       ProgressSink* progress) {
  size = 0;
  if (!file.opened) return DiskEntryResult::Skipped;
  // A small file's bytes are in memory already; a large one is read from its open handle.
  MemorySource inMemory(file.content);
  std::optional<FileSource> onDisk;
  if (file.open) onDisk.emplace(*file.open, file.size);
  ByteSource& fileContent = onDisk ? static_cast<ByteSource&>(*onDisk) : inMemory;
  std::optional<CountedSource> counted;
  if (progress) counted.emplace(fileContent, *progress);
  ByteSource& content = counted ? static_cast<ByteSource&>(*counted) : fileContent;
  if (!writer.WriteEntry(relativePath, folderType, file.modified, file.size, content, error)) {
    error = fullPath + ": " + error;
    return DiskEntryResult::Failed;
  }
  size = file.size;
  return DiskEntryResult::Written;
}

// Stored blocks as the caller read them, and their plain bytes once a worker decoded them.
struct FileDataSectionReader::Batch {
  using Block = BlockState;
  std::vector<Block> blocks;
  std::vector<std::uint8_t> stored, plain;
  std::size_t plainBytes = 0;
  std::vector<EntryPlace> places;  // of the entries whose blocks are being checked

  void Clear() {
    blocks.clear();
    stored.clear();
    plainBytes = 0;
    places.clear();
  }
};

// What one ReadContent has handed out so far.
struct FileDataSectionReader::Decoding {
  ByteSink& sink;
  std::uint64_t total = 0;
  std::string firstError;
};

namespace {

// Blocks with larger stated lengths (none this program writes) are decoded as a stream, so a
// damaged length never makes the reader allocate much.
constexpr std::uint32_t kMaxBufferedBlock = BlockCodec::kMaxStoredBlock;
// A batch is handed to the workers once it holds this many bytes, whatever its block count.
constexpr std::size_t kMaxBatchBytes = 256 * 1024;

// A batch goes to the workers once it holds a batch's blocks or bytes.
template <typename Batch>
bool IsFull(const Batch& batch) {
  return batch.blocks.size() == kBlocksPerBatch || batch.plainBytes >= kMaxBatchBytes ||
         batch.stored.size() >= kMaxBatchBytes;
}

bool IsStreamedBlock(std::uint32_t plainLength, std::uint32_t storedLength) {
  return plainLength > kMaxBufferedBlock || storedLength > kMaxBufferedBlock + BlockCodec::kStoredOverhead;
}

}  // namespace

FileDataSectionReader::FileDataSectionReader(ByteSource& section, FileEntryLayout layout, BlockCodec& codec,
                                             unsigned threads)
    : source_(section), in_(section), layout_(layout), codec_(codec), size_(section.Remaining()),
      threads_(ThreadsOr(threads)), batches_(1) {}

FileDataSectionReader::~FileDataSectionReader() = default;

OrderedWorkPool& FileDataSectionReader::Pool() {
  if (!pool_) {
    pool_ = std::make_unique<OrderedWorkPool>(threads_, kSlotsPerThread * threads_, [this](std::size_t slot, unsigned worker) {
      Decode(batches_[slot], pool_->Threaded() ? *codecs_[worker] : codec_);
    });
    batches_.resize(pool_->Slots());
    if (pool_->Threaded())  // one more for the caller's thread when it helps
      for (unsigned i = 0; i <= pool_->Workers(); ++i) codecs_.push_back(std::make_unique<BlockCodec>(codec_.Level()));
  }
  return *pool_;
}

void FileDataSectionReader::Decode(Batch& batch, BlockCodec& codec) {
  batch.plain.resize(batch.plainBytes);
  std::size_t storedAt = 0, plainAt = 0;
  for (Batch::Block& b : batch.blocks) {
    b.status = codec.Decompress({batch.stored.data() + storedAt, b.storedLength}, {batch.plain.data() + plainAt, b.plainLength});
    storedAt += b.storedLength;
    plainAt += b.plainLength;
  }
}

void FileDataSectionReader::Deliver(Batch& batch, Decoding& run) {
  std::size_t plainAt = 0;
  for (const Batch::Block& b : batch.blocks) {
    // After a bad block the rest of the entry is still checked, but nothing more is handed out.
    if (b.status != BlockCodec::DecodeStatus::Ok) {
      if (run.firstError.empty()) run.firstError = BlockError(Place(), b);
    } else if (run.firstError.empty() && b.plainLength) {
      run.sink.Write(batch.plain.data() + plainAt, b.plainLength);
    }
    plainAt += b.plainLength;
    run.total += b.plainLength;
  }
  batch.Clear();
}

std::string FileDataSectionReader::BlockError(const EntryPlace& entry, const BlockState& b) {
  return Where(entry, b.index) + text::Format(" at offset %llu (plain length %u, stored length %u): %s",
                                              static_cast<unsigned long long>(b.offset), b.plainLength, b.storedLength,
                                              BlockCodec::Describe(b.status));
}

FileDataSectionReader::EntryPlace FileDataSectionReader::Place() const {
  return {entryIndex_, entryOffset_, head_.path, head_.blockCount};
}

std::string FileDataSectionReader::Where(const EntryPlace& entry, std::uint32_t block) {
  return text::Format("file entry %u (%s) at offset %llu of the file data section, block %u of %u", entry.number,
                      entry.path.c_str(), static_cast<unsigned long long>(entry.offset), block + 1, entry.blockCount);
}

bool FileDataSectionReader::Fail(std::string message, bool lost, std::uint32_t entry) {
  error_ = std::move(message);
  lost_ = lost_ || lost;
  failedEntry_ = entry;
  return false;
}

bool FileDataSectionReader::ReadBlockLengths(std::uint32_t b, std::uint64_t blockOffset, std::uint32_t& plainLength,
                                             std::uint32_t& storedLength) {
  try {
    plainLength = in_.ReadU32();
    storedLength = in_.ReadU32();
  } catch (const ArchiveEndOfData&) {
    return Fail(Where(Place(), b) + text::Format(" at offset %llu: the block's lengths run past the section's end",
                                                 static_cast<unsigned long long>(blockOffset)),
                true, entryIndex_);
  }
  if (storedLength > in_.Remaining()) {
    return Fail(Where(Place(), b) + text::Format(" at offset %llu: stored length %u runs past the section's end (%llu "
                                                 "bytes left)",
                                                 static_cast<unsigned long long>(blockOffset), storedLength,
                                                 static_cast<unsigned long long>(in_.Remaining())),
                true, entryIndex_);
  }
  return true;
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
                true, entryIndex_ + 1);
  }
  ++entryIndex_;
  haveEntry_ = true;
  head = head_;
  return true;
}

bool FileDataSectionReader::ReadContent(ByteSink& sink, std::uint64_t* plainSize) {
  if (!haveEntry_) return Fail("no file entry to read", false, entryIndex_);
  haveEntry_ = false;
  Decoding run{sink, 0, {}};
  // Large entries are decoded on the workers; small ones here, where handing them over would
  // cost more than it saves.
  OrderedWorkPool* pool = threads_ > 1 && head_.blockCount > kBlocksPerBatch ? &Pool() : nullptr;
  // Whichever way this returns, no worker still holds a batch of this entry.
  struct Settle {
    OrderedWorkPool* pool;
    std::vector<Batch>& batches;
    ~Settle() {
      if (pool) pool->Abandon();
      for (Batch& b : batches) b.Clear();
    }
  } settle{pool, batches_};

  auto deliverOldest = [&] {
    const std::size_t slot = pool->WaitOldest();
    Deliver(batches_[slot], run);
    pool->ReleaseOldest();
  };
  auto filling = [&]() -> Batch& {
    if (!pool) return batches_[0];
    if (pool->Full()) deliverOldest();
    return batches_[pool->FillSlot()];
  };
  auto dispatch = [&] {
    if (pool) {
      pool->Submit();
    } else {
      Decode(batches_[0], codec_);
      Deliver(batches_[0], run);
    }
  };
  auto drain = [&] {
    if (!filling().blocks.empty()) dispatch();
    if (pool)
      while (!pool->Empty()) deliverOldest();
  };

  DiscardSink discard;
  for (std::uint32_t b = 0; b < head_.blockCount; ++b) {
    std::uint64_t blockOffset = Offset();
    std::uint32_t plainLength, storedLength;
    if (!ReadBlockLengths(b, blockOffset, plainLength, storedLength)) return false;
    if (IsStreamedBlock(plainLength, storedLength)) {
      // In order with the blocks before it, as a stream with bounded memory.
      drain();
      ByteSink& to = run.firstError.empty() ? sink : discard;
      BlockCodec::DecodeStatus status = codec_.DecompressStream(source_, storedLength, plainLength, to);
      if (status == BlockCodec::DecodeStatus::Truncated && storedLength > 0 && Offset() - blockOffset < 8u + storedLength)
        return Fail(Where(Place(), b) + ": the section's data ends inside the block", true, entryIndex_);
      if (status != BlockCodec::DecodeStatus::Ok && run.firstError.empty())
        run.firstError = BlockError(Place(), {blockOffset, b, plainLength, storedLength, status});
      run.total += plainLength;
      continue;
    }
    Batch& batch = filling();
    const std::size_t at = batch.stored.size();
    batch.stored.resize(at + storedLength);
    if (source_.Read(batch.stored.data() + at, storedLength) != storedLength)
      return Fail(Where(Place(), b) + ": the section's data ends inside the block", true, entryIndex_);
    batch.blocks.push_back({blockOffset, b, plainLength, storedLength, BlockCodec::DecodeStatus::Ok});
    batch.plainBytes += plainLength;
    if (IsFull(batch)) dispatch();
  }
  drain();
  if (plainSize) *plainSize = run.total;
  if (!run.firstError.empty()) return Fail(run.firstError, false, entryIndex_);
  return true;
}

void FileDataSectionReader::RetireChecked() {
  OrderedWorkPool& pool = Pool();
  const std::size_t slot = pool.WaitOldest();
  Batch& batch = batches_[slot];
  for (const Batch::Block& b : batch.blocks) {
    if (b.status == BlockCodec::DecodeStatus::Ok || !checkError_.empty()) continue;
    checkError_ = BlockError(batch.places[b.place], b);
    checkErrorEntry_ = batch.places[b.place].number;
  }
  batch.Clear();
  pool.ReleaseOldest();
}

bool FileDataSectionReader::FinishChecks() {
  if (pool_) {
    // A batch still being filled goes to the workers, then everything handed out is taken back.
    if (!pool_->Full() && !batches_[pool_->FillSlot()].blocks.empty()) pool_->Submit();
    while (!pool_->Empty()) RetireChecked();
  }
  if (!checkError_.empty()) return Fail(checkError_, false, checkErrorEntry_);
  return error_.empty();
}

bool FileDataSectionReader::SkipContent(std::uint64_t& plainSize) {
  plainSize = 0;
  if (!haveEntry_) return Fail("no file entry to pass over", false, entryIndex_);
  haveEntry_ = false;
  for (std::uint32_t b = 0; b < head_.blockCount; ++b) {
    const std::uint64_t blockOffset = Offset();
    std::uint32_t plainLength, storedLength;
    if (!ReadBlockLengths(b, blockOffset, plainLength, storedLength)) return false;
    try {
      in_.SkipBytes(storedLength);
    } catch (const ArchiveEndOfData&) {
      return Fail(Where(Place(), b) + ": the section's data ends inside the block", true, entryIndex_);
    }
    plainSize += plainLength;
  }
  return true;
}

bool FileDataSectionReader::CheckContent() {
  if (!haveEntry_) return Fail("no file entry to check", false, entryIndex_);
  haveEntry_ = false;
  OrderedWorkPool& pool = Pool();
  const EntryPlace place = Place();
  // A failure found here may lie after a damaged block still in flight: FinishChecks() puts that
  // one first.
  for (std::uint32_t b = 0; b < head_.blockCount; ++b) {
    std::uint64_t blockOffset = Offset();
    std::uint32_t plainLength, storedLength;
    if (!ReadBlockLengths(b, blockOffset, plainLength, storedLength)) return false;
    if (IsStreamedBlock(plainLength, storedLength)) {
      // Here, as a stream with bounded memory.
      DiscardSink discard;
      BlockCodec::DecodeStatus status = codec_.DecompressStream(source_, storedLength, plainLength, discard);
      if (status == BlockCodec::DecodeStatus::Truncated && storedLength > 0 && Offset() - blockOffset < 8u + storedLength)
        return Fail(Where(place, b) + ": the section's data ends inside the block", true, entryIndex_);
      if (status != BlockCodec::DecodeStatus::Ok)
        return Fail(BlockError(place, {blockOffset, b, plainLength, storedLength, status}), false, entryIndex_);
      continue;
    }
    if (pool.Full()) RetireChecked();
    Batch& batch = batches_[pool.FillSlot()];
    if (batch.places.empty() || batch.places.back().number != place.number) batch.places.push_back(place);
    const std::size_t at = batch.stored.size();
    batch.stored.resize(at + storedLength);
    if (source_.Read(batch.stored.data() + at, storedLength) != storedLength)
      return Fail(Where(place, b) + ": the section's data ends inside the block", true, entryIndex_);
    batch.blocks.push_back({blockOffset, b, plainLength, storedLength, BlockCodec::DecodeStatus::Ok,
                            static_cast<std::uint32_t>(batch.places.size() - 1)});
    batch.plainBytes += plainLength;
    if (IsFull(batch)) pool.Submit();
  }
  if (!checkError_.empty()) return Fail(checkError_, false, checkErrorEntry_);
  return true;
}
