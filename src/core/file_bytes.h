// Whole-file reads and writes by CP932 path, for the portable readers and their tests.
// On Windows the path is converted to UTF-16 at the boundary; natively it is used as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out);
// Reads the whole file, telling a file that does not exist (nor its folder) from one that cannot
// be read.
enum class FileRead { Read, Missing, Failed };
FileRead ReadExistingFileBytes(const std::string& path, std::vector<std::uint8_t>& out);
// Reads at most `n` bytes from the start of the file; false when it cannot be opened or read.
bool ReadFilePrefix(const std::string& path, std::size_t n, std::vector<std::uint8_t>& out);
// Replaces the file's content by `data`, creating the file when missing; false when it cannot be
// opened for writing or the write fails.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& data);
