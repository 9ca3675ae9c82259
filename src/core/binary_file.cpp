// The parts of BinaryFile that need no system call, and the file source and sink.
#include "core/binary_file.h"

#include <algorithm>
#include <cstring>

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

void FileSink::Write(const void* data, std::size_t n) {
  if (!file_.Write(data, n)) throw StandardError(1, "FileSink");
  written_ += n;
}
