#include <gtest/gtest.h>

#include <functional>

#include "core/archive.h"
#include "core/byte_io.h"
#include "fixtures/frame_fixtures.h"
#include "frame/frame_manager.h"
#include "frame/menu_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Archive(const std::function<void(ArchiveWriter&)>& write) {
  Bytes out;
  VectorSink sink(out);
  ArchiveWriter w(sink);
  write(w);
  w.Flush();
  return out;
}

// A toolbars, toolboxes or commands section: {kind, count, stream length} and the stream.
Bytes StreamSection(std::uint32_t kind, std::uint32_t count, const std::function<void(ArchiveWriter&)>& write) {
  Bytes stream = Archive(write);
  Bytes section(12);
  bytes::PutU32(section.data(), kind);
  bytes::PutU32(section.data() + 4, count);
  bytes::PutU32(section.data() + 8, static_cast<std::uint32_t>(stream.size()));
  section.insert(section.end(), stream.begin(), stream.end());
  return section;
}

void WriteCommandRecord(ArchiveWriter& w, std::uint32_t id, const std::string& first, const std::string& sort,
                        std::vector<FramePair> pairs = {}) {
  w.WriteU32(id);
  w.WriteString(first);
  w.WriteString("");
  w.WriteString(sort);
  w.WriteU32(0);  // presentations of kind 0 carry nothing
  w.WriteU32(0);
  w.WriteU32(static_cast<std::uint32_t>(pairs.size()));
  for (auto p : pairs) {
    w.WriteU32(p.first);
    w.WriteU32(p.second);
  }
}

Menu NestedMenu() {
  Menu inner;
  inner.Append(menu_flags::kChecked, 0x8102, "Inner");
  Menu popup;
  popup.Append(0, 0x8101, "New");
  popup.Append(menu_flags::kSeparator, 0, "");
  popup.AppendPopup(0, std::move(inner), "Recent");
  Menu main;
  main.AppendPopup(0, std::move(popup), "File(&F)");
  main.AppendPopup(0, Menu{}, "Empty");
  main.Append(menu_flags::kGrayed, 0x8201, "ソ\\ート");
  return main;
}

}  // namespace

TEST(MenuBlock, PopupWithOneCommandLayout) {
  Menu sub;
  sub.Append(0, 0x8101, "C");
  Menu menu;
  menu.AppendPopup(0, std::move(sub), "P");
  Bytes expected = Archive([](ArchiveWriter& w) {
    w.WriteU32(0x0100 | 0x10 | 0x80);
    w.WriteU32(10);  // the submenu starts after this 10-byte item
    w.WriteString("P");
    w.WriteU32(0x80);
    w.WriteU32(0x8101);
    w.WriteString("C");
  });
  Bytes block = WriteMenuBlock(menu);
  EXPECT_EQ(block, expected);
  EXPECT_EQ(ReadMenuBlock(block), menu);
}

TEST(MenuBlock, EmptyMenu) {
  Bytes block = WriteMenuBlock(Menu{});
  Bytes expected = Archive([](ArchiveWriter& w) {
    w.WriteU32(0x80);
    w.WriteU32(0xFFFFFFFE);
    w.WriteString("");
  });
  EXPECT_EQ(block, expected);
  std::optional<Menu> read = ReadMenuBlock(block);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Count(), 0);
}

TEST(MenuBlock, NestedRoundTrip) {
  Menu menu = NestedMenu();
  Bytes block = WriteMenuBlock(menu);
  EXPECT_EQ(ReadMenuBlock(block), menu);
  EXPECT_EQ(WriteMenuBlock(*ReadMenuBlock(block)), block);
}

TEST(MenuBlock, MalformedBlocks) {
  auto popupAt = [](std::uint32_t offset) {
    return Archive([offset](ArchiveWriter& w) {
      w.WriteU32(0x90);
      w.WriteU32(offset);
      w.WriteString("P");
    });
  };
  EXPECT_FALSE(ReadMenuBlock(popupAt(0)));        // its own start: a cycle
  EXPECT_FALSE(ReadMenuBlock(popupAt(0x10000)));  // outside the block
  // Each popup's submenu is the next item, one level deeper, without end.
  Bytes deep;
  for (int level = 0; level <= kMaxMenuDepth; ++level) {
    Bytes item = popupAt(static_cast<std::uint32_t>((level + 1) * 10));
    deep.insert(deep.end(), item.begin(), item.end());
  }
  EXPECT_FALSE(ReadMenuBlock(deep));
  Bytes block = WriteMenuBlock(NestedMenu());
  block.resize(block.size() - 3);
  EXPECT_THROW(ReadMenuBlock(block), ArchiveEndOfData);
}

