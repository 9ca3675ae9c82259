// The six sections of a frame data entry: menus, toolbars, toolboxes, dock layout, shortcut
// keys and commands.
//
// Menus: u16 layout 1, u16 slot count (10), slots {menu id, reserved, offset, size} (u32 each),
// then the menu blocks; block offsets count from byte 164. Toolbars, toolboxes and commands: a
// 12-byte header {kind, record count, stream length} and an archive stream. Dock layout: a
// 20-byte header {4, length, 0, 0, 0} and the layout's bytes. Shortcut keys: {5, length} and
// 6-byte entries {flags, padding, key (u16), command (u16)}.
#include <array>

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
bliCAEAR<FramePair> ReadPairs(ArchiveReader& in) {
  bliCAEAR<FramePair> pairs;
  for (std::uint32_t n = in.ReadU32(); n > 0; --n) {
    FramePair p;
    p.first = in.ReadU32();
    p.second = in.ReadU32();
    pairs.Add(p);
  }
  return pairs;
}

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
    std::optional<Menu> menu = ReadMenuBlock(section.subspan(kMenuHeaderSize + offset, size));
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
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = in.ReadU32();
    ToolBarRef target;
    if (IsToolBoxPage(id)) {
      // The toolboxes section listed this page toolbar; the record fills it.
      for (const ToolBarRef& bar : *toolBars_)
        if (bar->Id() == id) target = bar;
      if (!target) return false;
    } else {
      target = std::make_shared<CSysToolBar>();
      target->SetId(id);
      InsertToolBar(target);  // a repeated id is read in full and dropped
    }
    target->SetStoredName(in.ReadString());
    for (std::uint32_t n = in.ReadU32(); n > 0; --n) target->AddButton(in.ReadU32());
    bliCAEAR<FramePair> pairs = ReadPairs(in);
    for (const FramePair& p : pairs) target->AddPair(p);
  }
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
  for (std::uint32_t i = 0; i < count; ++i) {
    auto box = std::make_unique<CSysToolBox>();
    box->SetId(in.ReadU32());
    box->SetName(in.ReadString());
    for (std::uint32_t n = in.ReadU32(); n > 0; --n) box->AddPage(in.ReadU32());
    bliCAEAR<FramePair> pairs = ReadPairs(in);
    for (const FramePair& p : pairs) box->AddPair(p);
    CSysToolBox* inserted = box.get();
    // Page toolbars join the toolbar list only with a toolbox that is kept, so the list never
    // holds the pages of a dropped duplicate.
    if (toolBoxes_->InsSort(std::move(box), [](const auto& a, const auto& b) {
          return a->Id() < b->Id() ? -1 : a->Id() > b->Id() ? 1 : 0;
        }) < 0)
      continue;
    for (const ToolboxPage& page : inserted->Pages()) InsertToolBar(page.toolbar);
  }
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
  ByteReader in(section);
  in.U32();
  std::uint32_t length = in.U32();
  in.Skip(12);
  if (length == 0) return true;
  auto layout = std::make_unique<DockLayout>();
  if (!layout->Load(in.Bytes(length))) return false;
  dock_ = std::move(layout);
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
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = in.ReadU32();
    if ((id & 0xFF) == 0) {
      std::string text = in.ReadString();
      FrameCategory* existing = nullptr;
      for (FrameCategory& category : *categories_)
        if (category.id == id) existing = &category;
      if (existing) {
        existing->text = std::move(text);
      } else {
        FrameCategory category{std::string(), id, 0, std::move(text)};
        categories_->InsSort(std::move(category), CompareCategories);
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
    read.pairs = ReadPairs(in);
    if (FrameCommandEntry* existing = FindCommand(id)) {
      // A repeated record updates the first command with that id; it keeps its place.
      FrameCommand& c = existing->command;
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
      FrameCommandEntry entry{std::string(), std::move(read)};
      commands_->InsSort(std::move(entry), CompareCommandEntries);
    }
  }
  return true;
}
