// The folders and files that mntcheck extract makes, by path in the system's own form: CP932 with
// backslashes on Windows (the program's texts as they are), the bytes as given (UTF-8) with
// slashes natively.
#pragma once

#include <string>

namespace outfiles {

// The system's path separator.
char Separator();

enum class Kind { Missing, File, Folder };
Kind KindOf(const std::string& path);

// Creates the folder and every missing level above it; true when it exists afterwards.
bool CreateFolders(const std::string& path);

// Renames `from` to `to`, replacing a file there.
bool MoveReplacing(const std::string& from, const std::string& to);

// The full form of a path (the current folder before a relative one); as it is when that fails.
std::string Absolute(const std::string& path);

// A stored relative path (CP932 with backslashes, passed as safe) in the system's form.
std::string SystemRelativePath(const std::string& storedCp932);

}  // namespace outfiles
