// BinaryFile over Win32 file handles; paths are converted from CP932 at this boundary.
#include <windows.h>

#include <utility>

#include "core/binary_file.h"
#include "win/wide.h"

namespace {

// FILETIME counts 100 ns units from 1601-01-01; 11644473600 s lie between it and 1970.
constexpr std::int64_t kEpochDifference = 11644473600LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

HANDLE AsHandle(void* h) { return static_cast<HANDLE>(h); }

}  // namespace

BinaryFile::~BinaryFile() { Close(); }

BinaryFile::BinaryFile(BinaryFile&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
  }
  return *this;
}

bool BinaryFile::Open(const std::string& path, Mode mode) {
  Close();
  const bool reading = mode == Mode::Read || mode == Mode::ReadDenyWrite;
  DWORD access = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
  if (!reading) access |= GENERIC_WRITE;
  if (mode == Mode::Read) share |= FILE_SHARE_WRITE;
  if (mode == Mode::Create) disposition = CREATE_ALWAYS;
  if (mode == Mode::CreateNew) disposition = CREATE_NEW;
  // A file opened to be read is read from start to end; a new file is never made through a link.
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (reading ? FILE_FLAG_SEQUENTIAL_SCAN : 0) |
                      (mode == Mode::CreateNew ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE h = CreateFileW(win::Wide(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  handle_ = h;
  return true;
}

bool BinaryFile::IsOpen() const { return AsHandle(handle_) != INVALID_HANDLE_VALUE; }

bool BinaryFile::Close() {
  if (!IsOpen()) return false;
  return CloseHandle(AsHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) != 0;
}

std::int64_t BinaryFile::Read(void* out, std::size_t n) {
  if (!IsOpen()) return -1;
  DWORD chunk = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n), got = 0;
  if (!ReadFile(AsHandle(handle_), out, chunk, &got, nullptr)) return -1;
  return got;
}

bool BinaryFile::Write(const void* data, std::size_t n) {
  if (!IsOpen()) return false;
  auto p = static_cast<const char*>(data);
  while (n) {
    DWORD chunk = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n), put = 0;
    if (!WriteFile(AsHandle(handle_), p, chunk, &put, nullptr) || put == 0) return false;
    p += put;
    n -= put;
  }
  return true;
}

bool BinaryFile::Seek(std::uint64_t offset) {
  if (!IsOpen() || offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(AsHandle(handle_), to, nullptr, FILE_BEGIN) != 0;
}

std::int64_t BinaryFile::Tell() const {
  if (!IsOpen()) return -1;
  LARGE_INTEGER zero{}, at;
  if (!SetFilePointerEx(AsHandle(handle_), zero, &at, FILE_CURRENT)) return -1;
  return at.QuadPart;
}

std::int64_t BinaryFile::Size() const {
  LARGE_INTEGER size;
  if (!IsOpen() || !GetFileSizeEx(AsHandle(handle_), &size)) return -1;
  return size.QuadPart;
}

bool BinaryFile::Truncate(std::uint64_t size) {
  return Seek(size) && SetEndOfFile(AsHandle(handle_)) != 0;
}

bool BinaryFile::GetModifiedTime(std::int64_t& secondsSince1970) const {
  FILETIME written;
  if (!IsOpen() || !GetFileTime(AsHandle(handle_), nullptr, nullptr, &written)) return false;
  ULARGE_INTEGER ticks;
  ticks.LowPart = written.dwLowDateTime;
  ticks.HighPart = written.dwHighDateTime;
  secondsSince1970 = static_cast<std::int64_t>(ticks.QuadPart / kTicksPerSecond) - kEpochDifference;
  return true;
}

bool BinaryFile::SetModifiedTime(std::int64_t secondsSince1970) {
  if (!IsOpen() || secondsSince1970 < -kEpochDifference) return false;
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>(secondsSince1970 + kEpochDifference) * kTicksPerSecond;
  FILETIME written;
  written.dwLowDateTime = ticks.LowPart;
  written.dwHighDateTime = ticks.HighPart;
  return SetFileTime(AsHandle(handle_), nullptr, nullptr, &written) != 0;
}

bool BinaryFile::Remove(const std::string& path) { return DeleteFileW(win::Wide(path).c_str()) != 0; }
