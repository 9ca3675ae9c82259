#include "operations/staging/safe_relative_path.h"

#include <string>

#include "core/text.h"

namespace {

bool IsReservedDeviceName(std::string_view component) {
  // The name counts up to its first dot: "nul.txt" is the device too.
  const std::size_t dot = text::Find(component, '.');
  std::string stem = text::ToUpper(component.substr(0, dot));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (stem == name) return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '0' &&
         stem[3] <= '9';
}

bool IsSafeComponent(std::string_view component) {
  if (component.empty() || component == "." || component == "..") return false;
  for (std::size_t i = 0; i < component.size();) {
    const std::size_t n = text::CharLength(component, i);
    if (n == 1) {
      const unsigned char c = static_cast<unsigned char>(component[i]);
      if (c < 0x20 || c == 0x7F || std::string_view("<>\"|?*:/").find(static_cast<char>(c)) != std::string_view::npos)
        return false;
      if (text::IsLeadByte(c)) return false;  // a lead byte cut off from its trail byte
    }
    i += n;
  }
  const char last = component.back();
  // The last byte of a double-byte character may be 0x20 or 0x2E only as a trail byte.
  const std::size_t lastStart = [&] {
    std::size_t start = 0;
    for (std::size_t i = 0; i < component.size(); i += text::CharLength(component, i)) start = i;
    return start;
  }();
  if (lastStart + 1 == component.size() && (last == '.' || last == ' ')) return false;
  return !IsReservedDeviceName(component);
}

}  // namespace

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = text::Find(path, '\\', start);
    const std::string_view component = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (!IsSafeComponent(component)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool IsPlainFileName(std::string_view name) {
  return text::Find(name, '\\') == std::string_view::npos && IsSafeRelativePath(name);
}

bool FitsPathLimits(std::string_view fullPath, std::size_t suffixCharacters) {
  std::size_t total = 0, component = 0;
  for (std::size_t i = 0; i < fullPath.size(); i += text::CharLength(fullPath, i)) {
    ++total;
    if (fullPath[i] == '\\') {
      component = 0;
    } else if (++component > kMaxComponentCharacters) {
      return false;
    }
  }
  return total + suffixCharacters <= kMaxPathCharacters && component + suffixCharacters <= kMaxComponentCharacters;
}


bool IsPlainNameIn(std::string_view path, std::string_view folder) {
  if (!text::IsFullPath(folder) || !text::EndsWithBackslash(folder) || path.size() <= folder.size()) return false;
  if (!text::EqualNoCase(path.substr(0, folder.size()), folder)) return false;
  return IsPlainFileName(path.substr(folder.size()));
}
