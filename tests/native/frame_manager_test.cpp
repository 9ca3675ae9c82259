#include "frame/frame_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "core/archive.h"
#include "core/byte_io.h"
#include "fixtures/frame_fixtures.h"
#include "frame/frame_entry_layout.h"
#include "frame/frame_library.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The set a frame data belongs to, with base and common slots, loaded from fake libraries.
class FrameSet : public FrameDataOwner {
 public:
  BFR_CSysFrameManager* BaseFrame() const override { return base.get(); }
  BFR_CSysFrameManager* CommonFrame() const override { return common.get(); }

  std::unique_ptr<BFR_CSysFrameManager> Load(int application, FakeFrameLibrary& library) {
    auto frame = std::make_unique<BFR_CSysFrameManager>();
    frame->SetEquipmentNumber(static_cast<std::uint8_t>(application));
    frame->SetOwner(this);
    loaded = frame->LoadFromLibrary(library);
    return frame;
  }

  std::unique_ptr<BFR_CSysFrameManager> base, common;
  bool loaded = false;
};

Menu Popup(const std::string& text, std::uint32_t id) {
  Menu sub;
  sub.Append(0, id, "item" + std::to_string(id));
  Menu m;
  m.AppendPopup(0, std::move(sub), text);
  return m;
}

Menu BaseMainMenu() {
  Menu main;
  for (auto& [text, id] : std::vector<std::pair<std::string, std::uint32_t>>{
           {"ファイル(&F)", 0x8101}, {"編集(&E)", 0x8201}, {"表示（&V）", 0x8301}})
    main.items.push_back(Popup(text, id).items[0]);
  main.Append(0, 0x8401, "ヘルプ");
  return main;
}

FakeFrameLibrary SampleLibrary(int application) {
  FakeFrameLibrary library;
  library.frameData = MakeSampleFrameDataResource(application);
  return library;
}

std::vector<std::uint32_t> ToolBarIds(const BFR_CSysFrameManager& frame) {
  std::vector<std::uint32_t> ids;
  for (const ToolBarRef& bar : *frame.ToolBars()) ids.push_back(bar->Id());
  return ids;
}

// Section `s` of an entry, and the entry with `section` as section `s`, put after the others.
Bytes SectionOf(const Bytes& entry, frame_entry::Section s) {
  std::span<const std::uint8_t> all(entry);
  std::span<const std::uint8_t> section =
      frame_entry::SectionBytes(all.first<frame_entry::kHeaderSize>(), all.subspan(frame_entry::kHeaderSize), s);
  return Bytes(section.begin(), section.end());
}
Bytes WithSection(Bytes entry, frame_entry::Section s, const Bytes& section) {
  bytes::PutU32(entry.data() + 4 + 8 * s, static_cast<std::uint32_t>(entry.size() - frame_entry::kHeaderSize));
  bytes::PutU32(entry.data() + 8 + 8 * s, static_cast<std::uint32_t>(section.size()));
  entry.insert(entry.end(), section.begin(), section.end());
  return entry;
}

// A toolbars section of two records of toolbar 64: the second, which the reader drops, with a name
// of `nameSize` bytes.
Bytes RepeatedToolBarSection(std::size_t nameSize) {
  Bytes stream;
  {
    VectorSink sink(stream);
    ArchiveWriter out(sink);
    for (const std::string& name : {std::string("bar"), std::string(nameSize, 'x')}) {
      out.WriteU32(64);
      out.WriteString(name);
      out.WriteU32(0);  // no buttons
      out.WriteU32(0);  // no pairs
    }
    out.Flush();
  }
  Bytes section(12);
  bytes::PutU32(section.data(), 2);
  bytes::PutU32(section.data() + 4, 2);
  bytes::PutU32(section.data() + 8, static_cast<std::uint32_t>(stream.size()));
  section.insert(section.end(), stream.begin(), stream.end());
  return section;
}

enum class EntryRound { Refused, ReadsBack, WrittenRefused, WrittenChanges };
const char* ToString(EntryRound r) {
  switch (r) {
    case EntryRound::Refused: return "refused";
    case EntryRound::ReadsBack: return "read, and its written entry reads back";
    case EntryRound::WrittenRefused: return "read, but its written entry is refused";
    default: return "read, but its written entry reads as other data";
  }
}

