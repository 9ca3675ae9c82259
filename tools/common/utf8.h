// CP932 and UTF-8 for the developer tools, which read descriptions and write reports for a
// terminal that speaks UTF-8.
#pragma once

#include <optional>
#include <string>

namespace tools {

// UTF-8 to CP932; nothing when the text holds a character CP932 lacks or is no valid UTF-8.
std::optional<std::string> Utf8ToCp932(const std::string& utf8);

// CP932 to UTF-8; a byte that maps to no character shows as '?'.
std::string Cp932ToUtf8(const std::string& cp932);

}  // namespace tools
