#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/binary_file.h"
#include "core/encoding.h"
#include "output_files.h"

namespace outfiles {

char Separator() { return '/'; }

namespace {

Kind KindOfStat(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

bool IsSingleName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A descriptor closed with its owner.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(Descriptor&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Descriptor& operator=(Descriptor&& o) noexcept {
    if (this != &o) {
      Reset(o.fd_);
      o.fd_ = -1;
    }
    return *this;
  }
  int Get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

int OpenFolderAt(int at, const char* name, int extra) {
  int fd;
  do {
    fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

bool CreateFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithoutTrailingSeparator(std::string path) {
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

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

struct Folder::State {
  Descriptor fd;
};

Folder::Folder() = default;
Folder::~Folder() = default;

bool Folder::Open(const std::string& base, const std::string& relative, std::string& why) {
  state_.reset();
  Descriptor current(OpenFolderAt(AT_FDCWD, base.c_str(), 0));
  if (current.Get() < 0) {
    why = "the folder \"" + base + "\" cannot be opened";
    return false;
  }
  std::string reached = base;
  std::size_t pos = 0;
  while (pos < relative.size()) {
    std::size_t end = relative.find('/', pos);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(pos, end - pos);
    pos = end + 1;
    if (name.empty()) continue;
    reached += "/" + name;
    if (!IsSingleName(name)) {
      why = "\"" + reached + "\" is no plain folder name";
      return false;
    }
    int next = OpenFolderAt(current.Get(), name.c_str(), O_NOFOLLOW);
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(current.Get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
        why = "the folder \"" + reached + "\" cannot be made";
        return false;
      }
      next = OpenFolderAt(current.Get(), name.c_str(), O_NOFOLLOW);
    }
    if (next < 0) {
      struct stat st;
      if (::fstatat(current.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        why = "\"" + reached + "\" is a link, which is never followed";
      else if (::fstatat(current.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
        why = "\"" + reached + "\" is no folder";
      else
        why = "the folder \"" + reached + "\" cannot be opened";
      return false;
    }
    current.Reset(next);
  }
  state_ = std::make_unique<State>();
  state_->fd = std::move(current);
  return true;
}

Kind Folder::KindOf(const std::string& name) const {
  if (!state_ || !IsSingleName(name)) return Kind::Other;
  struct stat st;
  if (::fstatat(state_->fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Kind::Missing : Kind::Other;
  return KindOfStat(st);
}

bool Folder::CreateNew(const std::string& name, BinaryFile& file) const {
  return state_ && IsSingleName(name) && file.CreateNewIn(state_->fd.Get(), name);
}

bool Folder::Remove(const std::string& name) const {
  return state_ && IsSingleName(name) && ::unlinkat(state_->fd.Get(), name.c_str(), 0) == 0;
}

bool Folder::Move(const std::string& from, const std::string& to, bool replace) const {
  if (!state_ || !IsSingleName(from) || !IsSingleName(to)) return false;
  const int fd = state_->fd.Get();
  // A rename acts on the names themselves: a link at `to` is replaced, never followed.
  if (replace) return ::renameat(fd, from.c_str(), fd, to.c_str()) == 0;
  // Without replacing: the system's own no-replace rename, else a hard link, which fails when
  // the name is taken, whatever is there.
#ifdef RENAME_NOREPLACE
  if (::renameat2(fd, from.c_str(), fd, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
  if (::linkat(fd, from.c_str(), fd, to.c_str(), 0) == 0) {
    ::unlinkat(fd, from.c_str(), 0);
    return true;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
  // A file system without hard links (a shared folder, say): renamed when the name is still
  // free. A file put there in between would be replaced, but never anything through a link.
  struct stat st;
  if (::fstatat(fd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return false;
  return ::renameat(fd, from.c_str(), fd, to.c_str()) == 0;
}

}  // namespace outfiles
