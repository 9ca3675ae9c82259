// BFR_CSysFrameManager: the frame data of one application (menus, shortcut keys, toolbars,
// toolboxes, dock layout, commands and categories), read from an application library's
// resources or from an entry of the frame file, and written back as an entry.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "frame/dock_layout.h"
#include "frame/frame_command.h"
#include "frame/menu_tree.h"
#include "frame/read_budget.h"
#include "frame/shortcut_table.h"
#include "frame/toolbar_records.h"
#include "productlibs/bli_caear.h"
#include "productlibs/version.h"

class BFR_CSysFrameManager;
class FrameLibrary;

// The set that holds a frame data object: it gives access to the base frame data (application 1)
// and the common frame data (application 16) that a library's data is merged with.
class FrameDataOwner {
 public:
  virtual ~FrameDataOwner() = default;
  virtual BFR_CSysFrameManager* BaseFrame() const = 0;
  virtual BFR_CSysFrameManager* CommonFrame() const = 0;
};

// Menu ids of the library form and of the menus section.
constexpr std::uint32_t kMainMenuId = 130;
constexpr std::uint32_t kContextMenuId = 131;

constexpr std::uint8_t kNoEquipment = 255;
constexpr std::uint8_t kBaseApplication = 1;
constexpr std::uint8_t kCommonApplication = 16;

class BFR_CSysFrameManager {
 public:
  using ToolBarList = bliCAEAR<ToolBarRef>;
  using ToolBoxList = bliCAEAR<std::unique_ptr<CSysToolBox>>;
  using CommandList = bliCAEAR<FrameCommandEntry>;
  using CategoryList = bliCAEAR<FrameCategory>;

  BFR_CSysFrameManager() = default;
  ~BFR_CSysFrameManager() { Clear(); }
  BFR_CSysFrameManager(const BFR_CSysFrameManager&) = delete;
  BFR_CSysFrameManager& operator=(const BFR_CSysFrameManager&) = delete;

  // Reads the library at the library path: its "FrameData" resource merged with the base and
  // common frame data of the owner, and its menus 130 and 131. False on bad or short data.
  bool LoadFromLibrary();
  // The same from resources already at hand.
  bool LoadFromLibrary(FrameLibrary& library);
  // Reads one entry of the frame file; its application number must be the equipment number.
  // False on bad data, data that ends early, or data that would take more memory than its size,
  // or the size of the entry it is written as, allows (FrameReadBudget); nothing is thrown.
  bool Parse(std::span<const std::uint8_t> entry);
  // The entry bytes; empty on failure.
  std::vector<std::uint8_t> Serialize() const;
  void Clear();

  // Sections of an entry: writers give the block (empty on failure); readers give false on bad
  // data, on data that ends early and on data over the memory budget of the section's size or of
  // the section written after the read.
  std::vector<std::uint8_t> WriteMenuSection() const;
  std::vector<std::uint8_t> WriteToolBarSection() const;
  std::vector<std::uint8_t> WriteToolBoxSection() const;
  std::vector<std::uint8_t> WriteDockSection() const;
  std::vector<std::uint8_t> WriteShortcutSection() const;
  std::vector<std::uint8_t> WriteCommandSection() const;
  bool ReadMenuSection(std::span<const std::uint8_t> section);
  bool ReadToolBarSection(std::span<const std::uint8_t> section);
  bool ReadToolBoxSection(std::span<const std::uint8_t> section);
  bool ReadDockSection(std::span<const std::uint8_t> section);
  bool ReadShortcutSection(std::span<const std::uint8_t> section);
  bool ReadCommandSection(std::span<const std::uint8_t> section);

  // Adds copies of `other`'s commands and categories that this frame data does not have yet.
  void CopyCommandsFrom(const BFR_CSysFrameManager& other);
  // Adds a copy of `box` with its page toolbars; false when its id is already listed.
  bool AddToolBoxCopy(const CSysToolBox& box);
  // Adds a copy of `bar`; false when its id is already listed.
  bool AddToolBarCopy(const CSysToolBar& bar);
  // Inserts `bar` into the toolbar list; false when its id is already listed.
  bool InsertToolBar(ToolBarRef bar);
  // Inserts many toolbars as InsertToolBar of each in turn would, in one pass.
  void InsertToolBars(std::vector<ToolBarRef> bars);
  // Adds copies of `source`'s toolboxes (their pages joining the toolbar list) and then of its
  // toolbars; a toolbox or toolbar whose id is listed already is dropped.
  void CopyToolsFrom(const BFR_CSysFrameManager& source);
  // The listed toolbar with that id, or none; and its index in the list, or -1.
  CSysToolBar* FindToolBar(std::uint32_t id) const;
  int ToolBarIndex(std::uint32_t id) const;
  bool IsToolBoxPage(std::uint32_t toolbarId) const;
  // The toolbar ids of every toolbox page, and the ids of every command, for lookups by id.
  std::unordered_set<std::uint32_t> PageToolBarIds() const;
  std::unordered_set<std::uint32_t> CommandIds() const;
  // The first command of the list (in list order) with that id, or none.
  FrameCommandEntry* FindCommand(std::uint32_t id);
  void EnsureCommandLists();
  void EnsureToolLists();

