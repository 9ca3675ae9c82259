#include "frame/frame_manager.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/byte_io.h"
#include "core/errors.h"
#include "frame/frame_entry_layout.h"
#include "frame/frame_library.h"
#include "productlibs/std_head.h"

namespace {

int CompareToolBars(const ToolBarRef& a, const ToolBarRef& b) {
  return a->Id() < b->Id() ? -1 : a->Id() > b->Id() ? 1 : 0;
}
int CompareToolBoxes(const std::unique_ptr<CSysToolBox>& a, const std::unique_ptr<CSysToolBox>& b) {
  return a->Id() < b->Id() ? -1 : a->Id() > b->Id() ? 1 : 0;
}

constexpr std::size_t kStdHeadSize = 64;

}  // namespace

void BFR_CSysFrameManager::EnsureCommandLists() {
  if (!commands_) commands_ = std::make_unique<CommandList>();
  if (!categories_) categories_ = std::make_unique<CategoryList>();
}

void BFR_CSysFrameManager::EnsureToolLists() {
  if (!toolBoxes_) toolBoxes_ = std::make_unique<ToolBoxList>();
  if (!toolBars_) toolBars_ = std::make_unique<ToolBarList>();
}

std::unique_ptr<Menu>& BFR_CSysFrameManager::MenuSlot(std::uint32_t id) {
  switch (id) {
    case 130: return mainMenu_;
    case 131: return contextMenu_;
    case 132: return menu132_;
    case 133: return menu133_;
    default: return menu134_;
  }
}

const Menu* BFR_CSysFrameManager::MenuById(std::uint32_t id) const {
  switch (id) {
    case 130: return mainMenu_.get();
    case 131: return contextMenu_.get();
    case 132: return menu132_.get();
    case 133: return menu133_.get();
    case 134: return menu134_.get();
    default: return nullptr;
  }
}

void BFR_CSysFrameManager::Clear() {
  mainMenu_.reset();
  menu132_.reset();
  menu134_.reset();
  menu133_.reset();
  contextMenu_.reset();
  // Page toolbars are shared with their toolboxes; whichever lets go last frees them.
  if (toolBars_) toolBars_->RemoveAll();
  if (toolBoxes_) toolBoxes_->RemoveAll();
  dock_.reset();
  if (commands_) commands_->RemoveAll();
  if (categories_) categories_->RemoveAll();
  shortcuts_.reset();
}

int BFR_CSysFrameManager::ToolBarIndex(std::uint32_t id) const {
  if (!toolBars_) return -1;
  // The list is kept in ascending id order.
  auto found = std::lower_bound(toolBars_->begin(), toolBars_->end(), id,
                                [](const ToolBarRef& bar, std::uint32_t key) { return bar->Id() < key; });
  if (found == toolBars_->end() || (*found)->Id() != id) return -1;
  return static_cast<int>(found - toolBars_->begin());
}

CSysToolBar* BFR_CSysFrameManager::FindToolBar(std::uint32_t id) const {
  const int index = ToolBarIndex(id);
  return index < 0 ? nullptr : (*toolBars_)[index].get();
}

bool BFR_CSysFrameManager::IsToolBoxPage(std::uint32_t toolbarId) const {
  if (!toolBoxes_) return false;
  for (const auto& box : *toolBoxes_)
    if (box->HasPage(toolbarId)) return true;
  return false;
}

std::unordered_set<std::uint32_t> BFR_CSysFrameManager::PageToolBarIds() const {
  std::unordered_set<std::uint32_t> ids;
  if (!toolBoxes_) return ids;
  for (const auto& box : *toolBoxes_)
    for (const ToolboxPage& page : box->Pages()) ids.insert(page.toolbarId);
  return ids;
}

std::unordered_set<std::uint32_t> BFR_CSysFrameManager::CommandIds() const {
  std::unordered_set<std::uint32_t> ids;
  if (!commands_) return ids;
  for (const FrameCommandEntry& entry : *commands_) ids.insert(entry.command.id);
  return ids;
}

void BFR_CSysFrameManager::InsertToolBars(std::vector<ToolBarRef> bars) {
  EnsureToolLists();
  toolBars_->InsSortAll(bars, CompareToolBars);
}