TEST(MenuSection, SlotsAndRoundTrip) {
  BFR_CSysFrameManager frame;
  frame.MainMenu() = std::make_unique<Menu>(NestedMenu());
  frame.MenuSlot(133) = std::make_unique<Menu>();
  Bytes section = frame.WriteMenuSection();
  ASSERT_GE(section.size(), 164u);
  EXPECT_EQ(bytes::GetU16(section.data()), 1);
  EXPECT_EQ(bytes::GetU16(section.data() + 2), 10);
  std::uint32_t mainSize = static_cast<std::uint32_t>(WriteMenuBlock(NestedMenu()).size());
  struct Slot {
    std::uint32_t id, offset, size;
  } expected[10] = {{130, 0, mainSize}, {0, mainSize, 0}, {0, mainSize, 0}, {133, mainSize, 9}};
  for (int i = 4; i < 10; ++i) expected[i] = {0, mainSize + 9, 0};
  for (int i = 0; i < 10; ++i) {
    const std::uint8_t* slot = section.data() + 4 + 16 * i;
    EXPECT_EQ(bytes::GetU32(slot), expected[i].id) << i;
    EXPECT_EQ(bytes::GetU32(slot + 8), expected[i].offset) << i;
    EXPECT_EQ(bytes::GetU32(slot + 12), expected[i].size) << i;
  }
  EXPECT_EQ(section.size(), 164u + mainSize + 9);  // an empty menu is one 9-byte item

  BFR_CSysFrameManager read;
  ASSERT_TRUE(read.ReadMenuSection(section));
  ASSERT_TRUE(read.MainMenu());
  EXPECT_EQ(*read.MainMenu(), NestedMenu());
  EXPECT_FALSE(read.ContextMenu());
  ASSERT_TRUE(read.MenuById(133));
  EXPECT_EQ(read.MenuById(133)->Count(), 0);

  bytes::PutU32(section.data() + 4 + 8, 0xFFFFFF00);  // main menu's offset far past the end
  EXPECT_FALSE(read.ReadMenuSection(section));
}

TEST(ToolBarSection, NameSuffixAndRoundTrip) {
  Bytes section = StreamSection(2, 2, [](ArchiveWriter& w) {
    w.WriteU32(4);
    w.WriteString("Draw#@AppCom");
    w.WriteU32(2);
    w.WriteU32(0x8101);
    w.WriteU32(0x8102);
    w.WriteU32(1);
    w.WriteU32(3);
    w.WriteU32(4);
    w.WriteU32(1);
    w.WriteString("A#@AppComB");
    w.WriteU32(0);
    w.WriteU32(0);
  });
  BFR_CSysFrameManager frame;
  ASSERT_TRUE(frame.ReadToolBarSection(section));
  CSysToolBar* draw = frame.FindToolBar(4);
  ASSERT_TRUE(draw);
  EXPECT_EQ(draw->Name(), "Draw");
  EXPECT_TRUE(draw->IsCommonApp());
  ASSERT_EQ(draw->Buttons().GetNum(), 2);
  EXPECT_EQ(draw->Buttons()[1].command, 0x8102u);
  EXPECT_EQ(draw->Pairs()[0], (FramePair{3, 4}));
  CSysToolBar* other = frame.FindToolBar(1);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Name(), "A#@AppComB");
  EXPECT_FALSE(other->IsCommonApp());
  // Written in list order (ascending ids), the same records come back.
  BFR_CSysFrameManager again;
  ASSERT_TRUE(again.ReadToolBarSection(frame.WriteToolBarSection()));
  EXPECT_EQ(again.WriteToolBarSection(), frame.WriteToolBarSection());
  EXPECT_EQ(bytes::GetU32(frame.WriteToolBarSection().data() + 12), 1u);
}

