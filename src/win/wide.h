// Conversion between the program's CP932 texts and the UTF-16 of the W functions.
#pragma once

#include <string>
#include <string_view>

namespace win {

std::wstring Wide(std::string_view cp932);
std::string Narrow(std::wstring_view utf16);
// Whether `utf16` survives the way to CP932 and back unchanged (no character replaced).
bool RepresentableInCp932(std::wstring_view utf16);

}  // namespace win
