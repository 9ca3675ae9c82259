// Tavora's own settings of the history (the user's values, the policy's over them) and the
// history run's registration with the system.
#include <windows.h>
#include <taskschd.h>

#include <gtest/gtest.h>

#include "history/history_settings_win.h"
#include "history/schedule_win.h"
#include "win/com.h"
#include "win/registry.h"
#include "win/wide.h"

namespace {

// The real keys: the test leaves them as it found them, without the values it wrote.
class HistorySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    win::DeleteKeyTree(HKEY_CURRENT_USER, history::kUserSettingsKey);
    win::DeleteKeyTree(HKEY_LOCAL_MACHINE, history::kPolicySettingsKey);
    // The vendor's keys, only when nothing else is left in them: an empty one would count as
    // an installation to the next program's check.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VEVUDAZ");
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Policies\\VEVUDAZ");
  }
  static win::RegistryKey User() { return win::RegistryKey::Create(HKEY_CURRENT_USER, history::kUserSettingsKey); }
  static win::RegistryKey Policy() { return win::RegistryKey::Create(HKEY_LOCAL_MACHINE, history::kPolicySettingsKey); }
};

TEST_F(HistorySettingsTest, DefaultsWithoutEitherKey) {
  const history::HistorySettings settings = history::ReadHistorySettings();
  EXPECT_FALSE(settings.folder);
  EXPECT_FALSE(settings.folderUnusable);
  EXPECT_EQ(settings.folderSource, history::SettingSource::Default);
  EXPECT_EQ(settings.budgetBytes, 2048ull << 20);
  EXPECT_EQ(settings.budgetSource, history::SettingSource::Default);
}

TEST_F(HistorySettingsTest, TheUsersValuesAndThePolicysOverThem) {
  ASSERT_TRUE(User().SetString(history::kFolderValue, "\\\\server\\history\\user"));
  ASSERT_TRUE(User().SetDword(history::kBudgetValue, 100));
  history::HistorySettings settings = history::ReadHistorySettings();
  EXPECT_EQ(settings.folder, "\\\\server\\history\\user");
  EXPECT_EQ(settings.folderSource, history::SettingSource::User);
  EXPECT_EQ(settings.budgetBytes, 100ull << 20);
  EXPECT_EQ(settings.budgetSource, history::SettingSource::User);

  // The policy's folder wins; its budget is not set, so the user's stands.
  ASSERT_TRUE(Policy().SetString(history::kFolderValue, "D:\\Office\\History"));
  settings = history::ReadHistorySettings();
  EXPECT_EQ(settings.folder, "D:\\Office\\History");
  EXPECT_EQ(settings.folderSource, history::SettingSource::Policy);
  EXPECT_EQ(settings.budgetBytes, 100ull << 20);

  ASSERT_TRUE(Policy().SetDword(history::kBudgetValue, 0));
  settings = history::ReadHistorySettings();
  EXPECT_EQ(settings.budgetBytes, 0u);
  EXPECT_EQ(settings.budgetSource, history::SettingSource::Policy);
}

TEST_F(HistorySettingsTest, AnExpandableFolderAndValuesThatCannotBeUsed) {
  // A policy for every user of a computer names each user's folder by its variables.
  SetEnvironmentVariableW(L"TAVORA_TEST_USER", L"ユーザー");
  win::RegistryValue folder{history::kFolderValue, REG_EXPAND_SZ, {}};
  const std::string text = "\\\\server\\history\\%TAVORA_TEST_USER%";
  folder.data.assign(text.begin(), text.end());
  folder.data.push_back(0);
  ASSERT_TRUE(Policy().SetValue(folder));
  history::HistorySettings settings = history::ReadHistorySettings();
  EXPECT_EQ(settings.folder, "\\\\server\\history\\ユーザー");

  // Expanded to a name CP932 cannot hold: no folder, and none other in its place.
  SetEnvironmentVariableW(L"TAVORA_TEST_USER", L"Jos\u00E9");
  settings = history::ReadHistorySettings();
  EXPECT_FALSE(settings.folder);
  EXPECT_TRUE(settings.folderUnusable);
  SetEnvironmentVariableW(L"TAVORA_TEST_USER", nullptr);

  // A folder of no string type is unusable too, though the user's would do.
  ASSERT_TRUE(User().SetString(history::kFolderValue, "C:\\History"));
  ASSERT_TRUE(Policy().SetDword(history::kFolderValue, 1));
  settings = history::ReadHistorySettings();
  EXPECT_FALSE(settings.folder);
  EXPECT_TRUE(settings.folderUnusable);
  EXPECT_EQ(settings.folderSource, history::SettingSource::Policy);

  // A budget of another type is passed over, and said so.
  ASSERT_TRUE(Policy().SetString(history::kBudgetValue, "500"));
  ASSERT_TRUE(User().SetDword(history::kBudgetValue, 7));
  settings = history::ReadHistorySettings();
  EXPECT_EQ(settings.budgetBytes, 7ull << 20);
  EXPECT_EQ(settings.budgetSource, history::SettingSource::User);
  ASSERT_EQ(settings.notes.size(), 1u);
  EXPECT_NE(settings.notes[0].find("History Budget MB"), std::string::npos);
}