TEST(ToolBarSection, RepeatedIdIsReadAndDropped) {
  Bytes section = StreamSection(2, 2, [](ArchiveWriter& w) {
    for (const char* name : {"First", "Second"}) {
      w.WriteU32(9);
      w.WriteString(name);
      w.WriteU32(0);
      w.WriteU32(0);
    }
  });
  BFR_CSysFrameManager frame;
  ASSERT_TRUE(frame.ReadToolBarSection(section));
  EXPECT_EQ(frame.ToolBars()->GetNum(), 1);
  EXPECT_EQ(frame.FindToolBar(9)->Name(), "First");
}

TEST(ToolBoxSection, PageIdsAndPageToolbars) {
  for (std::uint32_t base : {0u, 0x500u}) {
    Bytes boxes = StreamSection(3, 1, [base](ArchiveWriter& w) {
      w.WriteU32(5);
      w.WriteString("Box");
      w.WriteU32(2);
      w.WriteU32(base | 1);
      w.WriteU32(base | 2);
      w.WriteU32(0);
    });
    BFR_CSysFrameManager frame;
    ASSERT_TRUE(frame.ReadToolBoxSection(boxes));
    const CSysToolBox& box = *(*frame.ToolBoxes())[0];
    EXPECT_EQ(box.Pages()[0].toolbarId, 0x501u);
    EXPECT_EQ(box.Pages()[1].toolbarId, 0x502u);
    EXPECT_EQ(frame.FindToolBar(0x502), box.Pages()[1].toolbar.get());
    // The toolbars section fills the page toolbars rather than adding new ones.
    Bytes bars = StreamSection(2, 1, [](ArchiveWriter& w) {
      w.WriteU32(0x502);
      w.WriteString("Circle");
      w.WriteU32(1);
      w.WriteU32(0x8101);
      w.WriteU32(0);
    });
    ASSERT_TRUE(frame.ReadToolBarSection(bars));
    EXPECT_EQ(box.Pages()[1].toolbar->Name(), "Circle");
    EXPECT_EQ(frame.ToolBars()->GetNum(), 2);
    // Written by full page id; reading that gives the same ids.
    BFR_CSysFrameManager again;
    ASSERT_TRUE(again.ReadToolBoxSection(frame.WriteToolBoxSection()));
    EXPECT_EQ(again.WriteToolBoxSection(), frame.WriteToolBoxSection());
  }
}

TEST(ToolBoxSection, DuplicateToolboxIsDroppedWithItsPages) {
  Bytes boxes = StreamSection(3, 2, [](ArchiveWriter& w) {
    for (std::uint32_t page : {1u, 7u}) {
      w.WriteU32(2);
      w.WriteString("Box");
      w.WriteU32(1);
      w.WriteU32(page);
      w.WriteU32(0);
    }
  });
  BFR_CSysFrameManager frame;
  ASSERT_TRUE(frame.ReadToolBoxSection(boxes));
  EXPECT_EQ(frame.ToolBoxes()->GetNum(), 1);
  EXPECT_TRUE(frame.FindToolBar(0x201));
  EXPECT_FALSE(frame.FindToolBar(0x207));
}

TEST(ToolBarSection, PageToolbarMissingFromTheListFails) {
  BFR_CSysFrameManager frame;
  frame.EnsureToolLists();
  auto box = std::make_unique<CSysToolBox>();
  box->SetId(3);
  box->AddPage(1);
  frame.ToolBoxes()->Add(std::move(box));  // its page toolbar is not listed
  Bytes bars = StreamSection(2, 1, [](ArchiveWriter& w) {
    w.WriteU32(0x301);
    w.WriteString("x");
    w.WriteU32(0);
    w.WriteU32(0);
  });
  EXPECT_FALSE(frame.ReadToolBarSection(bars));
}

