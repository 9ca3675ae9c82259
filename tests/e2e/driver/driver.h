// Everything an end-to-end test uses to start Tavora.exe and drive its windows.
//
//   fixtures::Installation installation(e2e::CurrentTestName());
//   installation.AddVersion("6.00");
//   installation.WriteDefinitionFile(bytes);
//   e2e::Process tavora = e2e::Process::Start(installation.ProgramPath(), "/func init");
//   auto box = e2e::WaitForMessageBox(tavora, "PLANOX 2014 環境保守");
//   ASSERT_TRUE(box);
//   EXPECT_EQ(box->Icon(), e2e::MessageIcon::question);
//   box->Press(IDNO);
//   EXPECT_TRUE(tavora.WaitForExit());
//
// Every wait is bounded; a Process still running when the test ends is killed, and the test
// program's main() fails the run if any program it started is left running.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/hold.h"
#include "driver/list_view.h"
#include "driver/message_box.h"
#include "driver/process.h"
#include "driver/property_sheet.h"
#include "driver/screenshot.h"
#include "driver/tavora_wizard.h"
#include "driver/tree_view.h"
#include "driver/wait.h"
#include "driver/window.h"

namespace e2e {

// "Suite.Test" (with "/" of parameterised tests kept): a name for the test's installation
// folder and its screenshots.
inline std::string CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("test");
}

}  // namespace e2e
