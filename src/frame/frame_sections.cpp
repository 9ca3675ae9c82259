// The six sections of a frame data entry: menus, toolbars, toolboxes, dock layout, shortcut
// keys and commands.
//
// Menus: u16 layout 1, u16 slot count (10), slots {menu id, reserved, offset, size} (u32 each),
// then the menu blocks; block offsets count from byte 164. Toolbars, toolboxes and commands: a
// 12-byte header {kind, record count, stream length} and an archive stream. Dock layout: a
// 20-byte header {4, length, 0, 0, 0} and the layout's bytes. Shortcut keys: {5, length} and
// 6-byte entries {flags, padding, key (u16), command (u16)}.
#include <array>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "core/archive.h"
#include "frame/frame_manager.h"
#include "frame/menu_stream.h"

namespace {

constexpr std::size_t kMenuHeaderSize = 164;
constexpr std::uint16_t kMenuSlotCount = 10;
constexpr std::size_t kMenuSlotSize = 16;
constexpr std::array<std::uint32_t, 5> kStoredMenuIds = {130, 131, 132, 133, 134};
constexpr std::size_t kStreamHeaderSize = 12;
constexpr std::size_t kDockHeaderSize = 20;
constexpr std::size_t kShortcutHeaderSize = 8;

// Writes a sectioned archive stream behind a {kind, count, length} header.
template <typename WriteRecords>
std::vector<std::uint8_t> StreamSection(std::uint32_t kind, WriteRecords writeRecords) {
  std::vector<std::uint8_t> stream;
  std::uint32_t count = 0;
  {
    VectorSink sink(stream);
    ArchiveWriter out(sink);
    count = writeRecords(out);
    out.Flush();
  }
  std::vector<std::uint8_t> section(kStreamHeaderSize);
  bytes::PutU32(section.data(), kind);
  bytes::PutU32(section.data() + 4, count);
  bytes::PutU32(section.data() + 8, static_cast<std::uint32_t>(stream.size()));
  section.insert(section.end(), stream.begin(), stream.end());
  return section;
}

// The record count of a stream section's {kind, count, length} header; the stream follows it.
// A section shorter than its header raises ArchiveEndOfData.
std::uint32_t StreamSectionCount(std::span<const std::uint8_t> section) {
  ByteReader header(section);
  header.U32();
  const std::uint32_t count = header.U32();
  header.U32();
  return count;
}

void WritePairs(ArchiveWriter& out, const bliCAEAR<FramePair>& pairs) {
  out.WriteU32(static_cast<std::uint32_t>(pairs.GetNum()));
  for (const FramePair& p : pairs) {
    out.WriteU32(p.first);
    out.WriteU32(p.second);
  }
}

// Reads a pair count and the pairs; each pair is read before it is kept, so a false count ends
// in ArchiveEndOfData rather than a large allocation.
bliCAEAR<FramePair> ReadPairs(ArchiveReader& in, FrameReadBudget* budget) {
  bliCAEAR<FramePair> pairs;
  for (std::uint32_t n = in.ReadU32(); n > 0; --n) {
    FramePair p;
    p.first = in.ReadU32();
    p.second = in.ReadU32();
    if (budget) budget->Charge(FrameReadBudget::InArray<FramePair>());
    pairs.Add(p);
  }
  return pairs;
}

// What one toolbar costs as a record of its own: the object, its place in the toolbar lists and
// in the lookup of ids while a section is read.
constexpr std::size_t kToolBarCost = FrameReadBudget::OnHeap<CSysToolBar>() +
                                     2 * FrameReadBudget::InArray<ToolBarRef>() + FrameReadBudget::kHeapOverhead;

}  // namespace

// ---- Section 1: menus

