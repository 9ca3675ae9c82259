// The file data section (kind 4) of an environment information file: file entries back to back
// until the section's size is used up.
//
//   path          string, relative to the folder of its folder type
//   folder type   uint8 (absent in files of old-version mode)
//   modified      time (int64 seconds since 1970 UTC)
//   blocks        uint32: size / 1024 rounded up
//   per block     plain length (uint32; 1024, the last one possibly less), stored length (uint32),
//                 stored bytes: one zlib stream holding the block (BlockCodec)
//
// Sizes are 64-bit: a file of 4 GiB or more is written whole, since the block count (and not the
// size) is what the entry stores.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive.h"
#include "core/block_codec.h"
#include "core/file_read_ahead.h"
#include "core/ordered_work_pool.h"
#include "core/progress.h"

constexpr std::uint32_t kFileBlockSize = 1024;

enum class FileEntryLayout {
  WithFolderType,
  WithoutFolderType,  // old-version mode (and older standard-format files up to 2.12)
};

// The entry layout of a file by its product code and head version: "PLXSTD" files up to 2.12 and
// other files up to 1.0 have no folder type byte. Versions compare as their "%d.%02d" text reads.
FileEntryLayout FileEntryLayoutFor(std::string_view productCode, std::uint32_t major, std::uint32_t minor);

struct FileEntryHead {
  std::string path;
  std::optional<std::uint8_t> folderType;
  std::int64_t modified = 0;
  std::uint32_t blockCount = 0;
};

// Blocks travel between the reading thread and the workers in batches of this many.
constexpr std::size_t kBlocksPerBatch = 64;

// Writes the entries of a section. The blocks are compressed on `threads` threads (0: as many as
// BlockThreadCount() says) and written in their order, so the bytes do not depend on the count.
// Entries pass through a few batches in flight: Finish() writes what is still pending, Abandon()
// drops it. Once it has taken an entry the writer must hear one of the two before it goes; one
// destroyed with entries in flight and neither called (no exception unwinding it) is a
// programming error, which stops a debug build.
class FileDataSectionWriter {
 public:
  // `codec` compresses when one thread does the work; with more, each has a codec of its own.
  FileDataSectionWriter(ArchiveWriter& out, FileEntryLayout layout, BlockCodec& codec, unsigned threads = 0);
  ~FileDataSectionWriter();

  // Writes one entry whose content, `size` bytes, comes from `content`. False, with `error`, when
  // the size needs more blocks than a uint32 counts (nothing written then) or the content ends
  // early (the archive then holds a partial entry: the section must be discarded).
  bool WriteEntry(std::string_view path, std::uint8_t folderType, std::int64_t modified, std::uint64_t size,
                  ByteSource& content, std::string& error);
  // Writes every entry still in flight to the archive; call it before the archive is flushed.
  void Finish();
  // Drops every entry still in flight without writing it: the section is given up after a
  // failure, and the caller discards what the archive already holds of it.
  void Abandon();
  // Whether entries have been taken since the last Finish() or Abandon().
  bool InFlight() const { return inFlight_; }

 private:
  struct Batch;
  Batch& Filling();
  void Dispatch();
  void WriteOldest();

  ArchiveWriter& out_;
  FileEntryLayout layout_;
  BlockCodec& codec_;
  std::vector<Batch> batches_;
  std::vector<std::unique_ptr<BlockCodec>> codecs_;  // one per worker; [0] unused when codec_ serves
  std::vector<std::uint8_t> head_;
  bool inFlight_ = false;
  int uncaughtAtStart_;  // exceptions unwinding when the writer was made
  std::unique_ptr<OrderedWorkPool> pool_;  // last: its threads stop before the batches go
};

enum class DiskEntryResult {
  Written,
  Skipped,  // the file cannot be opened: a save leaves it out
  Failed,   // a read failed midway: the archive holds a partial entry
};

// Writes the file at `fullPath` as an entry named `relativePath`, with its modification time and
// its whole size; `size` receives the bytes written. `progress`, when given, is told of the
// bytes as they are read.
DiskEntryResult WriteFileEntryFromDisk(FileDataSectionWriter& writer, const std::string& fullPath,
                                       std::string_view relativePath, std::uint8_t folderType, std::uint64_t& size,
                                       std::string& error, ProgressSink* progress = nullptr);
// The same for `file`, the one at `fullPath` as a FileReadAhead read it.
DiskEntryResult WriteFileEntryFromDisk(FileDataSectionWriter& writer, FileReadAhead::File& file,
                                       const std::string& fullPath, std::string_view relativePath,
                                       std::uint8_t folderType, std::uint64_t& size, std::string& error,
                                       ProgressSink* progress = nullptr);

