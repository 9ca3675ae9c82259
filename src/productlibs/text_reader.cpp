#include "productlibs/text_reader.h"

#include <cstdint>
#include <cstring>

#include "core/file_bytes.h"

namespace {

// Text files read this way are small lists; anything larger is not one of them.
constexpr std::size_t kMaxTextFileSize = 4 * 1024 * 1024;

bool LoadLines(const std::string& path, std::vector<std::string>& lines) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFilePrefix(path, kMaxTextFileSize + 1, bytes) || bytes.size() > kMaxTextFileSize) return false;
  std::string all(bytes.begin(), bytes.end());
  lines.clear();
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find('\n', pos);  // LF is never a trail byte of CP932
    std::string line = all.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return true;
}

}  // namespace

int lfileReadText(LfileTextHandle& handle, const std::string& path, char* buffer, std::size_t size, int line) {
  if (!buffer || size == 0 || line < 1) return 0;
  if (handle && handle->path != path) lfileReadTextEnd(handle);
  if (!handle) {
    auto file = new LfileTextFile{path, {}};
    if (!LoadLines(path, file->lines)) {
      delete file;
      return 0;
    }
    handle = file;
  }
  if (static_cast<std::size_t>(line) > handle->lines.size()) return 0;
  const std::string& text = handle->lines[line - 1];
  if (text.size() + 1 > size) return 0;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 1;
}

int lfileReadTextEnd(LfileTextHandle& handle) {
  if (!handle) return 0;
  delete handle;
  handle = nullptr;
  return 1;
}