// Reads an entry of application 1, writes it, and reads what was written.
EntryRound ReadWriteRead(const Bytes& entry) {
  BFR_CSysFrameManager first, again;
  first.SetEquipmentNumber(1);
  again.SetEquipmentNumber(1);
  if (!first.Parse(entry)) return EntryRound::Refused;
  const Bytes written = first.Serialize();
  if (!again.Parse(written)) return EntryRound::WrittenRefused;
  return again.Serialize() == written ? EntryRound::ReadsBack : EntryRound::WrittenChanges;
}

}  // namespace

TEST(FrameEntry, RoundTripOfEverySampleApplication) {
  for (int application : kSampleApplications) {
    BFR_CSysFrameManager frame;
    FillSampleFrameData(frame, application, true);
    Bytes entry = frame.Serialize();
    EXPECT_EQ(bytes::GetU16(entry.data()), application);
    // Sections back to back after the header.
    std::uint32_t expectedOffset = 0;
    for (int s = 0; s < 6; ++s) {
      EXPECT_EQ(bytes::GetU32(entry.data() + 4 + 8 * s), expectedOffset);
      expectedOffset += bytes::GetU32(entry.data() + 8 + 8 * s);
    }
    EXPECT_EQ(entry.size(), 52 + expectedOffset);

    BFR_CSysFrameManager read;
    read.SetEquipmentNumber(static_cast<std::uint8_t>(application));
    ASSERT_TRUE(read.Parse(entry)) << application;
    EXPECT_EQ(read.Serialize(), entry) << application;
    ASSERT_TRUE(read.MainMenu());
    EXPECT_EQ(*read.MainMenu(), *frame.MainMenu());
    EXPECT_TRUE(read.FindCommand(kBuiltInCommandId));
  }
}

TEST(FrameEntry, ParseRefusals) {
  BFR_CSysFrameManager source;
  FillSampleFrameData(source, 3, true);
  Bytes entry = source.Serialize();
  BFR_CSysFrameManager other;
  other.SetEquipmentNumber(4);
  EXPECT_FALSE(other.Parse(entry));
  BFR_CSysFrameManager same;
  same.SetEquipmentNumber(3);
  EXPECT_FALSE(same.Parse(std::span(entry).first(51)));
  Bytes cut(entry.begin(), entry.end() - 1);  // the last section ends past the entry
  EXPECT_FALSE(same.Parse(cut));
}

// Stored data whose few bytes declare far more objects than they could honestly describe is
// refused before it takes more memory than its size allows; the same shapes at a small size, and
// a large entry of honest data, read.
TEST(FrameEntry, DataAskingForMoreMemoryThanItsSizeIsRefused) {
  const struct {
    AmplifyingFrameData kind;
    const char* name;
  } kinds[] = {{AmplifyingFrameData::ToolBoxPages, "toolbox pages"},
               {AmplifyingFrameData::ToolBarButtons, "toolbar buttons"},
               {AmplifyingFrameData::SharedSubmenu, "a shared submenu"},
               {AmplifyingFrameData::Commands, "commands without texts"}};
  for (const auto& k : kinds) {
    BFR_CSysFrameManager small, large;
    small.SetEquipmentNumber(1);
    large.SetEquipmentNumber(1);
    EXPECT_TRUE(small.Parse(MakeAmplifyingFrameEntry(k.kind, 4096))) << k.name;
    EXPECT_FALSE(large.Parse(MakeAmplifyingFrameEntry(k.kind, std::size_t{1} << 20))) << k.name;
  }

  BFR_CSysFrameManager honest;
  FillSampleFrameData(honest, 1, true);
  for (std::uint32_t i = 1; i <= 3000; ++i) {
    FrameCommand c;
    c.id = 0x10000 + (i << 8 | 1);
    c.firstText = "コマンドの名前 " + std::to_string(i);
    c.secondText = "コマンドの説明の文 " + std::to_string(i);
    c.SetStoredSortText("#S" + std::to_string(i));
    c.pairs.Add({0, i});
    honest.Commands()->InsSort({std::string(), std::move(c)}, CompareCommandEntries);
  }
  for (std::uint32_t id = 100; id < 400; ++id) {
    auto bar = std::make_shared<CSysToolBar>();
    bar->SetId(id);
    bar->SetStoredName("ツールバー " + std::to_string(id));
    for (std::uint32_t b = 0; b < 30; ++b) bar->AddButton(0x10000 + b);
    honest.InsertToolBar(bar);
  }
  for (int i = 0; i < 2000; ++i) honest.ContextMenu()->Append(0, 0x8101, "項目 " + std::to_string(i));
  const Bytes entry = honest.Serialize();
  BFR_CSysFrameManager read;
  read.SetEquipmentNumber(1);
  ASSERT_TRUE(read.Parse(entry)) << entry.size() << " bytes";
  EXPECT_EQ(read.Serialize(), entry);
}

