#include "core/encoding.h"

#include "core/text.h"

namespace text {

bool IsCp932(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
    if (!IsLeadByte(c) || i + 1 == s.size()) return false;
    const unsigned char trail = static_cast<unsigned char>(s[++i]);
    if (!IsTrailByte(trail)) return false;
  }
  return true;
}

bool LooksLikeUtf8(std::string_view s) {
  bool wide = false;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t least;  // the smallest code point of that length: shorter forms are invalid
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 2, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4, least = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i < n) return false;
    char32_t code = c & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    wide = wide || n >= 3;
    i += n;
  }
  return wide;
}

}  // namespace text