std::vector<std::uint8_t> BFR_CSysFrameManager::WriteMenuSection() const {
  std::vector<std::uint8_t> section(kMenuHeaderSize, 0);
  bytes::PutU16(section.data(), 1);
  bytes::PutU16(section.data() + 2, kMenuSlotCount);
  for (std::size_t slot = 0; slot < kMenuSlotCount; ++slot) {
    std::uint8_t* entry = section.data() + 4 + slot * kMenuSlotSize;
    bytes::PutU32(entry + 8, static_cast<std::uint32_t>(section.size() - kMenuHeaderSize));
    const Menu* menu = slot < kStoredMenuIds.size() ? MenuById(kStoredMenuIds[slot]) : nullptr;
    if (!menu) continue;
    std::vector<std::uint8_t> block = WriteMenuBlock(*menu);
    entry = section.data() + 4 + slot * kMenuSlotSize;
    bytes::PutU32(entry, kStoredMenuIds[slot]);
    bytes::PutU32(entry + 12, static_cast<std::uint32_t>(block.size()));
    section.insert(section.end(), block.begin(), block.end());
  }
  return section;
}

bool BFR_CSysFrameManager::DecodeMenuSection(std::span<const std::uint8_t> section) {
  ByteReader header(section);
  header.U16();  // layout number, not checked
  std::uint16_t slots = header.U16();
  if (!header.Has(std::size_t{slots} * kMenuSlotSize)) throw ArchiveEndOfData("menu slots past the section's end");
  for (std::uint16_t i = 0; i < slots; ++i) {
    std::uint32_t id = header.U32();
    header.U32();
    std::uint64_t offset = header.U32();
    std::uint64_t size = header.U32();
    if (size == 0) continue;
    if (section.size() < kMenuHeaderSize || offset > section.size() - kMenuHeaderSize ||
        size > section.size() - kMenuHeaderSize - offset)
      throw ArchiveEndOfData("menu block past the section's end");
    std::optional<Menu> menu = ReadMenuBlock(section.subspan(kMenuHeaderSize + offset, size), budget_);
    if (!menu) return false;
    if (id >= 130 && id <= 134) MenuSlot(id) = std::make_unique<Menu>(std::move(*menu));
  }
  return true;
}

// ---- Section 2: toolbars

std::vector<std::uint8_t> BFR_CSysFrameManager::WriteToolBarSection() const {
  return StreamSection(2, [this](ArchiveWriter& out) {
    std::uint32_t count = 0;
    if (!toolBars_) return count;
    for (const ToolBarRef& bar : *toolBars_) {
      out.WriteU32(bar->Id());
      out.WriteString(bar->StoredName());
      out.WriteU32(static_cast<std::uint32_t>(bar->Buttons().GetNum()));
      for (const ToolbarButton& button : bar->Buttons()) out.WriteU32(button.command);
      WritePairs(out, bar->Pairs());
      ++count;
    }
    return count;
  });
}

bool BFR_CSysFrameManager::DecodeToolBarSection(std::span<const std::uint8_t> section) {
  const std::uint32_t count = StreamSectionCount(section);
  MemorySource source(section.subspan(kStreamHeaderSize));
  ArchiveReader in(source);
  if (!toolBars_) toolBars_ = std::make_unique<ToolBarList>();
  const std::unordered_set<std::uint32_t> pages = PageToolBarIds();
  // New toolbars join the list together at the end, each id once, the first record winning.
  std::vector<ToolBarRef> added;
  std::unordered_set<std::uint32_t> addedIds;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = in.ReadU32();
    ToolBarRef target;
    if (pages.contains(id)) {
      // The toolboxes section listed this page toolbar; the record fills it.
      const int index = ToolBarIndex(id);
      if (index < 0) return false;
      target = (*toolBars_)[index];
    } else {
      Charge(kToolBarCost);
      target = std::make_shared<CSysToolBar>();
      target->SetId(id);
      // A repeated id is read in full and dropped.
      if (ToolBarIndex(id) < 0 && addedIds.insert(id).second) added.push_back(target);
    }
    target->SetStoredName(in.ReadString());
    Charge(target->Name().size());
    for (std::uint32_t n = in.ReadU32(); n > 0; --n) {
      const std::uint32_t command = in.ReadU32();
      Charge(FrameReadBudget::InArray<ToolbarButton>());
      target->AddButton(command);
    }
    bliCAEAR<FramePair> pairs = ReadPairs(in, budget_);
    for (const FramePair& p : pairs) target->AddPair(p);
  }
  InsertToolBars(std::move(added));
  return true;
}

