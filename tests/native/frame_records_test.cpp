#include "frame/toolbar_records.h"

#include <gtest/gtest.h>

TEST(ToolBarName, SuffixRule) {
  struct Case {
    std::string stored;
    std::string name;
    bool common;
  } cases[] = {
      {"#@AppCom", "", true},
      {"Draw#@AppCom", "Draw", true},
      {"@AppCom", "@AppCom", false},  // 7 bytes never set the flag
      {"A#@AppComB", "A#@AppComB", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    CSysToolBar bar;
    bar.SetStoredName(c.stored);
    EXPECT_EQ(bar.Name(), c.name) << c.stored;
    EXPECT_EQ(bar.IsCommonApp(), c.common) << c.stored;
    EXPECT_EQ(bar.StoredName(), c.stored);
  }
}

TEST(ToolBar, CopyAndAssignContent) {
  CSysToolBar source;
  source.SetId(7);
  source.SetStoredName("Std#@AppCom");
  source.AddButton(0x8101);
  source.Buttons()[0].runtime[5] = 9;  // copied whole
  source.AddPair({1, 2});

  CSysToolBar copy(source);
  EXPECT_EQ(copy.Id(), 7u);
  EXPECT_EQ(copy.StoredName(), "Std#@AppCom");
  EXPECT_EQ(copy.Buttons()[0], source.Buttons()[0]);

  CSysToolBar target;
  target.SetId(0x0A07);
  target.AddButton(1);
  target.AddPair({9, 9});
  target.AssignContent(source);
  EXPECT_EQ(target.Id(), 0x0A07u);
  ASSERT_EQ(target.Buttons().GetNum(), 1);
  EXPECT_EQ(target.Buttons()[0].command, 0x8101u);
  ASSERT_EQ(target.Pairs().GetNum(), 1);
  EXPECT_EQ(target.Pairs()[0], (FramePair{1, 2}));
  EXPECT_TRUE(target.IsCommonApp());
}

TEST(ToolBox, PageIdsComeFromTheToolboxId) {
  CSysToolBox box;
  box.SetId(3);
  EXPECT_EQ(box.CurrentPage(), -1);
  box.AddPage(1);
  box.AddPage(0x301);
  ASSERT_EQ(box.Pages().GetNum(), 2);
  for (const ToolboxPage& page : box.Pages()) {
    EXPECT_EQ(page.toolbarId, 0x301u);
    EXPECT_EQ(page.toolbar->Id(), 0x301u);
  }
  EXPECT_TRUE(box.HasPage(0x301));
  EXPECT_FALSE(box.HasPage(1));
}

TEST(ToolBox, CopyOwnsItsOwnPageToolbars) {
  auto source = std::make_unique<CSysToolBox>();
  source->SetId(5);
  source->SetName("Box");
  source->AddPage(2);
  source->Pages()[0].toolbar->SetStoredName("Page");
  source->AddPair({4, 4});

  CSysToolBox copy(*source);
  ASSERT_EQ(copy.Pages().GetNum(), 1);
  EXPECT_NE(copy.Pages()[0].toolbar.get(), source->Pages()[0].toolbar.get());
  source.reset();
  EXPECT_EQ(copy.Name(), "Box");
  EXPECT_EQ(copy.Pages()[0].toolbar->Name(), "Page");
  EXPECT_EQ(copy.Pages()[0].toolbar->Id(), 0x502u);
  EXPECT_EQ(copy.Pairs().GetNum(), 1);

  ToolboxPage replacement{0x599, std::make_shared<CSysToolBar>(), 0};
  copy.SetPage(1, replacement);  // out of range: nothing
  EXPECT_EQ(copy.Pages()[0].toolbarId, 0x502u);
  copy.SetPage(0, replacement);
  EXPECT_EQ(copy.Pages()[0].toolbarId, 0x599u);
}