void BFR_CSysFrameManager::CopyToolsFrom(const BFR_CSysFrameManager& source) {
  EnsureToolLists();
  if (&source == this) return;
  std::vector<std::unique_ptr<CSysToolBox>> boxes;
  if (source.toolBoxes_)
    for (const auto& box : *source.toolBoxes_) boxes.push_back(std::make_unique<CSysToolBox>(*box));
  std::vector<CSysToolBox*> offered;
  for (const auto& box : boxes) offered.push_back(box.get());
  const std::vector<bool> kept = toolBoxes_->InsSortAll(boxes, CompareToolBoxes);
  // Pages of the toolboxes kept, then the source's toolbars: a toolbar whose id is listed already
  // (a page of the source offered a second time among its toolbars) is dropped.
  std::vector<ToolBarRef> bars;
  for (std::size_t i = 0; i < offered.size(); ++i)
    if (kept[i])
      for (const ToolboxPage& page : offered[i]->Pages())
        if (page.toolbar) bars.push_back(page.toolbar);
  if (source.toolBars_)
    for (const ToolBarRef& bar : *source.toolBars_) bars.push_back(std::make_shared<CSysToolBar>(*bar));
  InsertToolBars(std::move(bars));
}

FrameCommandEntry* BFR_CSysFrameManager::FindCommand(std::uint32_t id) {
  if (!commands_) return nullptr;
  for (FrameCommandEntry& entry : *commands_)
    if (entry.command.id == id) return &entry;
  return nullptr;
}

bool BFR_CSysFrameManager::InsertToolBar(ToolBarRef bar) {
  EnsureToolLists();
  return toolBars_->InsSort(std::move(bar), CompareToolBars) >= 0;
}

bool BFR_CSysFrameManager::AddToolBoxCopy(const CSysToolBox& box) {
  EnsureToolLists();
  auto copy = std::make_unique<CSysToolBox>(box);
  CSysToolBox* inserted = copy.get();
  if (toolBoxes_->InsSort(std::move(copy), CompareToolBoxes) < 0) return false;
  // A page toolbar whose id is listed already stays with its page only.
  for (const ToolboxPage& page : inserted->Pages())
    if (page.toolbar) InsertToolBar(page.toolbar);
  return true;
}

bool BFR_CSysFrameManager::AddToolBarCopy(const CSysToolBar& bar) {
  return InsertToolBar(std::make_shared<CSysToolBar>(bar));
}

void BFR_CSysFrameManager::CopyCommandsFrom(const BFR_CSysFrameManager& other) {
  if (&other == this) return;
  EnsureCommandLists();
  if (other.commands_) {
    std::vector<FrameCommandEntry> copies;
    for (const FrameCommandEntry& entry : *other.commands_) copies.push_back({entry.display, entry.command});
    commands_->InsSortAll(copies, CompareCommandEntries);
  }
  if (other.categories_) {
    std::vector<FrameCategory> copies(other.categories_->begin(), other.categories_->end());
    categories_->InsSortAll(copies, CompareCategories);
  }
}

// The boundary of the frame data readers: data that ends early, or that asks for more memory
// than its size allows, is a failure like any other.
template <class Read, class Write>
bool BFR_CSysFrameManager::BoundedRead(std::size_t storedSize, Read read, Write write) {
  FrameReadBudget budget(storedSize);
  FrameReadBudget* outer = budget_;
  budget_ = &budget;
  bool ok = false;
  try {
    ok = read();
  } catch (const ArchiveEndOfData&) {
    ok = false;
  } catch (const FrameDataTooLarge&) {
    ok = false;
  }
  budget_ = outer;
  // Any written size affords the allowance, so only a read that spent more is written to see.
  if constexpr (!std::is_null_pointer_v<Write>) {
    if (ok && budget.Spent() > FrameReadBudget::Total(0))
      ok = budget.Spent() <= FrameReadBudget::Total(write().size());
  }
  return ok;
}

bool BFR_CSysFrameManager::Parse(std::span<const std::uint8_t> entry) {
  return BoundedRead(entry.size(), [&] { return ParseEntry(entry); }, [&] { return Serialize(); });
}

