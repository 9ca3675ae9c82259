// Wildcard matching of paths for the support library.
#pragma once

#include <string_view>

// 0 when `path` matches `pattern`, non-zero otherwise. '*' stands for any run of characters and
// '?' for exactly one; neither crosses a backslash, so a pattern matches within one folder level
// as a file search would. Letters compare without regard to case; double-byte characters are
// taken whole.
int lfileMatchWildEx(std::string_view path, std::string_view pattern);
