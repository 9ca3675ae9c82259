#include "wizard/phrase_breaks.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// A byte a column: a full-width character is two columns wide, as in a fixed-pitch font.
int Columns(std::string_view piece) { return static_cast<int>(piece.size()); }

TEST(PhraseBreaks, LinesBreakBetweenPhrasesOnly) {
  const struct {
    const char* text;
    int width;
    Lines expected;
  } cases[] = {
      {"保存\n（環境情報をファイルに保存します。）", 20, {"保存", "（環境情報を", "ファイルに", "保存します。）"}},
      {"保存\n（環境情報をファイルに保存します。）", 24, {"保存", "（環境情報をファイルに", "保存します。）"}},
      {"保存\n（環境情報をファイルに保存します。）", 40, {"保存", "（環境情報をファイルに保存します。）"}},
      // A particle stays with the bracket it follows; 、 and 。 never open a line.
      {"「完了」を押してください。", 16, {"「完了」を", "押してください。"}},
      // A lone kana inside a compound verb is no phrase boundary; a particle is.
      {"（直前の設定または初期化を取り消します。）", 30, {"（直前の設定または初期化を", "取り消します。）"}},
      {"設定または初期化を行うと、その前の状態が", 16, {"設定または", "初期化を行うと、", "その前の状態が"}},
      // Latin words break at spaces only, and the spaces at a break go.
      {"PLANOX 2014 の環境情報", 12, {"PLANOX 2014", "の環境情報"}},
      {"PLANOX 2014 の環境情報", 8, {"PLANOX", "2014 の", "環境情報"}},
      {"Tavora.exe 6.00", 10, {"Tavora.exe", "6.00"}},
      // Empty lines stay; a phrase wider than the line is the only one broken inside.
      {"a\n\nb", 4, {"a", "", "b"}},
      {"環境情報ファイル", 6, {"環境情", "報ファ", "イル"}},
      {"", 10, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(wizard::BreakAtPhrases(c.text, c.width, Columns), c.expected) << c.text;
}

TEST(PhraseBreaks, WordsAndLineStartRulesHold) {
  const std::string data = "データを保存";  // no break inside データ, one after を
  for (std::size_t at = 2; at < data.size(); at += 2)
    EXPECT_EQ(wizard::IsPhraseBoundary(data, at), at == 8) << at;
  const std::string small = "ちょっと待って";  // small kana never open a line; after っと the verb may
  EXPECT_FALSE(wizard::IsPhraseBoundary(small, 2));
  EXPECT_TRUE(wizard::IsPhraseBoundary(small, 8));
  EXPECT_FALSE(wizard::IsPhraseBoundary("元に戻す（", 0));
  EXPECT_TRUE(wizard::IsPhraseBoundary("元に戻す（", 8));
}

}  // namespace
