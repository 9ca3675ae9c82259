// The log of a set: created in the user's documents folder of the product with its header line.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/temp_dir.h"
#include "operations/manager/tavora_manage_win.h"
#include "productlibs/log_file.h"
#include "productlibs/system_object.h"
#include "productlibs/tavora_util.h"
#include "win/app_message_box.h"
#include "win/wide.h"
#include "window_driver.h"

namespace {

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class LogOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manage.version.code = "6.00";
    BGB_sCSys.PathData().Set(SystemFolder::UserDocumentFolder, documents);
  }
  TempDir dir;
  std::string documents = dir.File("Documents\\PLANOX") + "\\";
  TavoraManage manage;
};

TEST_F(LogOpenTest, CreatesTheFolderAndEachOperationStartsAfresh) {
  {
    TavoraLogFile log;
    ASSERT_TRUE(manage.OpenLogFile(log));
    BFL_CTavoraUtil::LogOutput(&log, "first operation");
  }
  TavoraLogFile log;
  ASSERT_TRUE(manage.OpenLogFile(log));
  BFL_CTavoraUtil::LogOutput(&log, "second operation");
  log.Close();
  const std::string content = Content(documents + "Tavora_log.csv");
  EXPECT_EQ(content.rfind("HEADER,Software\\VEVUDAZ\\PLANOX_T\\6.00\r\n", 0), 0u) << content;
  EXPECT_EQ(content.find("first"), std::string::npos);
  EXPECT_NE(content.find(",second operation\r\n"), std::string::npos);
}

TEST_F(LogOpenTest, AFolderThatCannotBeCreatedIsReportedAndNoLogExists) {
  std::ofstream(dir.File("blocker")) << "a file where the folder should be";
  BGB_sCSys.PathData().Set(SystemFolder::UserDocumentFolder, dir.File("blocker") + "\\PLANOX\\");
  // The code the message must show: that of the creation that fails, not of a later call.
  ASSERT_FALSE(CreateDirectoryW(win::Wide(dir.File("blocker") + "\\PLANOX").c_str(), nullptr));
  const DWORD expected = GetLastError();
  std::string message;
  testwin::Driver driver([&](testwin::Driver& d) {
    HWND box = testwin::WaitForWindow(win::ApplicationTitle());
    if (!box) return d.Fail("no message");
    message = testwin::StaticTexts(box);
    testwin::Press(box, IDOK);
  });
  TavoraLogFile log;
  EXPECT_FALSE(manage.OpenLogFile(log));
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(driver.Finish(), std::vector<std::string>{});
  EXPECT_EQ(message.rfind("ログファイル用のフォルダ作成に失敗しました。\n環境情報設定処理は続行します。\n\nﾊﾟｽ：" + dir.File("blocker") +
                              "\\PLANOX\\\nｴﾗｰｺｰﾄﾞ = " + std::to_string(expected),
                          0),
            0u)
      << message;
  EXPECT_EQ(message.substr(message.rfind(' ') + 1), std::to_string(expected)) << message;
}

}  // namespace
