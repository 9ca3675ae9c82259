// A binary file opened by CP932 path, with 64-bit offsets. Every call reports failure by its
// result; nothing throws. The handle is closed by Close() or by the destructor on every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/byte_io.h"

class BinaryFile {
 public:
  enum class Mode {
    Read,       // existing file, reading only
    ReadDenyWrite,  // existing file, reading only; while it is open others may read it, not write it
    ReadWrite,  // existing file, reading and writing
    Create,     // new or truncated file, reading and writing
    CreateNew,  // a new file only, reading and writing: fails when anything has the name, a link included
  };

  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(BinaryFile&& other) noexcept;
  BinaryFile& operator=(BinaryFile&& other) noexcept;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  bool Open(const std::string& path, Mode mode);
#ifndef _WIN32
  // Creates `name` (one name, no separator) as a new file in the folder open as the descriptor
  // `folder`, as Mode::CreateNew does: the path to it is not looked up again.
  bool CreateNewIn(int folder, const std::string& name);
#endif
  bool IsOpen() const;
  // Closes the file; false when the system reports an error on closing (or nothing was open).
  bool Close();

  // Reads up to `n` bytes at the current position; the count read (fewer only at the end of the
  // file), or -1 on an error.
  std::int64_t Read(void* out, std::size_t n);
  // Reads exactly `n` bytes; false on an error or when the file ends first.
  bool ReadExact(void* out, std::size_t n);
  // Writes all `n` bytes at the current position.
  bool Write(const void* data, std::size_t n);
  bool Seek(std::uint64_t offset);
  // Current position, or -1.
  std::int64_t Tell() const;
  // Size of the file, or -1.
  std::int64_t Size() const;
  // Cuts (or extends) the file to `size` bytes; the position is left unspecified.
  bool Truncate(std::uint64_t size);

  // Last modification time, seconds since 1970-01-01 UTC.
  bool GetModifiedTime(std::int64_t& secondsSince1970) const;
  bool SetModifiedTime(std::int64_t secondsSince1970);

  // Deletes the file at `path`; false when it cannot.
  static bool Remove(const std::string& path);

 private:
#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));  // INVALID_HANDLE_VALUE
#else
  // After an open: keeps a regular file, closes anything else; whether a file is open.
  bool CheckOpened();
  int fd_ = -1;
#endif
};

// Reads `length` bytes of a file from its current position, buffered; Remaining() is the bound.
// A read error or a file shorter than the bound reads as the end of the data (Read returns
// fewer bytes), which the archive turns into ArchiveEndOfData.
class FileSource : public ByteSource {
 public:
  FileSource(BinaryFile& file, std::uint64_t length, std::size_t bufferSize = 65536);
  std::size_t Read(void* out, std::size_t n) override;
  std::uint64_t Remaining() const override { return remaining_; }
  // Moves the file past what the buffer does not hold, without reading it.
  std::uint64_t Skip(std::uint64_t n) override;
  // Bytes handed out so far, counted from where the source started.
  std::uint64_t Consumed() const { return length_ - remaining_; }
  // True when a read of the file failed or the file ended before the bound.
  bool Failed() const { return failed_; }

 private:
  BinaryFile& file_;
  std::uint64_t length_;
  std::uint64_t remaining_;
  std::string buffer_;
  std::size_t begin_ = 0, end_ = 0;
  bool failed_ = false;
};

// Hands the `size` bytes of `file` from `offset` to `sink`, in pieces; false when the file cannot
// move there or ends before them.
bool CopyFileRange(BinaryFile& file, std::uint64_t offset, std::uint64_t size, ByteSink& sink);

// Writes to a file at its current position; a failed write throws StandardError. Put an
// ArchiveWriter in front of it for buffering.
class FileSink : public ByteSink {
 public:
  explicit FileSink(BinaryFile& file) : file_(file) {}
  void Write(const void* data, std::size_t n) override;
  std::uint64_t Written() const { return written_; }

 private:
  BinaryFile& file_;
  std::uint64_t written_ = 0;
};