TEST(CommandSection, CategoriesCommandsAndUpdates) {
  Bytes section = StreamSection(6, 5, [](ArchiveWriter& w) {
    w.WriteU32(0x8100);
    w.WriteString("Category");
    WriteCommandRecord(w, 0x8101, "Open", "#K", {{1, 2}});
    WriteCommandRecord(w, 0x8101, "", "");           // changes nothing
    WriteCommandRecord(w, 0x8101, "", "", {{5, 6}});  // replaces the pairs
    w.WriteU32(0x8100);
    w.WriteString("Renamed");
  });
  BFR_CSysFrameManager frame;
  ASSERT_TRUE(frame.ReadCommandSection(section));
  ASSERT_EQ(frame.Categories()->GetNum(), 1);
  EXPECT_EQ((*frame.Categories())[0].text, "Renamed");
  ASSERT_EQ(frame.Commands()->GetNum(), 2);  // the record and the built-in command
  FrameCommandEntry* open = frame.FindCommand(0x8101);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->command.firstText, "Open");
  EXPECT_EQ(open->command.marker, '#');
  EXPECT_EQ(open->command.sortText, "K");
  ASSERT_EQ(open->command.pairs.GetNum(), 1);
  EXPECT_EQ(open->command.pairs[0], (FramePair{5, 6}));
  FrameCommandEntry* builtIn = frame.FindCommand(kBuiltInCommandId);
  ASSERT_TRUE(builtIn);
  EXPECT_EQ(builtIn->command.firstText, "ﾍﾟｰｼﾞ変更");
  EXPECT_EQ(builtIn->command.secondPresentation.numbers[0], 0x40200401u);

  // The built-in command is never written: one category and one command.
  Bytes written = frame.WriteCommandSection();
  EXPECT_EQ(bytes::GetU32(written.data() + 4), 2u);
  BFR_CSysFrameManager again;
  ASSERT_TRUE(again.ReadCommandSection(written));
  EXPECT_EQ(again.WriteCommandSection(), written);
}

TEST(CommandSection, PresentationKindsRoundTrip) {
  BFR_CSysFrameManager frame;
  frame.EnsureCommandLists();
  std::uint32_t id = 0x8101;
  for (std::uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u}) {
    for (std::uint32_t valueKind : {1u, 2u}) {
      FrameCommand c;
      c.id = id++;
      c.sortText = "S";
      c.firstPresentation.kind = kind;
      c.firstPresentation.valueKind = c.firstPresentation.HasValue() ? valueKind : 0;
      if (c.firstPresentation.HasValue()) {
        if (valueKind == 2) c.firstPresentation.valueText = "bmp"; else c.firstPresentation.valueNumber = 77;
      }
      for (int i = 0; i < c.firstPresentation.NumberCount(); ++i) c.firstPresentation.numbers[i] = 100 + i;
      c.secondPresentation = c.firstPresentation;
      frame.Commands()->InsSort(FrameCommandEntry{"", std::move(c)}, CompareCommandEntries);
    }
  }
  Bytes written = frame.WriteCommandSection();
  BFR_CSysFrameManager read;
  ASSERT_TRUE(read.ReadCommandSection(written));
  for (const FrameCommandEntry& e : *frame.Commands()) {
    FrameCommandEntry* back = read.FindCommand(e.command.id);
    ASSERT_TRUE(back) << e.command.id;
    if (e.command.firstPresentation.kind != 0) {
      EXPECT_EQ(back->command.firstPresentation, e.command.firstPresentation);
    }
  }
  written.resize(written.size() - 1);
  BFR_CSysFrameManager truncated;
  EXPECT_FALSE(truncated.ReadCommandSection(written));
}

TEST(CommandSection, ListOrderIsSortTextThenId) {
  Bytes section = StreamSection(6, 3, [](ArchiveWriter& w) {
    WriteCommandRecord(w, 0x8103, "c", "B");
    WriteCommandRecord(w, 0x8102, "b", "@A");
    WriteCommandRecord(w, 0x8101, "a", "B");
  });
  BFR_CSysFrameManager frame;
  ASSERT_TRUE(frame.ReadCommandSection(section));
  std::vector<std::uint32_t> ids;
  for (const FrameCommandEntry& e : *frame.Commands()) ids.push_back(e.command.id);
  // The built-in command has an empty sort text and comes first.
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{kBuiltInCommandId, 0x8102, 0x8101, 0x8103}));
}