// ---- Section 3: toolboxes

std::vector<std::uint8_t> BFR_CSysFrameManager::WriteToolBoxSection() const {
  return StreamSection(3, [this](ArchiveWriter& out) {
    std::uint32_t count = 0;
    if (!toolBoxes_) return count;
    for (const auto& box : *toolBoxes_) {
      out.WriteU32(box->Id());
      out.WriteString(box->Name());
      out.WriteU32(static_cast<std::uint32_t>(box->Pages().GetNum()));
      for (const ToolboxPage& page : box->Pages()) out.WriteU32(page.toolbarId);
      WritePairs(out, box->Pairs());
      ++count;
    }
    return count;
  });
}

bool BFR_CSysFrameManager::DecodeToolBoxSection(std::span<const std::uint8_t> section) {
  const std::uint32_t count = StreamSectionCount(section);
  MemorySource source(section.subspan(kStreamHeaderSize));
  ArchiveReader in(source);
  EnsureToolLists();
  std::vector<std::unique_ptr<CSysToolBox>> boxes;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto box = std::make_unique<CSysToolBox>();
    box->SetId(in.ReadU32());
    box->SetName(in.ReadString());
    Charge(FrameReadBudget::OnHeap<CSysToolBox>() + 2 * FrameReadBudget::InArray<CSysToolBox*>() + box->Name().size());
    for (std::uint32_t n = in.ReadU32(); n > 0; --n) {
      const std::uint32_t value = in.ReadU32();
      // Each page is a toolbar of its own.
      Charge(FrameReadBudget::InArray<ToolboxPage>() + kToolBarCost);
      box->AddPage(value);
    }
    bliCAEAR<FramePair> pairs = ReadPairs(in, budget_);
    for (const FramePair& p : pairs) box->AddPair(p);
    boxes.push_back(std::move(box));
  }
  std::vector<CSysToolBox*> offered;
  for (const auto& box : boxes) offered.push_back(box.get());
  const std::vector<bool> kept = toolBoxes_->InsSortAll(boxes, [](const auto& a, const auto& b) {
    return a->Id() < b->Id() ? -1 : a->Id() > b->Id() ? 1 : 0;
  });
  // Page toolbars join the toolbar list only with a toolbox that is kept, so the list never
  // holds the pages of a dropped duplicate.
  std::vector<ToolBarRef> pages;
  for (std::size_t i = 0; i < offered.size(); ++i)
    if (kept[i])
      for (const ToolboxPage& page : offered[i]->Pages()) pages.push_back(page.toolbar);
  InsertToolBars(std::move(pages));
  return true;
}

// ---- Section 4: dock layout

std::vector<std::uint8_t> BFR_CSysFrameManager::WriteDockSection() const {
  std::vector<std::uint8_t> layout = dock_ ? dock_->Serialize() : std::vector<std::uint8_t>{};
  std::vector<std::uint8_t> section(kDockHeaderSize, 0);
  bytes::PutU32(section.data(), 4);
  bytes::PutU32(section.data() + 4, static_cast<std::uint32_t>(layout.size()));
  section.insert(section.end(), layout.begin(), layout.end());
  return section;
}

