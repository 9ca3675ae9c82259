// Line-numbered text reading of the support library. A reading handle starts empty, is opened by
// the first lfileReadText and kept across calls, so that several lines of one file are read
// without opening it again; lfileReadTextEnd closes it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct LfileTextFile {
  std::string path;
  std::vector<std::string> lines;  // without their line breaks
};
using LfileTextHandle = LfileTextFile*;

// Reads line `line` (counted from 1) of the file into `buffer` as a zero-terminated text, without
// its line break (LF or CR LF). Non-zero on success; zero when the file cannot be read, the line
// does not exist, or the line with its terminator does not fit into `size` bytes (a line is never
// cut short). A handle opened for another path is reopened for this one.
int lfileReadText(LfileTextHandle& handle, const std::string& path, char* buffer, std::size_t size, int line);
// Closes the handle and empties it; non-zero on success (zero when there was none).
int lfileReadTextEnd(LfileTextHandle& handle);