TEST(ShortcutSection, Lengths) {
  auto section = [](std::uint32_t length, std::size_t bytesAfter) {
    Bytes s(8 + bytesAfter, 0);
    bytes::PutU32(s.data(), 5);
    bytes::PutU32(s.data() + 4, length);
    for (std::size_t i = 0; i + 6 <= bytesAfter; i += 6) {
      s[8 + i] = 9;
      bytes::PutU16(s.data() + 8 + i + 2, static_cast<std::uint16_t>('A' + i));
      bytes::PutU16(s.data() + 8 + i + 4, static_cast<std::uint16_t>(0x8101 + i));
    }
    return s;
  };
  BFR_CSysFrameManager frame;
  ASSERT_TRUE(frame.ReadShortcutSection(section(0, 0)));
  EXPECT_FALSE(frame.Shortcuts());
  ASSERT_TRUE(frame.ReadShortcutSection(section(13, 13)));
  ASSERT_TRUE(frame.Shortcuts());
  ASSERT_EQ(frame.Shortcuts()->size(), 2u);
  EXPECT_EQ((*frame.Shortcuts())[1], (ShortcutEntry{9, 'A' + 6, 0x8101 + 6}));
  Bytes written = frame.WriteShortcutSection();
  EXPECT_EQ(written, section(12, 12));
  EXPECT_FALSE(frame.ReadShortcutSection(section(18, 12)));
}

TEST(DockSection, RoundTripAndBadData) {
  BFR_CSysFrameManager frame;
  FillSampleFrameData(frame, 1, false);
  Bytes section = frame.WriteDockSection();
  EXPECT_EQ(bytes::GetU32(section.data()), 4u);
  EXPECT_EQ(bytes::GetU32(section.data() + 4), section.size() - 20);
  BFR_CSysFrameManager read;
  ASSERT_TRUE(read.ReadDockSection(section));
  ASSERT_TRUE(read.Dock());
  EXPECT_EQ(*read.Dock(), *frame.Dock());
  EXPECT_EQ(read.WriteDockSection(), section);

  BFR_CSysFrameManager none;
  Bytes empty = none.WriteDockSection();
  EXPECT_EQ(empty.size(), 20u);
  ASSERT_TRUE(none.ReadDockSection(empty));
  EXPECT_FALSE(none.Dock());

  Bytes wrongCount = section;
  bytes::PutU32(wrongCount.data() + 20 + 12, 0x7FFFFFFF);  // bar count far beyond the data
  EXPECT_FALSE(none.ReadDockSection(wrongCount));
  Bytes truncated(section.begin(), section.end() - 1);
  EXPECT_FALSE(none.ReadDockSection(truncated));
}

TEST(DockLayout, PointScaling) {
  DockLayout layout;
  EXPECT_EQ(layout.ScalePoint({100, 100}, {1920, 1080}), (DockPoint{100, 100}));
  layout.SetRecordedScreen({1000, 500});
  EXPECT_EQ(layout.ScalePoint({100, 100}, {2000, 1000}), (DockPoint{200, 200}));
  EXPECT_EQ(layout.ScalePoint({100, 100}, {0, 0}), (DockPoint{100, 100}));
}

TEST(MenuBlock, HighlightAndPopupBitsOfCommandsDoNotBreakTheEncoding) {
  Menu menu;
  menu.Append(0x80 | menu_flags::kChecked, 0x8101, "Highlighted");
  menu.Append(menu_flags::kPopup, 0x8102, "Not a popup");
  menu.Append(0, 0x8103, "Last");
  std::optional<Menu> read = ReadMenuBlock(WriteMenuBlock(menu));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Count(), 3);
  EXPECT_EQ(read->items[0].flags, menu_flags::kChecked);
  EXPECT_EQ(read->items[1].flags, 0u);
  EXPECT_FALSE(read->items[1].IsPopup());
  EXPECT_EQ(read->items[2].id, 0x8103u);
}

TEST(CommandSection, ChangedSortTextKeepsThePlace) {
  Bytes section = StreamSection(6, 3, [](ArchiveWriter& w) {
    WriteCommandRecord(w, 0x8101, "a", "A");
    WriteCommandRecord(w, 0x8102, "b", "B");
    WriteCommandRecord(w, 0x8101, "", "#C");
  });
  BFR_CSysFrameManager frame;
  ASSERT_TRUE(frame.ReadCommandSection(section));
  ASSERT_EQ(frame.Commands()->GetNum(), 3);
  EXPECT_EQ((*frame.Commands())[1].command.id, 0x8101u);
  EXPECT_EQ((*frame.Commands())[1].command.StoredSortText(), "#C");
  EXPECT_EQ((*frame.Commands())[1].command.firstText, "a");
}
