// The folders and files that mntcheck extract makes, by path in the system's own form: CP932 with
// backslashes on Windows (the program's texts as they are), the bytes as given (UTF-8) with
// slashes natively.
//
// DIR is often a shared folder and the environment file comes from someone else, so below DIR
// nothing is followed: a folder that is a symbolic link, a junction or another reparse point is
// refused, files are made new (never through a link), and only a regular file is ever replaced.
#pragma once

#include <memory>
#include <string>

class BinaryFile;

namespace outfiles {

// The system's path separator.
char Separator();

// Other: a link, a device or the like, which is never written through nor replaced.
enum class Kind { Missing, File, Folder, Other };

// Creates the folder and every missing level above it; true when it exists afterwards. Used for
// DIR itself, which is taken as the user gives it.
bool CreateFolders(const std::string& path);

// The path without its trailing separator, when it ends with one. On Windows the last character is
// looked at whole: "ソ" ends with the byte of a backslash and is no separator.
std::string WithoutTrailingSeparator(std::string path);

// The full form of a path (the current folder before a relative one); as it is when that fails.
std::string Absolute(const std::string& path);

// A stored relative path (CP932 with backslashes, passed as safe) in the system's form.
std::string SystemRelativePath(const std::string& storedCp932);

// A folder below DIR reached level by level without following a link, and held open so that none
// of its levels can be exchanged for a link while files are written into it. Names given to its
// functions are single names in the system's form; one holding a separator is refused.
class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Opens `base` (DIR, followed as given), then each level of `relative` (the system's form,
  // empty for DIR itself) below it, making the missing ones. False with `why` when a level is a
  // link or no folder, or cannot be opened or made.
  bool Open(const std::string& base, const std::string& relative, std::string& why);

  Kind KindOf(const std::string& name) const;
  // Creates `name` as a new file, never through a link; false when anything has that name.
  bool CreateNew(const std::string& name, BinaryFile& file) const;
  // Removes the file `name` (a link itself, never what it points at).
  bool Remove(const std::string& name) const;
  // Renames `from` to `to`. With `replace` whatever name `to` is goes (the entry itself: a link
  // is replaced, never followed); without it the rename fails when `to` is there.
  bool Move(const std::string& from, const std::string& to, bool replace) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace outfiles
