#include "frame/menu_template.h"

#include <gtest/gtest.h>

#include "fixtures/frame_fixtures.h"

namespace {

std::string Ascii(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// The loader grays and disables the separators of a standard template, not of an extended one.
Menu SampleMenu(std::uint32_t separatorState = 0) {
  Menu deeper;
  deeper.Append(0, 40003, "Deep");
  Menu file;
  file.Append(0, 40001, "&New\tCtrl+N");
  file.Append(menu_flags::kSeparator | separatorState, 0, "");
  file.Append(menu_flags::kGrayed | menu_flags::kChecked, 40002, "Save");
  file.AppendPopup(0, std::move(deeper), "More");
  Menu main;
  main.AppendPopup(0, std::move(file), "&File");
  main.Append(0, 40010, "Help");
  return main;
}

}  // namespace

TEST(MenuTemplate, StandardAndExtendedForms) {
  for (bool extended : {false, true}) {
    std::vector<std::uint8_t> resource = WriteMenuTemplate(SampleMenu(), extended);
    std::optional<Menu> menu = ReadMenuTemplate(resource, Ascii);
    ASSERT_TRUE(menu) << extended;
    EXPECT_EQ(*menu, SampleMenu(extended ? 0 : menu_flags::kGrayed | menu_flags::kDisabled)) << extended;
    // Every shorter prefix is refused without reading past it.
    for (std::size_t n = 0; n < resource.size(); ++n)
      EXPECT_FALSE(ReadMenuTemplate(std::span(resource).first(n), Ascii)) << extended << " " << n;
  }
}

TEST(MenuTemplate, Refusals) {
  std::vector<std::uint8_t> resource = WriteMenuTemplate(SampleMenu(), false);
  resource[0] = 2;  // unknown template version
  EXPECT_FALSE(ReadMenuTemplate(resource, Ascii));
  // Popups nested past the bound: every item a popup, none ever last.
  std::vector<std::uint8_t> deep = {0, 0, 0, 0};
  for (int i = 0; i <= kMaxTemplateDepth; ++i) deep.insert(deep.end(), {0x10, 0, 'P', 0, 0, 0});
  EXPECT_FALSE(ReadMenuTemplate(deep, Ascii));
}
