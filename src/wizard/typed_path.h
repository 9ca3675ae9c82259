// A path typed into a page or chosen in its file dialog, used only when CP932 holds it exactly:
// a look-alike ("e" for "é", "\" for "¥") would name another file or folder.
#pragma once

#include <optional>
#include <string>

namespace wizard {

// The path in CP932, or nothing after a message that names it; the page then stays open.
std::optional<std::string> ExactTypedPath(const std::wstring& path);

}  // namespace wizard
