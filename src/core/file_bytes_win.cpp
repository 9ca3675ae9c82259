// Whole-file and prefix reads by CP932 path on Windows.
#include "core/file_bytes.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

win::FileHandle OpenForReading(const std::string& path) {
  return win::FileHandle(CreateFileW(win::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool ReadUpTo(HANDLE h, std::size_t n, std::vector<std::uint8_t>& out) {
  out.resize(n);
  std::size_t got = 0;
  while (got < n) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - got, 1 << 20)), read = 0;
    if (!ReadFile(h, out.data() + got, chunk, &read, nullptr)) return false;
    if (read == 0) break;
    got += read;
  }
  out.resize(got);
  return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
  win::FileHandle file = OpenForReading(path);
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.Get(), &size)) return false;
  return ReadUpTo(file.Get(), static_cast<std::size_t>(size.QuadPart), out);
}

bool ReadFilePrefix(const std::string& path, std::size_t n, std::vector<std::uint8_t>& out) {
  win::FileHandle file = OpenForReading(path);
  return file && ReadUpTo(file.Get(), n, out);
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& data) {
  win::FileHandle file(CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::size_t done = 0;
  while (done < data.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1 << 20)), written = 0;
    if (!WriteFile(file.Get(), data.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}