bool BFR_CSysFrameManager::LoadFromLibrary(FrameLibrary& library) {
  std::vector<std::uint8_t> data;
  if (!library.FrameData(data)) return false;
  return BoundedRead(data.size(), [&] { return LoadFrameData(library, data); });
}

bool BFR_CSysFrameManager::ReadMenuSection(std::span<const std::uint8_t> section) {
  return BoundedRead(
      section.size(), [&] { return DecodeMenuSection(section); }, [&] { return WriteMenuSection(); });
}

bool BFR_CSysFrameManager::ReadToolBarSection(std::span<const std::uint8_t> section) {
  return BoundedRead(
      section.size(), [&] { return DecodeToolBarSection(section); }, [&] { return WriteToolBarSection(); });
}

bool BFR_CSysFrameManager::ReadToolBoxSection(std::span<const std::uint8_t> section) {
  return BoundedRead(
      section.size(), [&] { return DecodeToolBoxSection(section); }, [&] { return WriteToolBoxSection(); });
}

bool BFR_CSysFrameManager::ReadDockSection(std::span<const std::uint8_t> section) {
  return BoundedRead(
      section.size(), [&] { return DecodeDockSection(section); }, [&] { return WriteDockSection(); });
}

bool BFR_CSysFrameManager::ReadShortcutSection(std::span<const std::uint8_t> section) {
  return BoundedRead(
      section.size(), [&] { return DecodeShortcutSection(section); }, [&] { return WriteShortcutSection(); });
}

bool BFR_CSysFrameManager::ReadCommandSection(std::span<const std::uint8_t> section) {
  return BoundedRead(
      section.size(), [&] { return DecodeCommandSection(section); }, [&] { return WriteCommandSection(); });
}

bool BFR_CSysFrameManager::ParseEntry(std::span<const std::uint8_t> entry) {
  if (entry.size() < frame_entry::kHeaderSize) return false;
  auto header = entry.first<frame_entry::kHeaderSize>();
  if (frame_entry::ApplicationNumber(header) != equipment_) return false;
  auto sections = entry.subspan(frame_entry::kHeaderSize);
  using namespace frame_entry;
  if (!DecodeCommandSection(SectionBytes(header, sections, kCommands))) return false;
  if (!DecodeMenuSection(SectionBytes(header, sections, kMenus))) return false;
  if (!DecodeShortcutSection(SectionBytes(header, sections, kShortcuts))) return false;
  if (!DecodeToolBoxSection(SectionBytes(header, sections, kToolBoxes))) return false;
  if (!DecodeToolBarSection(SectionBytes(header, sections, kToolBars))) return false;
  if (SectionSize(header, kDock) != 0 && !DecodeDockSection(SectionBytes(header, sections, kDock))) return false;
  return true;
}

std::vector<std::uint8_t> BFR_CSysFrameManager::Serialize() const {
  std::vector<std::uint8_t> blocks[frame_entry::kSectionCount] = {
      WriteMenuSection(), WriteToolBarSection(), WriteToolBoxSection(),
      WriteDockSection(), WriteShortcutSection(), WriteCommandSection(),
  };
  std::vector<std::uint8_t> entry(frame_entry::kHeaderSize, 0);
  bytes::PutU16(entry.data(), equipment_);
  std::uint32_t offset = 0;
  for (int i = 0; i < frame_entry::kSectionCount; ++i) {
    bytes::PutU32(entry.data() + 4 + 8 * i, offset);
    bytes::PutU32(entry.data() + 8 + 8 * i, static_cast<std::uint32_t>(blocks[i].size()));
    entry.insert(entry.end(), blocks[i].begin(), blocks[i].end());
    offset += static_cast<std::uint32_t>(blocks[i].size());
  }
  return entry;
}

bool BFR_CSysFrameManager::LoadFromLibrary() {
  std::unique_ptr<FrameLibrary> library = OpenFrameLibrary(libraryPath_);
  return library && LoadFromLibrary(*library);
}

