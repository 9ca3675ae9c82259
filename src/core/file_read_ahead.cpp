#include "core/file_read_ahead.h"

#include <system_error>
#include <utility>

namespace {

// What a waiting file counts against the bound: its bytes, or for a large file left open the
// size of a small one, so that only a few handles wait at any time.
std::size_t Weight(const FileReadAhead::File& file) {
  return file.open ? FileReadAhead::kWholeFile : file.content.size();
}

}  // namespace

FileReadAhead::FileReadAhead(std::vector<std::string> paths)
    : FileReadAhead([paths = std::move(paths), at = std::size_t{0}]() mutable -> std::optional<std::string> {
        if (at == paths.size()) return std::nullopt;
        return std::move(paths[at++]);
      }) {}

FileReadAhead::FileReadAhead(PathSource next) : next_(std::move(next)) {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: Next() reads each file itself.
  }
}

FileReadAhead::~FileReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

FileReadAhead::File FileReadAhead::Read(const std::string& path) {
  File f;
  BinaryFile file;
  std::int64_t size = -1;
  if (!file.Open(path, BinaryFile::Mode::Read) || (size = file.Size()) < 0 || !file.GetModifiedTime(f.modified)) return f;
  f.opened = true;
  f.size = static_cast<std::uint64_t>(size);
  if (f.size > kWholeFile) {
    f.open = std::move(file);
    return f;
  }
  f.content.resize(static_cast<std::size_t>(f.size));
  std::size_t got = 0;
  while (got < f.content.size()) {
    const std::int64_t n = file.Read(f.content.data() + got, f.content.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  f.content.resize(got);
  return f;
}

void FileReadAhead::Run() {
  for (;;) {
    {
      // Room for one more: a file that alone exceeds the bound still goes when nothing waits.
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        return stopping_ || ready_.empty() || (ready_.size() < kAheadFiles && readyBytes_ < kAheadBytes);
      });
      if (stopping_) return;
    }
    const std::optional<std::string> path = next_();
    File file;
    if (path) file = Read(*path);
    else file.end = true;
    {
      std::lock_guard lock(mutex_);
      readyBytes_ += Weight(file);
      ready_.push_back(std::move(file));
    }
    changed_.notify_all();
    if (!path) return;
  }
}

FileReadAhead::File FileReadAhead::Next() {
  File file;
  file.end = true;
  if (ended_) return file;
  if (!thread_.joinable()) {
    const std::optional<std::string> path = next_();
    if (path) return Read(*path);
  } else {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !ready_.empty(); });
      file = std::move(ready_.front());
      ready_.pop_front();
      readyBytes_ -= Weight(file);
    }
    changed_.notify_all();
    if (!file.end) return file;
  }
  ended_ = true;
  return file;
}
