// The handlers of the protected values against the real registry, the password dialog driven
// from a second thread.
#include "operations/protected_values/force_handlers.h"

#include <gtest/gtest.h>

#include "operations/manager/tavora_manage_win.h"
#include "productlibs/force_context_win.h"
#include "resource_ids.h"
#include "win/app_message_box.h"
#include "win/registry.h"
#include "window_driver.h"

namespace {

const std::string kKey = "Software\\VEVUDAZ\\PLANOX_T\\6.00\\System";
const char* kDialogCaption = "作業管理パスワード不一致";

class ForceHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\VEVUDAZ");
    key = win::RegistryKey::Create(HKEY_CURRENT_USER, kKey);
    ASSERT_TRUE(static_cast<bool>(key));
    g_manage.commandLine = false;
  }
  void TearDown() override {
    key = win::RegistryKey();
    win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\VEVUDAZ");
    g_manage.commandLine = false;
  }
  std::int32_t Check(const char* fileValue) {
    BFL_TAVORA_ForceContext context;
    context.key = key.Get();
    context.valueName = "Admin String";
    context.type = REG_SZ;
    context.fileValue = fileValue;
    return CheckWorkPassword(&context);
  }
  win::RegistryKey key;
};

TEST_F(ForceHandlerTest, PasswordWrittenWithoutAQuestionWhenItCannotMatter) {
  EXPECT_NE(Check("secret"), 0) << "no current value";
  ASSERT_TRUE(key.SetString("Admin String", ""));
  EXPECT_NE(Check("secret"), 0) << "current value empty";
  ASSERT_TRUE(key.SetString("Admin String", "秘密ソ"));
  EXPECT_NE(Check("秘密ソ"), 0) << "equal";
  g_manage.commandLine = true;
  EXPECT_NE(Check("other"), 0) << "a command-line run never asks";
  EXPECT_NE(Check(""), 0);
}

TEST_F(ForceHandlerTest, ACurrentValueThatIsNoStringIsKept) {
  ASSERT_TRUE(key.SetDword("Admin String", 5));
  EXPECT_EQ(Check("secret"), 0);
}

TEST_F(ForceHandlerTest, DifferentPasswordAsksUntilItIsRight) {
  ASSERT_TRUE(key.SetString("Admin String", "current"));
  std::string shownAgain, complaint;
  testwin::Driver driver([&](testwin::Driver& d) {
    HWND dialog = testwin::WaitForWindow(kDialogCaption);
    if (!dialog) return d.Fail("no password dialog");
    testwin::TypeInto(dialog, IDC_PASSWORD_EDIT, "Secret");  // the case differs
    testwin::Press(dialog, IDOK);
    HWND box = testwin::WaitForWindow(win::ApplicationTitle());
    if (!box) return d.Fail("no wrong-password message");
    complaint = testwin::StaticTexts(box);
    testwin::Press(box, IDOK);
    if (!testwin::WaitUntilGone(dialog)) return d.Fail("first dialog stayed");
    HWND again = testwin::WaitForWindow(kDialogCaption);
    if (!again) return d.Fail("dialog not shown again");
    shownAgain = testwin::ControlText(again, IDC_PASSWORD_EDIT);
    testwin::TypeInto(again, IDC_PASSWORD_EDIT, "secret");
    testwin::Press(again, IDOK);
  });
  EXPECT_NE(Check("secret"), 0);
  EXPECT_EQ(driver.Finish(), std::vector<std::string>{});
  EXPECT_EQ(complaint, "ﾊﾟｽﾜｰﾄﾞが違います。");
  EXPECT_EQ(shownAgain, "Secret") << "the previous entry stays in the field";
}

TEST_F(ForceHandlerTest, CancelKeepsTheCurrentPassword) {
  ASSERT_TRUE(key.SetString("Admin String", "current"));
  std::string texts;
  testwin::Driver driver([&](testwin::Driver& d) {
    HWND dialog = testwin::WaitForWindow(kDialogCaption);
    if (!dialog) return d.Fail("no password dialog");
    texts = testwin::StaticTexts(dialog);
    testwin::Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(Check("secret"), 0);
  EXPECT_EQ(driver.Finish(), std::vector<std::string>{});
  EXPECT_EQ(texts,
            "環境情報ファイルの作業管理情報が現在の設定と異なっています。新しい作業管理パスワードを入力してください。\n\n"
            "キャンセルすると現在の設定が保たれます。");
}

TEST_F(ForceHandlerTest, AFileWithoutPasswordAsksBeforeClearingTheCurrentOne) {
  ASSERT_TRUE(key.SetString("Admin String", "current"));
  for (int answer : {IDNO, IDYES}) {
    std::string question;
    testwin::Driver driver([&](testwin::Driver& d) {
      HWND box = testwin::WaitForWindow("作業管理パスワード未設定");
      if (!box) return d.Fail("no question");
      question = testwin::StaticTexts(box);
      testwin::Press(box, answer);
    });
    EXPECT_EQ(Check("") != 0, answer == IDYES);
    EXPECT_EQ(driver.Finish(), std::vector<std::string>{});
    EXPECT_EQ(question,
              "環境情報ファイルには作業管理パスワードが設定されていません。\n\n"
              "現在の作業管理情報は初期化されますがよろしいですか？");
  }
}

TEST_F(ForceHandlerTest, ExistingIdentifierKeptMissingOneWritten) {
  BFL_TAVORA_ForceContext context;
  context.key = key.Get();
  context.valueName = "Randam ID";
  context.fileValue = "from file";
  EXPECT_NE(KeepExistingValue(&context), 0);
  ASSERT_TRUE(key.SetString("Randam ID", ""));
  EXPECT_EQ(KeepExistingValue(&context), 0);
}

TEST_F(ForceHandlerTest, TableHoldsBothValuesWhateverTheCase) {
  ClearForceHandlers();
  RegisterForceHandlers();
  EXPECT_EQ(FindForceHandler("\\System\\Admin String"), &CheckWorkPassword);
  EXPECT_EQ(FindForceHandler("\\System\\Randam ID"), &KeepExistingValue);
  EXPECT_EQ(FindForceHandler("\\SYSTEM\\randam id"), &KeepExistingValue);
}

}  // namespace