bool BFR_CSysFrameManager::LoadFrameData(FrameLibrary& library, std::span<const std::uint8_t> data) {
  if (data.size() < kStdHeadSize + frame_entry::kHeaderSize) return false;
  BFL_StdHead head;
  std::memcpy(head.bytes.data(), data.data(), kStdHeadSize);
  if (!bfileCheckHead(head, kFileKindFrame, 0, nullptr, nullptr, 0)) return false;
  version_ = head.Version();

  std::span<const std::uint8_t> all(data);
  auto header = all.subspan(kStdHeadSize).first<frame_entry::kHeaderSize>();
  auto sections = all.subspan(kStdHeadSize + frame_entry::kHeaderSize);
  using namespace frame_entry;
  const bool isBase = equipment_ == kBaseApplication;
  const bool takesCommon = !isBase && equipment_ != kCommonApplication;
  BFR_CSysFrameManager* base = isBase ? nullptr : BaseFrame();
  BFR_CSysFrameManager* common = takesCommon ? CommonFrame() : nullptr;

  // Commands: the base's and the common part's first, then the library's own records.
  EnsureCommandLists();
  if (base) CopyCommandsFrom(*base);
  if (common) CopyCommandsFrom(*common);
  if (!DecodeCommandSection(SectionBytes(header, sections, kCommands))) return false;

  // Shortcut keys: the library's own keys win over the base's, and those over the common part's.
  if (!DecodeShortcutSection(SectionBytes(header, sections, kShortcuts))) return false;
  if (base) shortcuts_ = MergeShortcutTables(shortcuts_, base->shortcuts_, false);
  if (common) shortcuts_ = MergeShortcutTables(shortcuts_, common->shortcuts_, false);

  EnsureToolLists();
  for (BFR_CSysFrameManager* source : {base, common}) {
    if (!source || source == this || !source->toolBoxes_) continue;
    for (const auto& box : *source->toolBoxes_) AddToolBoxCopy(*box);
  }
  if (!DecodeToolBoxSection(SectionBytes(header, sections, kToolBoxes))) return false;

  for (BFR_CSysFrameManager* source : {base, common}) {
    if (!source || source == this || !source->toolBars_) continue;
    const std::unordered_set<std::uint32_t> pages = source->PageToolBarIds();
    std::vector<ToolBarRef> copies;
    for (const ToolBarRef& bar : *source->toolBars_)
      if (!pages.contains(bar->Id())) copies.push_back(std::make_shared<CSysToolBar>(*bar));
    InsertToolBars(std::move(copies));
  }
  if (!DecodeToolBarSection(SectionBytes(header, sections, kToolBars))) return false;

  // An unnamed toolbar takes its content from the toolbar whose id is its id's low byte.
  bool allNamed = true;
  for (const ToolBarRef& bar : *toolBars_) {
    if (!bar->Name().empty()) continue;
    if (const CSysToolBar* source = FindToolBar(bar->Id() & 0xFF)) bar->AssignContent(*source);
    else allNamed = false;
  }
  if (!allNamed) return false;

  if (SectionSize(header, kDock) != 0 && !DecodeDockSection(SectionBytes(header, sections, kDock))) return false;

  for (std::uint32_t id : {kMainMenuId, kContextMenuId}) {
    std::optional<Menu> menu = library.MenuResource(id);
    if (!menu) continue;
    std::unique_ptr<Menu>& slot = MenuSlot(id);
    slot = std::make_unique<Menu>(std::move(*menu));
    if (!ResolveBasePlaceholders(*slot)) return false;
  }
  return true;
}

bool BFR_CSysFrameManager::ResolveBasePlaceholders(Menu& menu) const {
  static constexpr std::string_view kPlaceholder = "base";
  const BFR_CSysFrameManager* base = BaseFrame();
  const Menu* baseMenu = base ? base->MainMenu() : nullptr;
  for (int position = 0; position < menu.Count(); ++position) {
    std::string_view itemText = menu.items[static_cast<std::size_t>(position)].text;
    if (!itemText.starts_with(kPlaceholder) || !baseMenu) continue;
    std::string name = CutAtAccelerator(itemText.substr(kPlaceholder.size()));
    for (const MenuItem& candidate : baseMenu->items) {
      if (CutAtAccelerator(candidate.text) != name) continue;
      if (!candidate.IsPopup()) return false;
      // Copied before the replacement, which may be in this very menu.
      Menu copy = CopyMenu(*candidate.submenu, false);
      std::string fullText = candidate.text;
      if (!menu.ReplaceWithPopup(position, std::move(copy), std::move(fullText))) return false;
      break;
    }
  }
  return true;
}