bool BFR_CSysFrameManager::DecodeDockSection(std::span<const std::uint8_t> section) {
  // Positions of bars are the least of a user's frame data: a layout that is not ours (written
  // elsewhere, or damaged) reads as no layout rather than costing the whole entry.
  if (section.size() < kDockHeaderSize) return true;
  ByteReader in(section);
  in.U32();
  std::uint32_t length = in.U32();
  in.Skip(12);
  if (length == 0 || !in.Has(length)) return true;
  auto layout = std::make_unique<DockLayout>();
  if (layout->Load(in.Bytes(length))) dock_ = std::move(layout);
  return true;
}

// ---- Section 5: shortcut keys

std::vector<std::uint8_t> BFR_CSysFrameManager::WriteShortcutSection() const {
  std::size_t count = shortcuts_ ? shortcuts_->size() : 0;
  std::vector<std::uint8_t> section(kShortcutHeaderSize + count * kShortcutEntrySize, 0);
  bytes::PutU32(section.data(), 5);
  bytes::PutU32(section.data() + 4, static_cast<std::uint32_t>(count * kShortcutEntrySize));
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* p = section.data() + kShortcutHeaderSize + i * kShortcutEntrySize;
    const ShortcutEntry& e = (*shortcuts_)[i];
    p[0] = e.flags;
    bytes::PutU16(p + 2, e.key);
    bytes::PutU16(p + 4, e.command);
  }
  return section;
}

bool BFR_CSysFrameManager::DecodeShortcutSection(std::span<const std::uint8_t> section) {
  ByteReader in(section);
  in.U32();
  std::size_t count = in.U32() / kShortcutEntrySize;
  if (!in.Has(count * kShortcutEntrySize)) throw ArchiveEndOfData("shortcut entries past the section's end");
  shortcuts_.reset();
  if (count == 0) return true;
  Charge(count * sizeof(ShortcutEntry));
  ShortcutTable table(count);
  for (ShortcutEntry& e : table) {
    e.flags = in.U8();
    in.U8();
    e.key = in.U16();
    e.command = in.U16();
  }
  shortcuts_ = std::move(table);
  return true;
}

// ---- Section 6: commands

std::vector<std::uint8_t> BFR_CSysFrameManager::WriteCommandSection() const {
  return StreamSection(6, [this](ArchiveWriter& out) {
    std::uint32_t count = 0;
    if (categories_) {
      for (const FrameCategory& category : *categories_) {
        out.WriteU32(category.id);
        out.WriteString(category.text);
        ++count;
      }
    }
    if (commands_) {
      for (const FrameCommandEntry& entry : *commands_) {
        const FrameCommand& c = entry.command;
        if (c.id == kBuiltInCommandId) continue;
        out.WriteU32(c.id);
        out.WriteString(c.firstText);
        out.WriteString(c.secondText);
        out.WriteString(c.StoredSortText());
        c.firstPresentation.Write(out);
        c.secondPresentation.Write(out);
        WritePairs(out, c.pairs);
        ++count;
      }
    }
    return count;
  });
}