// Stored bytes that are no data (bytes after the sections, the rest of a section after its
// records, a record the reader drops) do not pay for data that asks for more memory than the
// entry it is written as allows: such an entry is refused, or its data would be written as an
// entry that no read accepts. The same shapes at a small size read and are written as they read.
TEST(FrameEntry, WhatAReadAcceptsReadsAgainOnceWritten) {
  constexpr std::size_t kSlack = 64 * 1024;
  const struct {
    AmplifyingFrameData kind;
    std::size_t size;  // over its budget alone, within it with the slack
    const char* name;
  } data[] = {{AmplifyingFrameData::Commands, 120000, "commands without texts"},
              {AmplifyingFrameData::ToolBoxPages, 100000, "toolbox pages"}};
  const struct {
    Bytes (*add)(const Bytes& entry);
    const char* name;
  } slacks[] = {
      {[](const Bytes& entry) {
         Bytes padded = entry;
         padded.insert(padded.end(), kSlack, 0xEE);
         return padded;
       },
       "bytes after the sections"},
      {[](const Bytes& entry) {
         Bytes commands = SectionOf(entry, frame_entry::kCommands);
         commands.insert(commands.end(), kSlack, 0xEE);
         return WithSection(entry, frame_entry::kCommands, commands);
       },
       "bytes after the commands section's records"},
      {[](const Bytes& entry) { return WithSection(entry, frame_entry::kToolBars, RepeatedToolBarSection(kSlack)); },
       "a repeated toolbar record with a long name"},
  };
  for (const auto& d : data) {
    for (const auto& slack : slacks) {
      EXPECT_STREQ(ToString(ReadWriteRead(slack.add(MakeAmplifyingFrameEntry(d.kind, 4096)))),
                   ToString(EntryRound::ReadsBack))
          << d.name << " and " << slack.name << ", small";
      EXPECT_STREQ(ToString(ReadWriteRead(slack.add(MakeAmplifyingFrameEntry(d.kind, d.size)))),
                   ToString(EntryRound::Refused))
          << d.name << " and " << slack.name;
    }
  }
  // A section read on its own keeps to the same rule.
  Bytes commands = SectionOf(MakeAmplifyingFrameEntry(AmplifyingFrameData::Commands, 120000), frame_entry::kCommands);
  commands.insert(commands.end(), kSlack, 0xEE);
  BFR_CSysFrameManager section;
  EXPECT_FALSE(section.ReadCommandSection(commands));
}

TEST(FrameEntry, ClearReleasesEverything) {
  BFR_CSysFrameManager frame;
  FillSampleFrameData(frame, 1, true);
  std::weak_ptr<CSysToolBar> page = (*frame.ToolBoxes())[0]->Pages()[0].toolbar;
  frame.Clear();
  EXPECT_FALSE(frame.MainMenu());
  EXPECT_FALSE(frame.Shortcuts());
  EXPECT_FALSE(frame.Dock());
  EXPECT_EQ(frame.ToolBars()->GetNum(), 0);
  EXPECT_EQ(frame.Commands()->GetNum(), 0);
  EXPECT_TRUE(page.expired());
}

