// Text helpers for code page 932 strings.
//
// Every text inside the program is a std::string of CP932 bytes. A lead byte (0x81-0x9F,
// 0xE0-0xFC) is followed by a trail byte that may be 0x5C ('\') or an ASCII letter, so every
// search, split and case operation here steps over double-byte characters whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// A byte that can follow a lead byte.
constexpr bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Length in bytes of the character starting at `pos` (1 or 2; a lead byte at the very end counts as 1).
std::size_t CharLength(std::string_view s, std::size_t pos);

// Position of the first / last single-byte character `c`, never a trail byte; npos if none.
std::size_t Find(std::string_view s, char c, std::size_t from = 0);
std::size_t FindLast(std::string_view s, char c);
// Position of the first single-byte character of `set`, or npos.
std::size_t FindAnyOf(std::string_view s, std::string_view set, std::size_t from = 0);

// ASCII letters and full-width Latin letters ("Ａ" and "ａ") changed, as the product's
// comparison in code page 932 folds them; other double-byte characters left as they are.
std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);

// -1, 0, 1: the texts compared character by character, a double-byte character worth its lead
// byte * 256 + trail byte, so that half-width kana (A1-DF) sort before every double-byte
// character, as the product's multi-byte compare orders them.
int Compare(std::string_view a, std::string_view b);

bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
// Position of `needle` in `hay` compared without regard to case, starting on character boundaries.
std::size_t FindNoCase(std::string_view hay, std::string_view needle);
// Compare after lower-casing both.
int CompareNoCase(std::string_view a, std::string_view b);

// Splits at commas: an empty text gives nothing; a trailing comma ends the list without an
// empty element; a leading comma gives an empty first element.
std::vector<std::string> SplitCommaList(std::string_view s);

// Path pieces, backslash-separated, CP932-aware.
bool EndsWithBackslash(std::string_view path);
std::string WithTrailingBackslash(std::string_view path);
// Folder part including its trailing backslash ("" when there is none).
std::string FolderOf(std::string_view path);
std::string FileNameOf(std::string_view path);
// Extension from the last dot of the file name on, dot included ("" when none).
std::string ExtensionOf(std::string_view path);
// Whether `path` is a full path, one that names the same file whatever the current folder and
// drive: a drive letter and a backslash ("C:\..."), or a share ("\\server\share\...").
// Device paths ("\\.\", "\\?\") are not.
bool IsFullPath(std::string_view path);

// Leading decimal number of a text ("6.00" -> 6.0, "abc" -> 0), as atof would read it.
double LeadingNumber(std::string_view s);
// Leading decimal digits as an integer ("00" -> 0, "12x" -> 12, "x" -> 0).
long LeadingInteger(std::string_view s);

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace text