// Streams the entries of a section. Every length is checked against what remains of the
// section before it is used; a failing entry is reported, never delivered as good.
class FileDataSectionReader {
 public:
  // `section` is bounded to the section's size. The blocks of a large entry are decoded on
  // `threads` threads (0: BlockThreadCount()); `codec` decodes the rest.
  FileDataSectionReader(ByteSource& section, FileEntryLayout layout, BlockCodec& codec, unsigned threads = 0);
  ~FileDataSectionReader();

  // Reads the next entry's head. False at the end of the section (AtEnd()) or on a failure
  // (Error()).
  bool NextEntry(FileEntryHead& head);
  // Decodes the blocks of the entry just read and hands their plain bytes to `sink`, block by
  // block. False when a stored length runs past the section, a block does not inflate to its
  // plain length, or a checksum is bad: whatever reached the sink is then not the file. When the
  // entry's framing was intact the reader is positioned at the next entry (CanContinue()).
  bool ReadContent(ByteSink& sink, std::uint64_t* plainSize = nullptr);
  // Checks the blocks of the entry just read without handing their bytes out, for a pass that
  // lists the entries and must find a damaged section before anything changes. The blocks are
  // decoded on the workers together with those of the entries around it, so that many small
  // entries keep every core busy; what they find wrong comes later. False once a damaged block
  // is known or the framing is lost. FinishChecks() waits for the blocks still in flight and
  // tells whether the section is sound; call it after the last entry, or after a failure (a
  // damaged block still in flight may lie before it), and before any ReadContent. Error() then
  // names the first damage in the section's order, as ReadContent would name it.
  bool CheckContent();
  bool FinishChecks();
  // Passes over the blocks of the entry just read without decoding them, adding up their plain
  // lengths into `plainSize`: for a listing that wants each file's name, size and time, not its
  // bytes. Only the framing is checked; false when it does not hold (the reader has then lost
  // its place).
  bool SkipContent(std::uint64_t& plainSize);
  // The number (from 1) of the entry the last failure lies in, 0 before any.
  std::uint32_t FailedEntry() const { return failedEntry_; }

  bool AtEnd() const { return in_.AtEnd(); }
  // False once the reader has lost its place in the section.
  bool CanContinue() const { return !lost_; }
  const std::string& Error() const { return error_; }
  // Position in the section.
  std::uint64_t Offset() const { return size_ - in_.Remaining(); }

 private:
  struct BlockState {
    std::uint64_t offset;  // in the section
    std::uint32_t index, plainLength, storedLength;
    BlockCodec::DecodeStatus status;
    std::uint32_t place = 0;  // of a block being checked: its entry in its batch's `places`
  };
  // Where an entry lies, for messages about its blocks.
  struct EntryPlace {
    std::uint32_t number = 0;  // from 1
    std::uint64_t offset = 0;
    std::string path;
    std::uint32_t blockCount = 0;
  };
  struct Batch;
  struct Decoding;
  bool Fail(std::string message, bool lost, std::uint32_t entry);
  EntryPlace Place() const;
  static std::string Where(const EntryPlace& entry, std::uint32_t block);
  static std::string BlockError(const EntryPlace& entry, const BlockState& block);
  // Reads the lengths of the entry's block `b` at `blockOffset`; false (failed) when the framing
  // does not hold them.
  bool ReadBlockLengths(std::uint32_t b, std::uint64_t blockOffset, std::uint32_t& plainLength,
                        std::uint32_t& storedLength);
  void Decode(Batch& batch, BlockCodec& codec);
  void Deliver(Batch& batch, Decoding& run);
  void RetireChecked();
  OrderedWorkPool& Pool();

  ByteSource& source_;
  ArchiveReader in_;
  FileEntryLayout layout_;
  BlockCodec& codec_;
  std::uint64_t size_;
  std::uint64_t entryOffset_ = 0;
  std::uint32_t entryIndex_ = 0;
  FileEntryHead head_;
  bool haveEntry_ = false;
  bool lost_ = false;
  std::string error_;
  std::uint32_t failedEntry_ = 0;
  std::string checkError_;  // the first damaged block the checks found, in the section's order
  std::uint32_t checkErrorEntry_ = 0;
  unsigned threads_;
  std::vector<Batch> batches_;  // batches_[0] also serves the entries decoded on this thread
  std::vector<std::unique_ptr<BlockCodec>> codecs_;
  std::unique_ptr<OrderedWorkPool> pool_;  // made for the first large entry; last, as above
};

// A sink that throws the bytes away, for verifying without keeping anything.
class DiscardSink : public ByteSink {
 public:
  void Write(const void*, std::size_t) override {}
};
