// Reading a list of files ahead of their user: a thread of its own opens, sizes and reads the
// next files while the caller works on the current ones (a save compresses them), so that the
// caller never waits for the system to open and read a small file. Under Wine each open and
// close is a round trip to the server, which costs more than the bytes of a small file.
//
// The list may also come from a source that the thread asks for the next path just before it
// opens it, so that reading starts with the first file a search finds.
//
// The caller takes the files in the list's order. Small files arrive read whole; a large one
// arrives open at its start, for the caller to stream. At most kAheadBytes of small files'
// contents (and kAheadFiles files) wait at any time, so memory stays flat however many and
// however large the files are.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/binary_file.h"

class FileReadAhead {
 public:
  static constexpr std::size_t kWholeFile = 256 * 1024;  // read whole up to this size
  static constexpr std::size_t kAheadBytes = 4 << 20;
  static constexpr std::size_t kAheadFiles = 256;

  struct File {
    bool opened = false;  // false: the file could not be opened, or its size or time not read
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970
    // A small file's bytes: fewer than `size` when a read failed or the file shrank meanwhile.
    std::vector<std::uint8_t> content;
    std::optional<BinaryFile> open;  // a large file, at its start
    bool end = false;  // past the last file: no file at all
  };

  // The next path to read, or nothing after the last. Called on the reading thread only (on the
  // caller's when no thread can be had), one call at a time.
  using PathSource = std::function<std::optional<std::string>()>;

  explicit FileReadAhead(std::vector<std::string> paths);
  explicit FileReadAhead(PathSource next);
  // Stops the thread; files it opened and nobody took are closed.
  ~FileReadAhead();
  FileReadAhead(const FileReadAhead&) = delete;
  FileReadAhead& operator=(const FileReadAhead&) = delete;

  // The next file of the list (past its end an unopened one, marked `end`).
  File Next();

  // Opens `path` and reads it as the thread does, here.
  static File Read(const std::string& path);

 private:
  void Run();

  PathSource next_;
  bool ended_ = false;  // the caller has had the end
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<File> ready_;
  std::size_t readyBytes_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: started once everything it uses is there
};
