#include "core/file_name_set.h"

#include "core/text.h"

namespace {

// A double-byte character as lead byte * 256 + trail byte.
using Code = unsigned;

// The character's place among all double-byte codes, in order: each lead byte has 188 trail
// bytes (40-7E, 80-FC), so that a run of characters crosses 7F and the next lead byte evenly.
int Cell(Code c) {
  const unsigned trail = c & 0xFF;
  return static_cast<int>((c >> 8) * 188 + trail - 0x40 - (trail > 0x7F ? 1 : 0));
}
Code CodeOf(int cell) {
  const unsigned lead = static_cast<unsigned>(cell) / 188, at = static_cast<unsigned>(cell) % 188;
  return lead << 8 | (at + 0x40 + (at >= 0x3F ? 1 : 0));
}

// The codes first..last, in cell order, become the codes from `to` on.
struct Run {
  Code first, last, to;
};

Code Through(const Run* runs, std::size_t count, Code c) {
  for (std::size_t i = 0; i < count; ++i)
    if (c >= runs[i].first && c <= runs[i].last) return CodeOf(Cell(runs[i].to) + Cell(c) - Cell(runs[i].first));
  return c;
}

// Characters CP932 holds twice, each to the code the system's conversion from UTF-16 gives it:
// the mathematical signs of the NEC row 13 that JIS X 0208 has too, and the NEC-selected IBM
// extension (rows ED, EE) and the IBM extension (rows FA-FC), which repeat each other and parts
// of the NEC row 13.
constexpr Run kOneForm[] = {
    {0x8790, 0x8790, 0x81E0}, {0x8791, 0x8791, 0x81DF}, {0x8792, 0x8792, 0x81E7},  // ≒ ≡ ∫
    {0x8795, 0x8795, 0x81E3}, {0x8796, 0x8796, 0x81DB}, {0x8797, 0x8797, 0x81DA},  // √ ⊥ ∠
    {0x879A, 0x879A, 0x81E6}, {0x879B, 0x879B, 0x81BF}, {0x879C, 0x879C, 0x81BE},  // ∵ ∩ ∪
    {0xED40, 0xEEEC, 0xFA5C},                                                      // the kanji
    {0xEEEF, 0xEEF8, 0xFA40},                                                      // ⅰ-ⅹ
    {0xEEF9, 0xEEF9, 0x81CA},                                                      // ￢
    {0xEEFA, 0xEEFC, 0xFA55},                                                      // ￤ ＇ ＂
    {0xFA4A, 0xFA53, 0x8754},                                                      // Ⅰ-Ⅹ
    {0xFA54, 0xFA54, 0x81CA},                                                      // ￢
    {0xFA58, 0xFA58, 0x878A}, {0xFA59, 0xFA59, 0x8782}, {0xFA5A, 0xFA5A, 0x8784},  // ㈱ № ℡
    {0xFA5B, 0xFA5B, 0x81E6},                                                      // ∵
};

// Small letters to their capitals, of the characters in their one form.
constexpr Run kCapital[] = {
    {0x8281, 0x829A, 0x8260},  // ａ-ｚ
    {0x83BF, 0x83D6, 0x839F},  // α-ω
    {0x8470, 0x8491, 0x8440},  // а-я, ё among them (as Ё among the capitals)
    {0xFA40, 0xFA49, 0x8754},  // ⅰ-ⅹ
};

}  // namespace

std::string FileNameKey(std::string_view path) {
  std::string out(path);
  for (std::size_t i = 0; i < out.size();) {
    if (text::CharLength(out, i) == 1) {
      if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
      ++i;
      continue;
    }
    const Code c = static_cast<unsigned char>(out[i]) << 8 | static_cast<unsigned char>(out[i + 1]);
    const Code folded = Through(kCapital, std::size(kCapital), Through(kOneForm, std::size(kOneForm), c));
    out[i] = static_cast<char>(folded >> 8);
    out[i + 1] = static_cast<char>(folded & 0xFF);
    i += 2;
  }
  return out;
}
