#include "productlibs/preview_report.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(PreviewReport, ValueTexts) {
  const struct {
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    const char* text;
  } cases[] = {
      {1, Bytes(std::string("元の値ア\0", 9)), "\"元の値ア\""},
      {2, Bytes(std::string("%TEMP%\0junk", 11)), "\"%TEMP%\""},  // up to the terminator
      {1, {}, "\"\""},
      {7, Bytes(std::string("a\0bc\0\0", 6)), "\"a\" | \"bc\""},
      {4, {7, 1, 0, 0}, "263"},
      {4, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
      {11, {1, 0, 0, 0, 0, 0, 0, 1}, "72057594037927937"},
      {4, {7, 0}, "07 00"},  // a DWORD of the wrong size is shown as bytes
      {3, {0xDE, 0xAD}, "DE AD"},
      {3, {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(preview::ValueText(c.type, c.data), c.text) << c.text;
  EXPECT_EQ(preview::ValueText(3, std::vector<std::uint8_t>(40, 0xAB)),
            "AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB... (40 bytes)");
}

TEST(PreviewReport, SameValue) {
  EXPECT_TRUE(preview::SameValue(1, Bytes(std::string("a\0", 2)), 1, Bytes("a")));
  EXPECT_FALSE(preview::SameValue(1, Bytes("a"), 2, Bytes("a")));
  EXPECT_FALSE(preview::SameValue(3, Bytes(std::string("a\0", 2)), 3, Bytes("a")));
  EXPECT_FALSE(preview::SameValue(1, Bytes("a"), 1, Bytes("b")));
}

TEST(PreviewReport, RegistryEventsHideSecrets) {
  const std::string where = "Software\\VEVUDAZ\\PLANOX_T\\6.00\\System\\Admin String";
  EXPECT_EQ(preview::RegistryAdded(where, 1, Bytes("pw"), false), "registry added " + where + " = \"pw\"");
  EXPECT_EQ(preview::RegistryAdded(where, 1, Bytes("pw"), true), "registry added " + where);
  EXPECT_EQ(preview::RegistryChanged(where, 1, Bytes("old"), 4, {1, 0, 0, 0}, false),
            "registry changed " + where + " = \"old\" -> 1");
  EXPECT_EQ(preview::RegistryChanged(where, 1, Bytes("old"), 1, Bytes("new"), true), "registry changed " + where);
}

TEST(PreviewReport, CountsOnlyChanges) {
  PreviewReport report;
  report.Add("registry unchanged a", false);
  report.Add("file identical b", false);
  EXPECT_FALSE(report.FoundChanges());
  report.Add("file created c", true);
  EXPECT_TRUE(report.FoundChanges());
  EXPECT_EQ(report.Events(), (std::vector<std::string>{"registry unchanged a", "file identical b", "file created c"}));
}

// A value that two steps name (the registry step keeps "Frame Name", the frame step writes it) is
// reported once, as the later step leaves it, in the place of its first event.
TEST(PreviewReport, EachValueOnceTheLaterStepsWord) {
  PreviewReport report;
  report.AddValue("K\\General\\Frame Name", "registry kept K\\General\\Frame Name", false);
  report.AddValue("K\\System\\Name", "registry changed K\\System\\Name", true);
  report.Add("frame file written F", true);
  EXPECT_TRUE(report.FoundChanges());
  report.AddValue("k\\general\\frame name", "registry unchanged K\\General\\Frame Name", false);
  report.AddValue("K\\System\\Name", "registry unchanged K\\System\\Name", false);
  EXPECT_EQ(report.Events(), (std::vector<std::string>{"registry unchanged K\\General\\Frame Name",
                                                       "registry unchanged K\\System\\Name", "frame file written F"}));
  report.AddValue("K\\General\\Frame Name", "registry changed K\\General\\Frame Name", true);
  EXPECT_EQ(report.Events().front(), "registry changed K\\General\\Frame Name");
  // The change counted once, whatever was replaced.
  PreviewReport other;
  other.AddValue("W", "registry changed W", true);
  other.AddValue("W", "registry unchanged W", false);
  EXPECT_FALSE(other.FoundChanges());
}

}  // namespace
