#include "wizard/phrase_breaks.h"

#include "core/text.h"

namespace wizard {

namespace {

enum class Kind { Space, Hiragana, Opening, Closing, NoLineStart, Latin, Other, Newline };

unsigned Code(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (text::IsLeadByte(lead) && at + 1 < text.size())
    return lead << 8 | static_cast<unsigned char>(text[at + 1]);
  return lead;
}

std::size_t CharLength(std::string_view text, std::size_t at) {
  return text::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

Kind KindOf(unsigned c) {
  switch (c) {
    case '\n': return Kind::Newline;
    case ' ': case 0x8140: return Kind::Space;                                    // and the full-width space
    case '(': case 0x8169: case 0x8175: case 0x8177: case 0x816D: case 0x8179:     // （「『［【
      return Kind::Opening;
    case ')': case 0x816A: case 0x8176: case 0x8178: case 0x816E: case 0x817A:     // ）」』］】
    case 0x8141: case 0x8142: case 0x8143: case 0x8144: case 0x8146:               // 、。，．：
    case ',': case '.': case ':': case '!': case '?': case 0x8148: case 0x8149:    // ？！
      return Kind::Closing;
    case 0x815B: case 0x8145:                                                       // ー・
    case 0x829F: case 0x82A1: case 0x82A3: case 0x82A5: case 0x82A7:               // ぁぃぅぇぉ
    case 0x82C1: case 0x82E1: case 0x82E3: case 0x82E5:                             // っゃゅょ
    case 0x8340: case 0x8342: case 0x8344: case 0x8346: case 0x8348:               // ァィゥェォ
    case 0x8362: case 0x8383: case 0x8385: case 0x8387:                             // ッャュョ
    case 0xA7: case 0xA8: case 0xA9: case 0xAA: case 0xAB: case 0xAC: case 0xAD:   // ｧｨｩｪｫｬｭ
    case 0xAE: case 0xAF: case 0xB0:                                                // ｮｯｰ
      return Kind::NoLineStart;
    default: break;
  }
  if (c >= 0x829F && c <= 0x82F1) return Kind::Hiragana;
  if (c < 0x80) return Kind::Latin;
  return Kind::Other;  // kanji, katakana, full-width letters and the rest
}

// The kind of a character as the end of a phrase: a small kana or ー belongs to the word it
// closes, hiragana or not.
Kind KindBefore(unsigned c) {
  const Kind kind = KindOf(c);
  if (kind != Kind::NoLineStart) return kind;
  return c >= 0x829F && c <= 0x82F1 ? Kind::Hiragana : Kind::Other;
}

// The start of the character before the one at `at`.
std::size_t Previous(std::string_view text, std::size_t at) {
  std::size_t start = 0;
  while (start + CharLength(text, start) < at) start += CharLength(text, start);
  return start;
}

bool IsParticle(unsigned c) {
  switch (c) {
    case 0x82F0: case 0x82C9: case 0x82AA: case 0x82CD: case 0x82CC:  // を に が は の
    case 0x82C5: case 0x82C6: case 0x82E0: case 0x82D6: case 0x82E2:  // で と も へ や
    case 0x82A9:                                                       // か
      return true;
    default:
      return false;
  }
}

// Whether the hiragana at `at` is a lone one between kanji that is no particle: the kana inside
// a compound verb (取り消す, 書き込む), not the end of a phrase.
bool InsideCompound(std::string_view text, std::size_t at) {
  if (at == 0 || IsParticle(Code(text, at))) return false;
  return KindOf(Code(text, Previous(text, at))) == Kind::Other;
}

}  // namespace

bool IsPhraseBoundary(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size()) return false;
  const std::size_t before = Previous(text, at);
  const Kind a = KindBefore(Code(text, before)), b = KindOf(Code(text, at));
  if (a == Kind::Newline || b == Kind::Newline) return true;
  if (b == Kind::Closing || b == Kind::NoLineStart || b == Kind::Space) return false;
  if (a == Kind::Space) return true;
  if (a == Kind::Opening) return false;
  if (b == Kind::Opening) return true;
  if (a == Kind::Closing) {
    const unsigned c = Code(text, before);
    if (c < 0x80) return b != Kind::Latin;  // 6.00, a.dat: one word
    // 「完了」を: a particle after a closing bracket stays with it; after 、 and 。 anything may follow.
    const bool bracket = c == 0x816A || c == 0x8176 || c == 0x8178 || c == 0x816E || c == 0x817A;
    return !(bracket && b == Kind::Hiragana);
  }
  if (a == Kind::Hiragana) return (b == Kind::Other || b == Kind::Latin) && !InsideCompound(text, before);
  return false;
}

std::vector<std::string> BreakAtPhrases(std::string_view text, int width,
                                        const std::function<int(std::string_view)>& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::string_view paragraph =
        text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    // Greedy: each line takes as many phrases as fit.
    std::size_t lineStart = 0;
    while (true) {
      std::size_t lastFit = std::string_view::npos;  // the last boundary whose line fits
      std::size_t at = lineStart;
      bool rest = false;
      while (at < paragraph.size()) {
        at += CharLength(paragraph, at);
        if (at < paragraph.size() && !IsPhraseBoundary(paragraph, at)) continue;
        std::string_view line = paragraph.substr(lineStart, at - lineStart);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (measure(line) > width) break;
        lastFit = at;
        if (at == paragraph.size()) rest = true;
      }
      if (rest || lineStart >= paragraph.size()) {
        std::string_view line = paragraph.substr(lineStart);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.emplace_back(line);
        break;
      }
      std::size_t end = lastFit;
      if (end == std::string_view::npos) {
        // Not even the first phrase fits: as many characters as do, at least one.
        end = lineStart + CharLength(paragraph, lineStart);
        for (std::size_t next = end; next < paragraph.size();) {
          next += CharLength(paragraph, next);
          if (measure(paragraph.substr(lineStart, next - lineStart)) > width) break;
          end = next;
        }
      }
      std::string_view line = paragraph.substr(lineStart, end - lineStart);
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      lines.emplace_back(line);
      lineStart = end;
      while (lineStart < paragraph.size() && paragraph[lineStart] == ' ') ++lineStart;
      if (lineStart >= paragraph.size()) break;
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  return lines;
}

}  // namespace wizard
