// The conversions through the system's code page tables.
#include <windows.h>

#include "core/encoding.h"
#include "win/wide.h"

namespace text {

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const int length = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), n);
  return win::ExactCp932(wide);
}

std::string Cp932ToUtf8(std::string_view cp932) {
  const std::wstring wide = win::Wide(cp932);
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::optional<std::u16string> Cp932ToUtf16(std::string_view cp932) {
  if (cp932.empty()) return std::u16string();
  const int length = static_cast<int>(cp932.size());
  const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), length, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), length, wide.data(), n);
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace text
