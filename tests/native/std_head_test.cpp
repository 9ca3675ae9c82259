#include "productlibs/std_head.h"
#include "productlibs/version.h"

#include <gtest/gtest.h>

namespace {

TEST(StdHead, SetHeadIsValidForItsKindOnly) {
  BFL_StdHead head;
  bfileSetHead(head, kFileKindFrame, 1);
  EXPECT_EQ(head.ProductCode(), "PLANOX");
  EXPECT_EQ(head.FileKind(), kFileKindFrame);
  EXPECT_NE(bfileCheckHead(head, kFileKindFrame), 0);
  EXPECT_EQ(bfileCheckHead(head, kFileKindEnvironment), 0);
  head.SetProductCode("PLXSTD");
  EXPECT_EQ(bfileCheckHead(head, kFileKindFrame), 0);
  head.SetProductCode("PLXMNT");
  EXPECT_NE(bfileCheckHead(head, kFileKindFrame), 0);
}

TEST(StdHead, VersionSitsAtOffset16) {
  BFL_StdHead head;
  bfileSetHead(head, kFileKindEnvironment, 0);
  head.SetVersion(BCM_CVersion(6, 0));
  EXPECT_EQ(head.bytes[16], 6);
  EXPECT_EQ(head.bytes[20], 0);
  EXPECT_EQ(head.Version(), BCM_CVersion("6", "00"));
}

TEST(Version, OrderingIsFieldByField) {
  EXPECT_LT(BCM_CVersion("1", "05"), BCM_CVersion("1", "10"));
  EXPECT_GT(BCM_CVersion("6", "10"), BCM_CVersion("6", "00"));
  EXPECT_LE(BCM_CVersion("1", "40"), BCM_CVersion(1, 40));
  EXPECT_TRUE(BFL_CZentorVersion(2, 12, 0, 0) >= BFL_CZentorVersion(2, 12, 0, 0));
  EXPECT_FALSE(BFL_CZentorVersion(2, 12, 0, 0) >= BFL_CZentorVersion(2, 12, 0, 1));
}

TEST(Version, OldVersionIsTheTextReadAsANumber) {
  struct Case {
    const char* text;
    bool olderStandardFormat;
    bool old;
  };
  const Case cases[] = {
      {"1.0", false, true},   {"1.00", false, true},  {"0.99", false, true}, {"1.01", false, false},
      {"6.00", false, false}, {"6.00e", false, false},
      {"2.12", true, true},   {"2.13", true, false},   {"2.12", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOldVersion(c.text, c.olderStandardFormat), c.old) << c.text << " " << c.olderStandardFormat;
}

}  // namespace

