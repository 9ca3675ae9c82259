#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixtures/temp_dir.h"
#include "operations/manager/unattended_message.h"
#include "productlibs/log_file.h"
#include "productlibs/tavora_util.h"

namespace {

TEST(LogLine, StampAndOneCsvFieldPerEvent) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  struct Case {
    std::string text, line;
  } cases[] = {
      {"C:\\ソフト\\a.dat", "2026/01/05 07:08:09,C:\\ソフト\\a.dat\r\n"},
      {"Tmpﾌｧｲﾙ名称変えて作成 2回目で成功", "2026/01/05 07:08:09,Tmpﾌｧｲﾙ名称変えて作成 2回目で成功\r\n"},
      {"C:\\a,b\\c", "2026/01/05 07:08:09,\"C:\\a,b\\c\"\r\n"},
      {"say \"x\"", "2026/01/05 07:08:09,\"say \"\"x\"\"\"\r\n"},
      {"two\r\nlines", "2026/01/05 07:08:09,two  lines\r\n"},
      {"", "2026/01/05 07:08:09,\r\n"},
      // Bytes that are no text: a NUL inside (the rest still shown), control bytes, a lone lead
      // byte at the end and before a byte that cannot trail, undefined single bytes.
      {std::string("Data\\a\0b.dat", 12), "2026/01/05 07:08:09,Data\\a\\x00b.dat\r\n"},
      {"ctl\x01\x1B\x7F", "2026/01/05 07:08:09,ctl\\x01\\x1B\\x7F\r\n"},
      {"end\x83", "2026/01/05 07:08:09,end\\x83\r\n"},
      {"lead\x83\x20x", "2026/01/05 07:08:09,lead\\x83 x\r\n"},
      {"b\x80\xA0\xFD\xFF", "2026/01/05 07:08:09,b\\x80\\xA0\\xFD\\xFF\r\n"},
      {"ｱ\x83\x5C", "2026/01/05 07:08:09,ｱ\x83\x5C\r\n"},  // "ソ": its trail byte is a backslash
  };
  for (const auto& c : cases) EXPECT_EQ(BFL_CTavoraUtil::FormatLogLine(t, c.text), c.line) << c.text;
}

TEST(LogFile, CreatedAfreshAndWrittenLineByLine) {
  TempDir dir;
  const std::string path = dir.File("Tavora_log.csv");
  std::ofstream(path) << "an older log\n";
  {
    TavoraLogFile log;
    ASSERT_TRUE(log.Create(path));
    ASSERT_TRUE(log.Write("HEADER,x\r\n"));
    BFL_CTavoraUtil::LogOutput(&log, "ﾌｧｲﾙ複写ｴﾗｰ FROM a TO b");
    BFL_CTavoraUtil::LogOutput(nullptr, "no log, no harm");
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string content = all.str();
  EXPECT_EQ(content.rfind("HEADER,x\r\n", 0), 0u);
  EXPECT_NE(content.find(",ﾌｧｲﾙ複写ｴﾗｰ FROM a TO b\r\n"), std::string::npos);
  EXPECT_EQ(content.find("older"), std::string::npos);

  TavoraLogFile closed;
  EXPECT_FALSE(closed.Write("x"));
  EXPECT_FALSE(closed.Create(dir.File("no/such/folder/log.csv")));
}

// Outside a batch a line is in the file as soon as it is written, so that a crash of what follows
// keeps it; inside batches (nested ones too) the lines are all there, in order, when the
// outermost one ends.
TEST(LogFile, LinesReachTheFileAtOnceOrWhenTheirBatchEnds) {
  TempDir dir;
  const std::string path = dir.File("Tavora_log.csv");
  auto content = [&] {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  };
  TavoraLogFile log;
  ASSERT_TRUE(log.Create(path));
  ASSERT_TRUE(log.Write("HEADER,x\r\n"));
  EXPECT_EQ(content(), "HEADER,x\r\n");
  std::string expected = "HEADER,x\r\n";
  {
    TavoraLogFile::Batch batch(&log);
    {
      TavoraLogFile::Batch inner(&log);
      for (int i = 0; i < 3000; ++i) {  // more than the buffer holds
        const std::string line = "line " + std::to_string(i) + std::string(20, 'x') + "\r\n";
        ASSERT_TRUE(log.Write(line));
        expected += line;
      }
    }
    ASSERT_TRUE(log.Write("last of the batch\r\n"));
    expected += "last of the batch\r\n";
    TavoraLogFile::Batch none(nullptr);  // a step without a log
  }
  EXPECT_EQ(content(), expected);
  ASSERT_TRUE(log.Write("after\r\n"));
  EXPECT_EQ(content(), expected + "after\r\n");
}

}  // namespace

// A quiet run's message is one line of the log: its line breaks folded, a question's answer after it.
TEST(LogLine, AMessageOfAQuietRunIsOneLine) {
  const struct {
    const char* message;
    const char* answer;
    const char* text;
  } cases[] = {
      {"PLANOX 2014 が起動中のため、環境保守は実行できません。\n\nPLANOX 2014 を終了してから、処理を実行してください。", "",
       "ﾒｯｾｰｼﾞ PLANOX 2014 が起動中のため、環境保守は実行できません。 PLANOX 2014 を終了してから、処理を実行してください。"},
      {"初期化ファイルが未対応のバージョンです。\n", "", "ﾒｯｾｰｼﾞ 初期化ファイルが未対応のバージョンです。"},
      {"\r\nPLANOX 2014 の環境情報を初期化します。\r\nよろしいですか？", "はい",
       "ﾒｯｾｰｼﾞ PLANOX 2014 の環境情報を初期化します。 よろしいですか？ 応答:はい"},
  };
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mday = 1;
  for (const auto& c : cases) {
    const std::string text = UnattendedMessageLogText(c.message, c.answer);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(BFL_CTavoraUtil::FormatLogLine(t, text), "2026/01/01 00:00:00," + text + "\r\n");
  }
}

// The run's log is the one marked last while it stays open.
TEST(LogFile, TheRunLogIsTheOneMarkedWhileItIsOpen) {
  TempDir dir;
  TavoraLogFile unopened;
  unopened.MarkAsRunLog();
  EXPECT_EQ(TavoraLogFile::RunLog(), nullptr);
  {
    TavoraLogFile first, second;
    ASSERT_TRUE(first.Create(dir.File("first.csv")));
    first.MarkAsRunLog();
    EXPECT_EQ(TavoraLogFile::RunLog(), &first);
    ASSERT_TRUE(second.Create(dir.File("second.csv")));
    EXPECT_EQ(TavoraLogFile::RunLog(), &first) << "only a marked log is the run's";
    second.MarkAsRunLog();
    EXPECT_EQ(TavoraLogFile::RunLog(), &second);
    second.Close();
    EXPECT_EQ(TavoraLogFile::RunLog(), nullptr);
    first.MarkAsRunLog();
  }
  EXPECT_EQ(TavoraLogFile::RunLog(), nullptr) << "gone with its object";
}