TEST(FrameLibrary, BaseCommonAndEquipmentMerge) {
  FrameSet set;
  FakeFrameLibrary baseLib = SampleLibrary(1);
  baseLib.menus[130] = BaseMainMenu();
  set.base = set.Load(1, baseLib);
  ASSERT_TRUE(set.loaded);
  FakeFrameLibrary commonLib = SampleLibrary(16);
  set.common = set.Load(16, commonLib);
  ASSERT_TRUE(set.loaded);
  FakeFrameLibrary equipLib = SampleLibrary(3);
  auto equip = set.Load(3, equipLib);
  ASSERT_TRUE(set.loaded);

  EXPECT_EQ(equip->Version(), BCM_CVersion(6, 0, 1, 17));
  // Commands: the base's and the common part's, updated and extended by the equipment's own.
  EXPECT_TRUE(equip->FindCommand(0x8101));
  EXPECT_TRUE(equip->FindCommand(0x9001));
  EXPECT_TRUE(equip->FindCommand(0x8301));
  EXPECT_TRUE(equip->FindCommand(kBuiltInCommandId));
  FrameCommandEntry* reopened = equip->FindCommand(0x8102);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->command.firstText, "開く(設備)");
  EXPECT_EQ(reopened->command.secondText, "開く(2)");
  EXPECT_EQ(equip->Categories()->GetNum(), 4);

  // Shortcut keys: Ctrl+S is the equipment's; the base's other keys and the common key join.
  ASSERT_TRUE(equip->Shortcuts());
  std::map<std::uint16_t, ShortcutEntry> byCommand;
  for (const ShortcutEntry& e : *equip->Shortcuts()) byCommand[e.command] = e;
  EXPECT_EQ(byCommand.count(0x8103), 0u);
  EXPECT_EQ(byCommand[0x8301].key, 'S');
  EXPECT_EQ(byCommand.count(0x8101), 1u);
  EXPECT_EQ(byCommand.count(0x9001), 1u);

  // Toolbars: the base's and the common part's, its toolbox pages once, then its own; the
  // unnamed 0x0A01 took toolbar 1's content.
  EXPECT_EQ(ToolBarIds(*equip), (std::vector<std::uint32_t>{1, 2, 0x10, 0x90, 0x301, 0x302, 0x0A01}));
  EXPECT_EQ(equip->ToolBoxes()->GetNum(), 1);
  EXPECT_NE((*equip->ToolBoxes())[0]->Pages()[0].toolbar.get(),
            (*set.base->ToolBoxes())[0]->Pages()[0].toolbar.get());
  CSysToolBar* unnamed = equip->FindToolBar(0x0A01);
  EXPECT_EQ(unnamed->Name(), "標準");
  EXPECT_EQ(unnamed->Buttons().GetNum(), 3);
  EXPECT_EQ(unnamed->Pairs()[0], (FramePair{1, 7}));
  ASSERT_TRUE(equip->Dock());
  EXPECT_EQ(equip->Dock()->Bars()[0].barId, kFloatingFrameBarId);

  // The base's own data stayed its own.
  EXPECT_FALSE(set.base->FindCommand(0x8301));
  EXPECT_EQ(set.base->FindCommand(0x8102)->command.firstText, "開く");
}

TEST(FrameLibrary, BasePlaceholders) {
  FrameSet set;
  FakeFrameLibrary baseLib = SampleLibrary(1);
  baseLib.menus[130] = BaseMainMenu();
  set.base = set.Load(1, baseLib);
  ASSERT_TRUE(set.loaded);

  FakeFrameLibrary equipLib = SampleLibrary(3);
  Menu main;
  main.items.push_back(Popup("base編集(&X)", 1).items[0]);  // cut at its accelerator: 編集
  main.items.push_back(Popup("own", 0x8301).items[0]);
  main.Append(0, 1, "base表示");  // the base item's text is 表示（&V） with a double-byte paren
  main.Append(0, 1, "baseウィンドウ(&W)");  // no such base popup: stays
  equipLib.menus[130] = main;
  equipLib.menus[131] = Popup("baseファイル", 1);
  auto equip = set.Load(3, equipLib);
  ASSERT_TRUE(set.loaded);

  const Menu& resolved = *equip->MainMenu();
  ASSERT_EQ(resolved.Count(), 4);
  EXPECT_EQ(resolved.items[0].text, "編集(&E)");
  EXPECT_EQ(*resolved.items[0].submenu, *BaseMainMenu().items[1].submenu);
  EXPECT_EQ(resolved.items[1], main.items[1]);
  EXPECT_EQ(resolved.items[2].text, "表示（&V）");
  EXPECT_TRUE(resolved.items[2].IsPopup());
  EXPECT_EQ(resolved.items[3], main.items[3]);
  ASSERT_TRUE(equip->ContextMenu());
  EXPECT_EQ(equip->ContextMenu()->items[0].text, "ファイル(&F)");

  // A placeholder naming a base item that is no popup fails the load.
  equipLib.menus[130] = Popup("baseヘルプ", 1);
  set.Load(3, equipLib);
  EXPECT_FALSE(set.loaded);
  // No menu 131: no right-click menu, and no failure.
  equipLib.menus.erase(131);
  equipLib.menus[130] = main;
  auto noContext = set.Load(3, equipLib);
  EXPECT_TRUE(set.loaded);
  EXPECT_FALSE(noContext->ContextMenu());
}

