#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/encoding.h"
#include "output_files.h"

namespace outfiles {

char Separator() { return '/'; }

Kind KindOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return Kind::Missing;
  return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
}

bool CreateFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return KindOf(path) == Kind::Folder;
}

bool MoveReplacing(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.string();
}

std::string SystemRelativePath(const std::string& storedCp932) {
  // Once in UTF-8 no byte of a double-byte character is a backslash any more: the ones left
  // are the separators.
  std::string out = text::Cp932ToUtf8(storedCp932);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace outfiles
