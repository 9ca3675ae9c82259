#include "win/wide.h"

#include <windows.h>

namespace win {

constexpr UINT kCodePage = 932;

std::wstring Wide(std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(kCodePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(kCodePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string Narrow(std::wstring_view s) {
  if (s.empty()) return {};
  // Without best fit, a character the code page lacks takes the default character, '?'.
  const int length = static_cast<int>(s.size());
  int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, s.data(), length, nullptr, 0, "?", nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, s.data(), length, out.data(), n, "?", nullptr);
  return out;
}

std::optional<std::string> ExactCp932(std::wstring_view s) {
  std::string out = Narrow(s);
  // The way back tells every replaced character, whatever the system's tables do with flags.
  if (Wide(out) != s) return std::nullopt;
  return out;
}

bool RepresentableInCp932(std::wstring_view s) { return ExactCp932(s).has_value(); }

}  // namespace win
