#include "frame/frame_verup.h"

#include <unordered_map>
#include <unordered_set>

#include "frame/old_command_ids.h"

namespace {

// Command ids that menus of the frame data define; items outside this range are kept as they are.
constexpr std::uint32_t kFirstFrameCommandId = 33024;
constexpr std::uint32_t kLastFrameCommandId = 57343;

void TranslateButtons(CSysToolBar& bar) {
  for (ToolbarButton& button : bar.Buttons()) button.command = TranslateOldCommandId(button.command);
}

// Removes the items whose command the frame data does not define, and the popups left empty.
void PruneMenu(Menu& menu, const std::unordered_set<std::uint32_t>& commands) {
  std::vector<MenuItem> kept;
  for (MenuItem& item : menu.items) {
    if (item.IsPopup()) {
      PruneMenu(*item.submenu, commands);
      if (item.submenu->Count() == 0) continue;
    } else if (item.id >= kFirstFrameCommandId && item.id <= kLastFrameCommandId && !commands.contains(item.id)) {
      continue;
    }
    kept.push_back(std::move(item));
  }
  menu.items = std::move(kept);
}

// The right-click menu of the result when the user's is taken: the defaults' popups replaced by
// the user's of the same text, then (for an equipment) the user's popups that only the basic
// part's defaults know, appended; last, items of commands the result does not define go.
std::unique_ptr<Menu> MergeContextMenu(const Menu* user, const Menu* defaults, const Menu* baseDefaults,
                                       bool appendBasePopups, bool remap,
                                       const std::unordered_set<std::uint32_t>& commands) {
  if (!defaults && !user) return nullptr;
  auto result = std::make_unique<Menu>(defaults ? CopyMenu(*defaults, false) : Menu{});
  if (user) {
    std::unordered_map<std::string, const MenuItem*> userPopups;
    for (const MenuItem& item : user->items)
      if (item.IsPopup()) userPopups.emplace(item.text, &item);  // the first of a text
    for (MenuItem& item : result->items) {
      if (!item.IsPopup()) continue;
      auto found = userPopups.find(item.text);
      if (found == userPopups.end()) continue;
      const MenuItem& mine = *found->second;
      MenuItem replacement((mine.State() & 0xFF) | menu_flags::kPopup, 0, mine.text);
      replacement.submenu = std::make_unique<Menu>(CopyMenu(*mine.submenu, remap));
      item = std::move(replacement);
    }
    if (appendBasePopups && baseDefaults) {
      std::unordered_set<std::string> present, inBase;
      for (const MenuItem& item : result->items) present.insert(item.text);
      for (const MenuItem& item : baseDefaults->items) inBase.insert(item.text);
      for (const MenuItem& item : user->items) {
        if (!item.IsPopup() || present.contains(item.text) || !inBase.contains(item.text)) continue;
        // Saved data: its old command ids are translated like those of the replaced popups.
        result->AppendPopup(item.State() & 0xFF, CopyMenu(*item.submenu, remap), item.text);
        present.insert(item.text);
      }
    }
  }
  PruneMenu(*result, commands);
  return result;
}

}  // namespace

bool IsUserToolBarId(int application, std::uint32_t id) {
  const auto signedId = static_cast<std::int32_t>(id);
  switch (application) {
    case kBaseApplication: return signedId >= 64 && signedId <= 79;
    case kCommonApplication: return signedId >= 144 && signedId <= 159;
    default: return signedId >= 240 && signedId <= 255;
  }
}

std::unique_ptr<BFR_CSysFrameManager> BFRVerUp::NewFrame(int application) {
  auto frame = std::make_unique<BFR_CSysFrameManager>();
  frame->SetEquipmentNumber(static_cast<std::uint8_t>(application));
  frame->SetOwner(this);
  return frame;
}

void BFRVerUp::Clear() {
  // The own slot reads through the other two: it goes first.
  own_.reset();
  common_.reset();
  base_.reset();
}

bool BFRVerUp::LoadSlot(std::unique_ptr<BFR_CSysFrameManager>& slot, int libraryOf, int application,
                        FrameDefaultsSource& source) {
  std::string path;
  if (!source.LibraryPath(libraryOf, path)) return false;
  // The slot exists before it is read: the base slot reads with itself (still empty) as its base.
  slot = NewFrame(application);
  slot->SetLibraryPath(path);
  std::unique_ptr<FrameLibrary> library = source.OpenLibrary(path);
  return library && slot->LoadFromLibrary(*library);
}

bool BFRVerUp::LoadDefaults(int application, FrameDefaultsSource& source) {
  Clear();
  if (application < 1 || application > kCommonApplication) return false;
  bool ok = LoadSlot(base_, kBaseApplication, application, source);
  if (ok && source.SharesCommonFrame(application))
    ok = LoadSlot(common_, kCommonApplication, kCommonApplication, source);
  if (ok) ok = LoadSlot(own_, application, application, source);
  if (!ok) Clear();
  return ok;
}

bool BFRVerUp::ParseOwn(int application, const FrameEntryData& entry) {
  own_ = NewFrame(application);
  own_->SetVersion(entry.version);
  if (own_->Parse(entry.bytes)) return true;
  Clear();
  return false;
}

bool BFRVerUp::LoadFromFile(int application, const std::string& path) {
  Clear();
  FrameEntryData entry;
  if (!ReadFrameEntryFromFile(path, application, entry)) return false;
  return ParseOwn(application, entry);
}

