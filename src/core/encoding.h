// CP932 and Unicode: conversions at the edges where texts arrive in another encoding (a table
// saved as UTF-8, a report for a UTF-8 terminal, a .reg file in UTF-16), and checks of which
// encoding a text of unknown origin is in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace text {

// UTF-8 to CP932; none when the text is no valid UTF-8 or holds a character CP932 cannot hold.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// CP932 to UTF-8; a byte that maps to no character shows as '?'.
std::string Cp932ToUtf8(std::string_view cp932);

// CP932 to UTF-16 code units; none when a byte sequence is no CP932 character.
std::optional<std::u16string> Cp932ToUtf16(std::string_view cp932);

// Whether every character is CP932 by its byte ranges: single bytes 00-7F and A1-DF, a lead
// byte 81-9F or E0-FC followed by a trail byte 40-7E or 80-FC.
bool IsCp932(std::string_view s);

// Whether the text is valid UTF-8 that holds a character of three or four bytes (every Japanese
// letter is one). CP932 text practically never is: its double-byte characters are no valid
// UTF-8 sequences, and half-width kana pair up to two-byte sequences at most. Japanese text
// saved as UTF-8, on the other hand, very often passes IsCp932 as meaningless characters.
bool LooksLikeUtf8(std::string_view s);

}  // namespace text
