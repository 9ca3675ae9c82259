#include "productlibs/wild_match.h"

#include "core/text.h"

namespace {

// Matches texts that are both lower-case already, walking them character by character (1 or 2
// bytes) in place, so nothing is allocated per character. At a character's start, '*', '?' and
// '\\' can only be those characters themselves: no lead byte has their values.
bool MatchLowered(std::string_view s, std::string_view p) {
  auto same = [&](std::size_t si, std::size_t pi) {
    const std::size_t n = text::CharLength(s, si);
    return n == text::CharLength(p, pi) && s.compare(si, n, p.substr(pi, n)) == 0;
  };
  // Iterative matching with one remembered star: linear in practice, no recursion.
  std::size_t si = 0, pi = 0, starP = std::string_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && ((p[pi] == '?' && s[si] != '\\') || same(si, pi))) {
      si += text::CharLength(s, si);
      pi += text::CharLength(p, pi);
    } else if (starP != std::string_view::npos && s[starS] != '\\') {
      // Let the last star take one more character, never a backslash.
      pi = starP + 1;
      starS += text::CharLength(s, starS);
      si = starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// Where the file name of a lower-cased path or pattern begins (after its last backslash).
std::size_t NameStart(std::string_view s) {
  const std::size_t slash = text::FindLast(s, '\\');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

int lfileMatchWildEx(std::string_view path, std::string_view pattern) {
  return MatchLowered(text::ToLower(path), text::ToLower(pattern)) ? 0 : 1;
}

WildPatternSet::WildPatternSet(const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns) {
    std::string lower = text::ToLower(pattern);
    const std::size_t name = NameStart(lower);
    // Wildcards never cross a backslash, so a folder without any must be named as it stands.
    // (No trail byte has the value of '*' or '?'.)
    if (lower.find_first_of("*?") < name) {
      others_.push_back(std::move(lower));
      continue;
    }
    byFolder_[lower.substr(0, name)].push_back(lower.substr(name));
  }
}

bool WildPatternSet::Matches(std::string_view path) const {
  const std::string lower = text::ToLower(path);
  const std::size_t name = NameStart(lower);
  if (!byFolder_.empty()) {
    const auto found = byFolder_.find(lower.substr(0, name));
    if (found != byFolder_.end())
      for (const std::string& pattern : found->second)
        if (MatchLowered(std::string_view(lower).substr(name), pattern)) return true;
  }
  for (const std::string& pattern : others_)
    if (MatchLowered(lower, pattern)) return true;
  return false;
}
