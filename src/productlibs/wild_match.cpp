#include "productlibs/wild_match.h"

#include <string>

#include "core/text.h"

int lfileMatchWildEx(std::string_view path, std::string_view pattern) {
  // Both texts lower-cased once, then walked character by character (1 or 2 bytes) in place: a
  // set matches every file against every selected pattern, so nothing is allocated per
  // character. At a character's start, '*', '?' and '\\' can only be those characters
  // themselves: no lead byte has their values.
  const std::string s = text::ToLower(path), p = text::ToLower(pattern);
  auto same = [&](std::size_t si, std::size_t pi) {
    const std::size_t n = text::CharLength(s, si);
    return n == text::CharLength(p, pi) && s.compare(si, n, p, pi, n) == 0;
  };
  // Iterative matching with one remembered star: linear in practice, no recursion.
  std::size_t si = 0, pi = 0, starP = std::string::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && ((p[pi] == '?' && s[si] != '\\') || same(si, pi))) {
      si += text::CharLength(s, si);
      pi += text::CharLength(p, pi);
    } else if (starP != std::string::npos && s[starS] != '\\') {
      // Let the last star take one more character, never a backslash.
      pi = starP + 1;
      starS += text::CharLength(s, starS);
      si = starS;
    } else {
      return 1;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size() ? 0 : 1;
}