TEST(HistorySchedule, TheRunValueIsWrittenAndRemoved) {
  const history::RunKeyPlace place{HKEY_CURRENT_USER, "Software\\TavoraTests\\Run"};
  win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\TavoraTests");
  EXPECT_TRUE(history::RemoveRunValue(place, "Tavora History 6.00")) << "nothing to remove";
  const std::string data = history::RunValueData("C:\\Program Files\\PLANOX\\Tavora.exe", "6.00");
  EXPECT_EQ(data, "\"C:\\Program Files\\PLANOX\\Tavora.exe\" /quiet /func history /ver 6.00");
  ASSERT_TRUE(history::WriteRunValue(place, history::RunValueName("6.00"), data));
  std::string read;
  ASSERT_TRUE(win::RegistryKey::Open(HKEY_CURRENT_USER, place.key).GetString("Tavora History 6.00", read));
  EXPECT_EQ(read, data);
  EXPECT_TRUE(history::RemoveRunValue(place, "Tavora History 6.00"));
  EXPECT_FALSE(win::RegistryKey::Open(HKEY_CURRENT_USER, place.key).Exists("Tavora History 6.00"));
  win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\TavoraTests");
}

// The XML of the task `name` of the Task Scheduler's root folder, empty when there is none.
std::string TaskXml(const std::string& name) {
  win::ComApartment apartment;
  win::ComPtr<ITaskService> service;
  win::ComPtr<ITaskFolder> folder;
  win::ComPtr<IRegisteredTask> task;
  VARIANT none;
  VariantInit(&none);
  const win::Bstr root(L"\\"), taskName(win::Wide(name));
  win::Bstr xml;
  if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService, service.OutVoid())) ||
      FAILED(service->Connect(none, none, none, none)) || FAILED(service->GetFolder(root.Get(), folder.Out())) ||
      FAILED(folder->GetTask(taskName.Get(), task.Out())) || FAILED(task->get_Xml(xml.Out())))
    return {};
  return win::Narrow(xml.Text());
}

// Where the Task Scheduler serves, the task is there, runs the program with the history run's
// arguments once a day, is replaced when registered again, and goes again. Where it takes the
// task but keeps neither its trigger nor its program (Wine's: its task files hold no <Exec>
// command), that is no registration: nothing is left behind.
TEST(HistorySchedule, TheDailyTaskIsRegisteredWholeOrNotAtAll) {
  const std::string name = "Tavora History 6.00 (tests)";
  const std::string program = "C:\\Program Files\\PLANOX\\Tavora.exe";
  std::string why;
  ASSERT_EQ(history::RemoveDailyTask(name, why), history::TaskOutcome::Done) << why << ": nothing to remove";
  const history::TaskOutcome outcome =
      history::RegisterDailyTask(name, program, history::HistoryRunArguments("6.00"), why);
  ASSERT_NE(outcome, history::TaskOutcome::Failed) << why;
  if (outcome == history::TaskOutcome::Unavailable) {
    EXPECT_EQ(why, "the Task Scheduler did not keep the task's daily trigger or its program");
    EXPECT_EQ(TaskXml(name), "");
    return;
  }
  const std::string xml = TaskXml(name);
  EXPECT_NE(xml.find("<Command>" + program + "</Command>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Arguments>/quiet /func history /ver 6.00</Arguments>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<DaysInterval>1</DaysInterval>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("InteractiveToken"), std::string::npos) << xml;
  EXPECT_EQ(history::RegisterDailyTask(name, "C:\\Tavora.exe", "/quiet", why), history::TaskOutcome::Done) << why;
  EXPECT_NE(TaskXml(name).find("<Command>C:\\Tavora.exe</Command>"), std::string::npos);
  EXPECT_EQ(history::RemoveDailyTask(name, why), history::TaskOutcome::Done) << why;
  EXPECT_EQ(TaskXml(name), "");
}

}  // namespace
