// Conversion between the program's CP932 texts and the UTF-16 of the W functions.
//
// Text that comes from the system (a folder, the user's name, a path given or typed, a name a
// search finds) is turned into CP932 by ExactCp932 alone when it is to name anything: a
// character CP932 lacks is never replaced by a look-alike ("ë" by "e", "¥" by "\", which would
// name another file or folder), the text is refused instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win {

std::wstring Wide(std::string_view cp932);
// The CP932 text of `utf16` when each of its characters has a CP932 form of its own, proved by
// converting it back; nothing otherwise.
std::optional<std::string> ExactCp932(std::wstring_view utf16);
// For a text that is only shown, logged or compared (a caption, a message, a resource string,
// or a name that ExactCp932 refused, to say which): every character CP932 lacks becomes '?',
// which no file or folder name can hold. Never a best fit.
std::string Narrow(std::wstring_view utf16);
// Whether ExactCp932 takes `utf16`.
bool RepresentableInCp932(std::wstring_view utf16);

}  // namespace win
