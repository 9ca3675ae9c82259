// Line breaking of the wizard's Japanese texts at phrase boundaries, never inside a word: after
// 、。）」 and spaces, before （「, and where a run of hiragana (the particles and endings that
// close a phrase) meets the kanji, katakana or latin letters that open the next one. Characters
// that may not open a line (、。）」ー and small kana) never do. Text is CP932.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wizard {

// Whether a line may break between the character that ends before `at` and the one that
// begins there (`at` on a character boundary of `text`).
bool IsPhraseBoundary(std::string_view text, std::size_t at);

// `text` in lines no wider than `width` as `measure` gives the width of a piece of it. Each '\n'
// ends a line; other lines end at the last phrase boundary that keeps them within `width`, with
// the spaces at the break dropped. A phrase wider than `width` by itself is broken between
// characters: the only case where a line breaks inside a word.
std::vector<std::string> BreakAtPhrases(std::string_view text, int width,
                                        const std::function<int(std::string_view)>& measure);

}  // namespace wizard