  // Menus: 130 main, 131 right-click, 132 to 134 further menus (MenuSlot takes only these ids).
  std::unique_ptr<Menu>& MenuSlot(std::uint32_t id);
  const Menu* MenuById(std::uint32_t id) const;
  std::unique_ptr<Menu>& MainMenu() { return mainMenu_; }
  std::unique_ptr<Menu>& ContextMenu() { return contextMenu_; }
  const Menu* MainMenu() const { return mainMenu_.get(); }
  const Menu* ContextMenu() const { return contextMenu_.get(); }
  std::optional<ShortcutTable>& Shortcuts() { return shortcuts_; }
  const std::optional<ShortcutTable>& Shortcuts() const { return shortcuts_; }
  ToolBarList* ToolBars() const { return toolBars_.get(); }
  ToolBoxList* ToolBoxes() const { return toolBoxes_.get(); }
  std::unique_ptr<DockLayout>& Dock() { return dock_; }
  const DockLayout* Dock() const { return dock_.get(); }
  CommandList* Commands() const { return commands_.get(); }
  CategoryList* Categories() const { return categories_.get(); }

  const std::string& LibraryPath() const { return libraryPath_; }
  void SetLibraryPath(std::string path) { libraryPath_ = std::move(path); }
  std::uint8_t EquipmentNumber() const { return equipment_; }
  void SetEquipmentNumber(std::uint8_t n) { equipment_ = n; }
  FrameDataOwner* Owner() const { return owner_; }
  void SetOwner(FrameDataOwner* owner) { owner_ = owner; }
  const BCM_CVersion& Version() const { return version_; }
  void SetVersion(const BCM_CVersion& v) { version_ = v; }

 private:
  // The readers proper: they raise ArchiveEndOfData when the data ends early, which the public
  // loads above turn into false.
  bool ParseEntry(std::span<const std::uint8_t> entry);
  // `data` is the library's "FrameData" resource.
  bool LoadFrameData(FrameLibrary& library, std::span<const std::uint8_t> data);
  bool DecodeMenuSection(std::span<const std::uint8_t> section);
  bool DecodeToolBarSection(std::span<const std::uint8_t> section);
  bool DecodeToolBoxSection(std::span<const std::uint8_t> section);
  bool DecodeDockSection(std::span<const std::uint8_t> section);
  bool DecodeShortcutSection(std::span<const std::uint8_t> section);
  bool DecodeCommandSection(std::span<const std::uint8_t> section);

  bool ResolveBasePlaceholders(Menu& menu) const;
  // Charges what a reader builds against the budget of the read in progress (none: no bound).
  void Charge(std::size_t bytes) const {
    if (budget_) budget_->Charge(bytes);
  }
  // Runs `read` with a budget for `storedSize` bytes; false when it raises ArchiveEndOfData or
  // goes over the budget. With `write`, false too when what `read` charged is over the budget of
  // the bytes `write` gives for the data read (see FrameReadBudget).
  template <class Read, class Write = std::nullptr_t>
  bool BoundedRead(std::size_t storedSize, Read read, Write write = nullptr);
  // Inserts the commands a command section added, each at the place of the sort text it was
  // read with (`sortKeys`, in the same order).
  void AddReadCommands(std::deque<FrameCommandEntry>& added, const std::vector<std::pair<std::string, char>>& sortKeys);
  BFR_CSysFrameManager* BaseFrame() const { return owner_ ? owner_->BaseFrame() : nullptr; }
  BFR_CSysFrameManager* CommonFrame() const { return owner_ ? owner_->CommonFrame() : nullptr; }

  std::unique_ptr<Menu> mainMenu_;
  std::unique_ptr<Menu> menu132_;
  std::unique_ptr<Menu> menu134_;
  std::unique_ptr<Menu> menu133_;
  std::unique_ptr<Menu> contextMenu_;
  std::optional<ShortcutTable> shortcuts_;
  std::unique_ptr<ToolBarList> toolBars_;
  std::unique_ptr<ToolBoxList> toolBoxes_;
  std::unique_ptr<DockLayout> dock_;
  std::unique_ptr<CommandList> commands_;
  std::unique_ptr<CategoryList> categories_;
  std::string libraryPath_;
  std::uint8_t equipment_ = kNoEquipment;
  FrameDataOwner* owner_ = nullptr;
  BCM_CVersion version_;
  FrameReadBudget* budget_ = nullptr;  // while a read is in progress
};