bool BFRVerUp::LoadFromBuffer(int application, std::span<const std::uint8_t> image) {
  return LoadSavedEntry(application, image) == FrameEntryRead::Read;
}

FrameEntryRead BFRVerUp::LoadSavedEntry(int application, std::span<const std::uint8_t> image) {
  Clear();
  FrameEntryData entry;
  const FrameEntryRead read = FindFrameEntryInImage(image, application, entry);
  if (read != FrameEntryRead::Read) return read;
  return ParseOwn(application, entry) ? FrameEntryRead::Read : FrameEntryRead::Damaged;
}

bool BFRVerUp::LoadFromFrameFile(int application, const FrameFileImage& file) {
  Clear();
  const std::span<const std::uint8_t> bytes = file.Entry(application);
  if (!file.HasFrameHead() || bytes.empty()) return false;
  return ParseOwn(application, FrameEntryData{{bytes.begin(), bytes.end()}, file.Version()});
}

bool BFRVerUp::WriteEntry(int application, FrameFileImage& file) const {
  return own_ && file.SetEntry(application, own_->Serialize(), own_->Version());
}

bool BFRVerUp::Merge(const VerUpRequest& request) {
  own_.reset();
  const BFR_CSysFrameManager* defaults = request.defaults ? request.defaults->Own() : nullptr;
  if (!defaults) return false;
  const BFR_CSysFrameManager* user = request.user ? request.user->Own() : nullptr;
  const BFR_CSysFrameManager* kept = request.kept ? request.kept->Own() : nullptr;
  // What is not taken from the user comes from the current data, or from the defaults without it.
  const BFR_CSysFrameManager& unselected = kept ? *kept : *defaults;
  const std::uint16_t flags = request.flags;
  const bool remap = request.remap;

  auto out = NewFrame(defaults->EquipmentNumber());
  out->SetVersion(defaults->Version());
  out->CopyCommandsFrom(*defaults);
  const std::unordered_set<std::uint32_t> commands = out->CommandIds();

  // Right-click menu.
  if (flags & frame_kinds::kContextMenu) {
    const BFR_CSysFrameManager* base = request.defaults->BaseFrame();
    out->ContextMenu() = MergeContextMenu(user ? user->ContextMenu() : nullptr, defaults->ContextMenu(),
                                          base ? base->ContextMenu() : nullptr,
                                          out->EquipmentNumber() != kBaseApplication, remap, commands);
  } else if (const Menu* menu = unselected.ContextMenu()) {
    out->ContextMenu() = std::make_unique<Menu>(CopyMenu(*menu, false));
  }

  // Toolbars and toolboxes.
  if (flags & frame_kinds::kToolBars) {
    out->CopyToolsFrom(*defaults);
    if (user && user->ToolBars()) {
      // Pages by toolbar id, so that a replaced toolbar is re-pointed in every toolbox.
      std::unordered_map<std::uint32_t, std::vector<ToolboxPage*>> pagesById;
      for (const auto& box : *out->ToolBoxes())
        for (ToolboxPage& page : box->Pages()) pagesById[page.toolbarId].push_back(&page);
      for (const ToolBarRef& mine : *user->ToolBars()) {
        const int index = out->ToolBarIndex(mine->Id());
        if (index < 0 || (*out->ToolBars())[index]->StoredName() != mine->StoredName()) continue;
        auto copy = std::make_shared<CSysToolBar>(*mine);
        if (remap) TranslateButtons(*copy);
        (*out->ToolBars())[index] = copy;  // same id, same place in the list
        if (auto pages = pagesById.find(mine->Id()); pages != pagesById.end())
          for (ToolboxPage* page : pages->second) page->toolbar = copy;
      }
      std::vector<ToolBarRef> userBars;
      for (const ToolBarRef& mine : *user->ToolBars()) {
        if (!IsUserToolBarId(out->EquipmentNumber(), mine->Id())) continue;
        auto copy = std::make_shared<CSysToolBar>(*mine);
        if (remap) TranslateButtons(*copy);
        userBars.push_back(std::move(copy));
      }
      out->InsertToolBars(std::move(userBars));
    }
  } else {
    out->CopyToolsFrom(unselected);
  }

  // Shortcut keys: the user's over the defaults. Without the kind, the current keys over the
  // defaults; both are of the installed version, so nothing is translated.
  std::optional<ShortcutTable> table =
      (flags & frame_kinds::kShortcuts)
          ? MergeShortcutTables(user ? user->Shortcuts() : std::nullopt, defaults->Shortcuts(), remap)
          : MergeShortcutTables(unselected.Shortcuts(), defaults->Shortcuts(), false);
  if (table) {
    std::erase_if(*table, [&](const ShortcutEntry& e) { return !commands.contains(e.command); });
    if (table->empty()) table.reset();
  }
  out->Shortcuts() = std::move(table);

  // Dock layout.
  out->Dock() = std::make_unique<DockLayout>();
  const DockLayout* layout = (flags & frame_kinds::kDockLayout) ? (user ? user->Dock() : nullptr) : unselected.Dock();
  if (layout) *out->Dock() = *layout;
  std::unordered_set<std::uint32_t> bars;
  for (const ToolBarRef& bar : *out->ToolBars()) bars.insert(bar->Id());
  out->Dock()->RemoveBarsNotIn(bars);
  if ((flags & frame_kinds::kDockLayout) && defaults->Dock()) out->Dock()->AddMissingBarsFrom(*defaults->Dock());

  own_ = std::move(out);
  return true;
}