bool BFR_CSysFrameManager::DecodeCommandSection(std::span<const std::uint8_t> section) {
  const std::uint32_t count = StreamSectionCount(section);
  MemorySource source(section.subspan(kStreamHeaderSize));
  ArchiveReader in(source);
  EnsureCommandLists();
  if (!FindCommand(kBuiltInCommandId)) {
    FrameCommandEntry builtIn{std::string(), MakeBuiltInCommand()};
    commands_->InsSort(std::move(builtIn), CompareCommandEntries);
  }
  // Records are looked up by id: the listed command of an id (the first in list order), or one
  // this section added. New categories and commands join their lists together at the end.
  std::unordered_map<std::uint32_t, FrameCommand*> commandById;
  for (FrameCommandEntry& entry : *commands_) commandById.emplace(entry.command.id, &entry.command);
  std::deque<FrameCommandEntry> added;
  std::vector<std::pair<std::string, char>> addedSortKeys;  // the sort text each was added with
  std::unordered_map<std::uint32_t, FrameCategory*> categoryById;
  for (FrameCategory& category : *categories_) categoryById.emplace(category.id, &category);
  std::deque<FrameCategory> addedCategories;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = in.ReadU32();
    if ((id & 0xFF) == 0) {
      std::string text = in.ReadString();
      Charge(FrameReadBudget::InArray<FrameCategory>() + FrameReadBudget::kHeapOverhead + text.size());
      if (auto found = categoryById.find(id); found != categoryById.end()) {
        found->second->text = std::move(text);
      } else {
        addedCategories.push_back({std::string(), id, 0, std::move(text)});
        categoryById.emplace(id, &addedCategories.back());
      }
      continue;
    }
    FrameCommand read;
    read.id = id;
    read.firstText = in.ReadString();
    read.secondText = in.ReadString();
    read.SetStoredSortText(in.ReadString());
    read.firstPresentation = CommandPresentation::Read(in);
    read.secondPresentation = CommandPresentation::Read(in);
    // The command, its place in the list and in the lookup by id, its sort key kept aside, and
    // its texts.
    Charge(2 * FrameReadBudget::InArray<FrameCommandEntry>() + FrameReadBudget::kHeapOverhead +
           FrameReadBudget::InArray<std::pair<std::string, char>>() + read.firstText.size() +
           read.secondText.size() + 2 * read.sortText.size() + read.firstPresentation.valueText.size() +
           read.secondPresentation.valueText.size());
    read.pairs = ReadPairs(in, budget_);
    if (auto found = commandById.find(id); found != commandById.end()) {
      // A repeated record updates the first command with that id; it keeps its place.
      FrameCommand& c = *found->second;
      if (!read.firstText.empty()) c.firstText = read.firstText;
      if (!read.secondText.empty()) c.secondText = read.secondText;
      if (!read.sortText.empty() || read.marker) {
        c.sortText = read.sortText;
        c.marker = read.marker;
      }
      if (read.firstPresentation.kind != 0) c.firstPresentation = read.firstPresentation;
      if (read.secondPresentation.kind != 0) c.secondPresentation = read.secondPresentation;
      if (!read.pairs.IsEmpty()) c.pairs = std::move(read.pairs);
    } else {
      addedSortKeys.emplace_back(read.sortText, read.marker);
      added.push_back({std::string(), std::move(read)});
      commandById.emplace(id, &added.back().command);
    }
  }
  std::vector<FrameCategory> categories(std::make_move_iterator(addedCategories.begin()),
                                        std::make_move_iterator(addedCategories.end()));
  categories_->InsSortAll(categories, CompareCategories);
  AddReadCommands(added, addedSortKeys);
  return true;
}

void BFR_CSysFrameManager::AddReadCommands(std::deque<FrameCommandEntry>& added,
                                           const std::vector<std::pair<std::string, char>>& sortKeys) {
  // A command takes its place by the sort text it was read with; a later record of its id that
  // changed the sort text leaves it there, as it does for a command listed before.
  std::unordered_map<std::uint32_t, std::pair<std::string, char>> changed;
  std::vector<FrameCommandEntry> entries;
  entries.reserve(added.size());
  for (std::size_t i = 0; i < added.size(); ++i) {
    FrameCommand& c = added[i].command;
    if (c.sortText != sortKeys[i].first || c.marker != sortKeys[i].second) {
      changed.emplace(c.id, std::make_pair(c.sortText, c.marker));
      c.sortText = sortKeys[i].first;
      c.marker = sortKeys[i].second;
    }
    entries.push_back(std::move(added[i]));
  }
  commands_->InsSortAll(entries, CompareCommandEntries);
  if (changed.empty()) return;
  for (FrameCommandEntry& entry : *commands_) {
    auto found = changed.find(entry.command.id);
    if (found == changed.end()) continue;
    entry.command.sortText = std::move(found->second.first);
    entry.command.marker = found->second.second;
    changed.erase(found);
  }
}
