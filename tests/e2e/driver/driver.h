// Everything an end-to-end test uses to start Tavora.exe and drive its windows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/message_box.h"
#include "driver/process.h"
#include "driver/property_sheet.h"
#include "driver/screenshot.h"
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
