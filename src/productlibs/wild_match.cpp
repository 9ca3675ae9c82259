#include "productlibs/wild_match.h"

#include <string>
#include <vector>

#include "core/text.h"

namespace {

// One character (1 or 2 bytes) of each text, lower-cased.
std::vector<std::string> Characters(std::string_view s) {
  std::vector<std::string> out;
  std::string lowered = text::ToLower(s);
  for (std::size_t i = 0; i < lowered.size();) {
    std::size_t n = text::CharLength(lowered, i);
    out.push_back(lowered.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

int lfileMatchWildEx(std::string_view path, std::string_view pattern) {
  const std::vector<std::string> s = Characters(path), p = Characters(pattern);
  // Iterative matching with one remembered star: linear in practice, no recursion.
  std::size_t si = 0, pi = 0, starP = std::string::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == "*") {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && ((p[pi] == "?" && s[si] != "\\") || p[pi] == s[si])) {
      ++si;
      ++pi;
    } else if (starP != std::string::npos && s[starS] != "\\") {
      // Let the last star take one more character, never a backslash.
      pi = starP + 1;
      si = ++starS;
    } else {
      return 1;
    }
  }
  while (pi < p.size() && p[pi] == "*") ++pi;
  return pi == p.size() ? 0 : 1;
}
