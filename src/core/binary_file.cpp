// The parts of BinaryFile that need no system call, and the file source and sink.
#include "core/binary_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/errors.h"

bool BinaryFile::ReadExact(void* out, std::size_t n) {
  auto p = static_cast<std::uint8_t*>(out);
  while (n) {
    std::int64_t got = Read(p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

FileSource::FileSource(BinaryFile& file, std::uint64_t length, std::size_t bufferSize)
    : file_(file), length_(length), remaining_(length), buffer_(bufferSize ? bufferSize : 1, '\0') {}

std::size_t FileSource::Read(void* out, std::size_t n) {
  auto p = static_cast<std::uint8_t*>(out);
  n = static_cast<std::size_t>(std::min<std::uint64_t>(n, remaining_));
  std::size_t done = 0;
  while (done < n) {
    if (begin_ == end_) {
      // Never read ahead past the bound: the caller may go on reading the file from there.
      std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), remaining_));
      if (n - done >= buffer_.size()) {
        // Large reads go straight to the caller's memory.
        std::int64_t got = file_.Read(p + done, n - done);
        if (got <= 0) { failed_ = true; break; }
        done += static_cast<std::size_t>(got);
        remaining_ -= static_cast<std::uint64_t>(got);
        continue;
      }
      std::int64_t got = file_.Read(buffer_.data(), want);
      if (got <= 0) { failed_ = true; break; }
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    std::size_t take = std::min(n - done, end_ - begin_);
    std::memcpy(p + done, buffer_.data() + begin_, take);
    begin_ += take;
    done += take;
    remaining_ -= take;
  }
  return done;
}

std::uint64_t FileSource::Skip(std::uint64_t n) {
  n = std::min(n, remaining_);
  const std::uint64_t buffered = std::min<std::uint64_t>(n, end_ - begin_);
  begin_ += static_cast<std::size_t>(buffered);
  remaining_ -= buffered;
  const std::uint64_t rest = n - buffered;
  if (rest == 0) return n;
  // The file must hold the bytes passed over, as a read of them would find.
  const std::int64_t at = file_.Tell(), size = file_.Size();
  if (at < 0 || size < at || static_cast<std::uint64_t>(size - at) < rest ||
      !file_.Seek(static_cast<std::uint64_t>(at) + rest)) {
    failed_ = true;
    return buffered;
  }
  remaining_ -= rest;
  return n;
}

bool CopyFileRange(BinaryFile& file, std::uint64_t offset, std::uint64_t size, ByteSink& sink) {
  if (!file.Seek(offset)) return false;
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(size, 65536)));
  while (size) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, chunk.size()));
    if (!file.ReadExact(chunk.data(), n)) return false;
    sink.Write(chunk.data(), n);
    size -= n;
  }
  return true;
}

void FileSink::Write(const void* data, std::size_t n) {
  if (!file_.Write(data, n)) throw StandardError(1, "FileSink");
  written_ += n;
}