TEST(FrameLibrary, Refusals) {
  FrameSet set;
  FakeFrameLibrary missing;
  set.Load(1, missing);
  EXPECT_FALSE(set.loaded);

  FakeFrameLibrary badHead = SampleLibrary(1);
  (*badHead.frameData)[8] = 17;  // file kind of an environment file
  set.Load(1, badHead);
  EXPECT_FALSE(set.loaded);

  // Without a base, equipment 3's unnamed toolbar 0x0A01 finds no toolbar 1.
  FakeFrameLibrary equipLib = SampleLibrary(3);
  auto equip = set.Load(3, equipLib);
  EXPECT_FALSE(set.loaded);
  EXPECT_EQ(equip->FindToolBar(0x0A01)->Name(), "");

  FakeFrameLibrary shortData = SampleLibrary(1);
  shortData.frameData->resize(64 + 51);
  set.Load(1, shortData);
  EXPECT_FALSE(set.loaded);
}

TEST(MenuTree, CutAtAccelerator) {
  struct Case {
    std::string text, cut;
  } cases[] = {
      {"File(&F)", "File"},   {"File", "File"},          {"&File", ""},
      {"A&B&C", "A&"},        {"編集(&E)", "編集"},       {"表示（&V）", "表示"},
      {"ソ&X", ""},           {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CutAtAccelerator(c.text), c.cut) << c.text;
}

TEST(MenuTree, CopyWithOldIdRemap) {
  Menu sub;
  sub.Append(0, 34647, "old");
  sub.Append(menu_flags::kChecked, 34617, "older");
  Menu menu;
  menu.AppendPopup(menu_flags::kGrayed, std::move(sub), "P");
  menu.Append(0, 34853, "top");
  Menu plain = CopyMenu(menu, false);
  EXPECT_EQ(plain, menu);
  Menu remapped = CopyMenu(menu, true);
  EXPECT_EQ(remapped.items[0].submenu->items[0].id, 34638u);  // translated once, not twice
  EXPECT_EQ(remapped.items[0].submenu->items[1].id, 34585u);
  EXPECT_EQ(remapped.items[0].State() & 0xFF, menu_flags::kGrayed | menu_flags::kPopup);
  EXPECT_EQ(remapped.items[1].id, 34836u);
}

TEST(ShortcutMerge, PrimaryKeysWinAndCommandsStayUnique) {
  ShortcutTable primary{{shortcut_flags::kVirtualKey | shortcut_flags::kControl, 'S', 0x8301},
                        {shortcut_flags::kVirtualKey, 0x70, 34647}};
  ShortcutTable secondary{{shortcut_flags::kControl, 'S', 0x8103},   // same key: the virtual-key bit does not count
                          {shortcut_flags::kShift, 'S', 0x8104},     // other modifiers: kept
                          {shortcut_flags::kControl, 'Q', 0x8301}};  // command already bound: dropped
  auto merged = MergeShortcutTables(primary, secondary, true);
  ASSERT_TRUE(merged);
  EXPECT_EQ(*merged, (ShortcutTable{{4, 'S', 0x8104}, {9, 'S', 0x8301}, {1, 0x70, 34638}}));
  EXPECT_FALSE(MergeShortcutTables(std::nullopt, std::nullopt, false));
}
