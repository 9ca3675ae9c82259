#include "operations/manager/environment_file_kind.h"
#include "operations/manager/manage_state.h"

#include <gtest/gtest.h>

namespace {

TEST(ManageState, ProductListAndNames) {
  ManageState state;
  state.products = ParseProductList("5.00,PLANOX 2012,6.00,PLANOX 2014,");
  ASSERT_EQ(state.products.size(), 2u);
  std::string name;
  EXPECT_TRUE(ProductNameOf(state, "6.00", name));
  EXPECT_EQ(name, "PLANOX 2014");
  EXPECT_FALSE(ProductNameOf(state, "7.00", name));
  EXPECT_EQ(name, "PLANOX 2014 ﾊﾞｰｼﾞｮﾝ 7.00");
  // A pair needs both its commas.
  EXPECT_EQ(ParseProductList("6.00,PLANOX 2014").size(), 0u);
  EXPECT_EQ(ParseProductList("6.00,PLANOX 2014,7.00,").size(), 1u);
}

// A quiet run whose log could not be written ends with 11 only in place of success: any other
// code tells what the run did.
TEST(ManageState, AnUnwritableLogTakesOnlyTheSuccessCode) {
  const struct {
    ExitCode recorded;
    bool logUnwritable;
    ExitCode ends;
  } cases[] = {{ExitCode::kSuccess, false, ExitCode::kSuccess},
               {ExitCode::kSuccess, true, ExitCode::kLogUnwritable},
               {ExitCode::kProductRunning, true, ExitCode::kProductRunning},
               {ExitCode::kStepFailed, true, ExitCode::kStepFailed},
               {ExitCode::kPreviewFoundChanges, true, ExitCode::kPreviewFoundChanges}};
  for (const auto& c : cases) {
    ManageState state;
    state.logUnwritable = c.logUnwritable;
    state.RecordExit(c.recorded);
    EXPECT_EQ(state.RunExitCode(), c.ends) << static_cast<int>(c.recorded);
  }
}

BFL_StdHead Head(const char* code, std::uint16_t kind, std::uint32_t major, std::uint32_t minor) {
  BFL_StdHead head;
  bfileSetHead(head, kind, 0);
  head.SetProductCode(code);
  head.SetVersion(BCM_CVersion(major, minor));
  return head;
}

TEST(EnvironmentFileKind, Classification) {
  struct Case {
    const char* code;
    std::uint16_t kind;
    std::uint32_t major, minor;
    const char* against;
    int expected;
    const char* fileVersion;
  } cases[] = {
      {"PX2008", 17, 1, 5, "6.00", kEnvironment2008, "1.05"},
      {"PX2008", 17, 1, 20, "6.00", kEnvironmentCurrent, "1.20"},
      {"PX2008", 17, 1, 40, "6.00", kEnvironmentUnusable, "1.40"},
      {"PLXMNT", 17, 6, 10, "6.00", kEnvironmentUnusable, "6.10"},
      {"PLXMNT", 17, 6, 0, "6.00", kEnvironmentCurrent, "6.00"},
      {"PLXMNT", 17, 5, 99, "6.00", kEnvironmentCurrent, "5.99"},
      {"PLXSTD", 17, 2, 12, "6.00", kEnvironmentStandard, "2.12"},
      {"PLXSTD", 17, 2, 13, "6.00", kEnvironmentUnusable, "2.13"},
      {"PLXMNT", 7, 6, 0, "6.00", kEnvironmentUnusable, ""},
      {"OTHER", 17, 6, 0, "6.00", kEnvironmentUnusable, "6.00"},
      {"PLXMNTX", 17, 6, 0, "6.00", kEnvironmentUnusable, "6.00"},
  };
  for (const auto& c : cases) {
    std::string fileVersion;
    EXPECT_EQ(ClassifyEnvironmentHead(Head(c.code, c.kind, c.major, c.minor), c.against, fileVersion), c.expected)
        << c.code << " " << c.major << "." << c.minor;
    EXPECT_EQ(fileVersion, c.fileVersion) << c.code;
  }
}

}  // namespace
