// Whether a relative path taken from an environment file stays inside the folder it is joined to.
#pragma once

#include <cstddef>
#include <string_view>

// False for anything that could leave its folder or name something other than a plain file:
// "." or ".." components, empty components, a rooted path, a drive ("C:x"), a colon anywhere
// (alternate streams), UNC and device prefixes, reserved device names (CON, PRN, AUX, NUL,
// COM0-9, LPT0-9, CONIN$, CONOUT$, with or without an extension, any case), a component ending
// in a dot or a space, control characters and the characters < > " | ? *. An empty path is
// refused too. Double-byte characters are taken whole, so a trail byte 0x5C is no separator.
bool IsSafeRelativePath(std::string_view path);
// A file name of its own in a folder: one component as IsSafeRelativePath takes it, so no path
// separator (\ or /), no drive or colon, and not "." or "..".
bool IsPlainFileName(std::string_view name);

// The longest path, and the longest component, that the file functions take (in characters;
// each CP932 character is one UTF-16 unit).
constexpr std::size_t kMaxPathCharacters = 259;
constexpr std::size_t kMaxComponentCharacters = 255;

// Whether `fullPath` with `suffixCharacters` more characters on its last component (a staging
// name beside it) still fits those limits.
bool FitsPathLimits(std::string_view fullPath, std::size_t suffixCharacters);

// The staging copy beside a target: ".( -_- ﾒ )" and room for a counter. A target leaves room
// for it (FitsPathLimits) or is refused.
constexpr std::size_t kStagingSuffixCharacters = 10 + 3;

// Whether `path` is a plain file name (one safe component) directly in `folder`, a full path
// that ends with a backslash. Compared without regard to case, as the file system does.
bool IsPlainNameIn(std::string_view path, std::string_view folder);
