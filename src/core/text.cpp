#include "core/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace text {

std::size_t CharLength(std::string_view s, std::size_t pos) {
  return (IsLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size()) ? 2 : 1;
}

std::size_t Find(std::string_view s, char c, std::size_t from) {
  for (std::size_t i = from; i < s.size(); i += CharLength(s, i))
    if (s[i] == c) return i;
  return std::string_view::npos;
}

std::size_t FindLast(std::string_view s, char c) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
    if (s[i] == c) found = i;
  return found;
}

std::size_t FindAnyOf(std::string_view s, std::string_view set, std::size_t from) {
  for (std::size_t i = from; i < s.size(); i += CharLength(s, i))
    if (set.find(s[i]) != std::string_view::npos) return i;
  return std::string_view::npos;
}

namespace {
// Full-width Latin letters: "Ａ"-"Ｚ" are 82 60-82 79, "ａ"-"ｚ" are 82 81-82 9A.
constexpr unsigned char kWideLatinLead = 0x82, kWideUpperA = 0x60, kWideUpperZ = 0x79, kWideLowerA = 0x81;

template <typename Single, typename Double>
std::string MapCharacters(std::string_view s, Single single, Double trail) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = CharLength(out, i);
    if (n == 1) out[i] = single(out[i]);
    else if (static_cast<unsigned char>(out[i]) == kWideLatinLead) out[i + 1] = trail(static_cast<unsigned char>(out[i + 1]));
    i += n;
  }
  return out;
}
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerWideTrail(unsigned char t) {
  return static_cast<char>(t >= kWideUpperA && t <= kWideUpperZ ? t - kWideUpperA + kWideLowerA : t);
}
char UpperWideTrail(unsigned char t) {
  return static_cast<char>(t >= kWideLowerA && t <= kWideLowerA + (kWideUpperZ - kWideUpperA) ? t - kWideLowerA + kWideUpperA
                                                                                              : t);
}
}  // namespace

std::string ToLower(std::string_view s) { return MapCharacters(s, LowerAscii, LowerWideTrail); }
std::string ToUpper(std::string_view s) { return MapCharacters(s, UpperAscii, UpperWideTrail); }

int Compare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::size_t n = CharLength(a, i), m = CharLength(b, j);
    // A character's value: its byte, or lead byte * 256 + trail byte.
    const unsigned x = n == 2 ? static_cast<unsigned char>(a[i]) * 256u + static_cast<unsigned char>(a[i + 1])
                              : static_cast<unsigned char>(a[i]);
    const unsigned y = m == 2 ? static_cast<unsigned char>(b[j]) * 256u + static_cast<unsigned char>(b[j + 1])
                              : static_cast<unsigned char>(b[j]);
    if (x != y) return x < y ? -1 : 1;
    i += n;
    j += m;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && ToLower(a) == ToLower(b); }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  // The cut must fall on a character boundary of `s`.
  std::size_t i = 0;
  while (i < prefix.size()) i += CharLength(s, i);
  return i == prefix.size() && ToLower(s.substr(0, prefix.size())) == ToLower(prefix);
}

std::size_t FindNoCase(std::string_view hay, std::string_view needle) {
  std::string h = ToLower(hay), n = ToLower(needle);
  for (std::size_t i = 0; i + n.size() <= h.size(); i += CharLength(h, i))
    if (h.compare(i, n.size(), n) == 0) return i;
  return std::string_view::npos;
}

int CompareNoCase(std::string_view a, std::string_view b) { return Compare(ToLower(a), ToLower(b)); }

std::vector<std::string> SplitCommaList(std::string_view s) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t comma = Find(s, ',', pos);
    if (comma == std::string_view::npos) {
      out.emplace_back(s.substr(pos));
      break;
    }
    out.emplace_back(s.substr(pos, comma - pos));
    pos = comma + 1;
  }
  return out;
}

bool EndsWithBackslash(std::string_view path) {
  std::size_t last = FindLast(path, '\\');
  return last != std::string_view::npos && last + 1 == path.size();
}

std::string WithTrailingBackslash(std::string_view path) {
  std::string out(path);
  if (!EndsWithBackslash(out)) out += '\\';
  return out;
}

std::string FolderOf(std::string_view path) {
  std::size_t last = FindLast(path, '\\');
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string FileNameOf(std::string_view path) {
  std::size_t last = FindLast(path, '\\');
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string ExtensionOf(std::string_view path) {
  std::string name = FileNameOf(path);
  std::size_t dot = FindLast(name, '.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool IsFullPath(std::string_view path) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  if (path.size() < 3 || path[0] != '\\' || path[1] != '\\') return false;
  // A share: "\\server\share\..." with a server name that is not a device prefix.
  const std::size_t serverEnd = text::Find(path, '\\', 2);
  if (serverEnd == std::string_view::npos || serverEnd == 2) return false;
  const std::string_view server = path.substr(2, serverEnd - 2);
  if (server == "." || server == "?") return false;
  const std::size_t shareEnd = text::Find(path, '\\', serverEnd + 1);
  return shareEnd != serverEnd + 1 && serverEnd + 1 < path.size();
}

double LeadingNumber(std::string_view s) {
  std::string copy(s);
  return std::strtod(copy.c_str(), nullptr);
}

long LeadingInteger(std::string_view s) {
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    if (v < 100000000) v = v * 10 + (c - '0');
  }
  return v;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

}  // namespace text
