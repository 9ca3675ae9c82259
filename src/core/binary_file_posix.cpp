// BinaryFile over POSIX file descriptors (native builds: tools, tests, benchmarks).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/binary_file.h"

BinaryFile::~BinaryFile() { Close(); }

BinaryFile::BinaryFile(BinaryFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool BinaryFile::Open(const std::string& path, Mode mode) {
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: case Mode::ReadDenyWrite: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
  }
  do {
    fd_ = ::open(path.c_str(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  return CheckOpened();
}

bool BinaryFile::CreateNewIn(int folder, const std::string& name) {
  Close();
  if (name.empty() || name.find('/') != std::string::npos) return false;
  do {
    fd_ = ::openat(folder, name.c_str(), O_CLOEXEC | O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  } while (fd_ < 0 && errno == EINTR);
  return CheckOpened();
}

bool BinaryFile::CheckOpened() {
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  return true;
}

bool BinaryFile::IsOpen() const { return fd_ >= 0; }

bool BinaryFile::Close() {
  if (fd_ < 0) return false;
  int rc = ::close(std::exchange(fd_, -1));
  return rc == 0;
}

std::int64_t BinaryFile::Read(void* out, std::size_t n) {
  if (fd_ < 0) return -1;
  for (;;) {
    ssize_t got = ::read(fd_, out, n);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

bool BinaryFile::Write(const void* data, std::size_t n) {
  if (fd_ < 0) return false;
  auto p = static_cast<const char*>(data);
  while (n) {
    ssize_t put = ::write(fd_, p, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

bool BinaryFile::Seek(std::uint64_t offset) {
  if (fd_ < 0 || offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

std::int64_t BinaryFile::Tell() const {
  if (fd_ < 0) return -1;
  return ::lseek(fd_, 0, SEEK_CUR);
}

std::int64_t BinaryFile::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool BinaryFile::Truncate(std::uint64_t size) {
  return fd_ >= 0 && size <= static_cast<std::uint64_t>(INT64_MAX) && ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool BinaryFile::GetModifiedTime(std::int64_t& secondsSince1970) const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  secondsSince1970 = st.st_mtime;
  return true;
}

bool BinaryFile::SetModifiedTime(std::int64_t secondsSince1970) {
  if (fd_ < 0) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(secondsSince1970);
  times[1].tv_nsec = 0;
  return ::futimens(fd_, times) == 0;
}

bool BinaryFile::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }
