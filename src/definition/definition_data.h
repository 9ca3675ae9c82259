// The definition data: per application of the product, the registry data and files that make up
// its environment information, arranged in a tree of named groups, and the application's switches.
//
// Every user builds its own TavoraDataManage, fills it with ReadDefinitionFile, queries it and
// clears it. Group names are unique within an application and compare without regard to case
// (CP932-aware, through core/text.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Which of the manager's folders a file item's path is relative to. Stored as the 8 bits a
// definition file carries, so values outside the named ones survive a read unchanged.
enum class FolderType : std::uint8_t {
  None = 0,            // the work folder of the base equipment of the selected version
  ProgramFiles = 1,    // ProgramFolder
  CommonAppData = 2,   // CommonAppDataFolder
  UserAppData = 3,     // UserAppDataFolder
  CommonDocument = 4,  // CommonDocumentFolder
  UserDocument = 5,    // UserDocumentFolder
};

struct FileDataItem {
  std::string path;  // relative to the folder of `folderType`; may hold the wildcards * and ?
  FolderType folderType = FolderType::None;

  bool operator==(const FileDataItem&) const = default;
};

// Item kinds as the definition file's record types give them.
constexpr int kItemKindFile = 4;
constexpr int kItemKindRegistry = 5;

// Frame data kind codes that address the first five switches of an application.
constexpr int kFrameKindScreen = 0;       // FrameGroup
constexpr int kFrameKindRightClick = 16;  // FrameRightClick
constexpr int kFrameKindToolBar = 32;     // FrameToolBar
constexpr int kFrameKindShortCut = 48;    // FrameShortCut
constexpr int kFrameKindToolBarPos = 64;  // FrameToolBarPos

// Filter values of the collecting queries: -1 any, 0 only false, anything else only true.
constexpr int kFilterAny = -1;

// One node of an application's group tree. A group holds either children or items; a group that
// received children after its items keeps them, but the queries never reach them.
struct GroupData {
  GroupData() = default;
  GroupData(const GroupData&) = delete;
  GroupData& operator=(const GroupData&) = delete;
  ~GroupData();

  std::string name;
  GroupData* parent = nullptr;  // the application's root group for a top-level group
  std::vector<std::unique_ptr<GroupData>> children;
  std::vector<FileDataItem> fileItems;
  std::vector<std::string> registryItems;
  bool Selected = false;
  bool Force = false;

 private:
  friend class TavoraDataManage;
  // Folder type and lower-cased path of every file item, so that a duplicate is found at once.
  std::unordered_set<std::string> fileItemKeys_;
};

// One application: the basic part (1) or an equipment (2 and up); 0 only for groups that a file
// lists before its first application record.
struct AplData {
  explicit AplData(std::uint16_t number) : Number(number), Password(number == 1) {}

  std::uint16_t Number;
  GroupData root;  // holder of the top-level groups; never has a name or items
  bool FrameGroup = true;
  bool FrameToolBar = true;
  bool FrameShortCut = true;
  bool FrameRightClick = true;
  bool FrameToolBarPos = true;
  bool FrameDataHide = false;
  bool Password;  // only read for application 1
  bool JointBase = false;

 private:
  friend class TavoraDataManage;
  // Lower-cased name -> group. Names are unique within an application, so a look-up here gives
  // the same group as a depth-first search of the tree, without walking it.
  std::unordered_map<std::string, GroupData*> groupIndex_;
};

class TavoraDataManage {
 public:
  TavoraDataManage() = default;
  TavoraDataManage(const TavoraDataManage&) = delete;
  TavoraDataManage& operator=(const TavoraDataManage&) = delete;

  // Building.
  bool AddApp(std::uint16_t number);
  // `parent` empty (std::nullopt) adds a top-level group.
  bool AddGroup(std::uint16_t number, std::string_view name, bool isDefault, bool force,
                std::optional<std::string_view> parent = std::nullopt);
  bool AddItem(std::uint16_t number, std::string_view groupName, int kind, std::string_view text, FolderType folderType);
  void SetFrameFlag(std::uint16_t number, int frameKind, bool value);
  bool SetFrameDataHide(std::uint16_t number, bool value);
  bool SetPassword(bool value);
  bool SetJointBase(std::uint16_t number);

  // Queries and updates. Collecting queries append to `out` and return its total size.
  std::set<std::uint16_t> GetAppNumbers() const;
  GroupData* FindGroup(std::uint16_t number, std::string_view name);
  const GroupData* FindGroup(std::uint16_t number, std::string_view name) const;
  std::size_t GetChildGroups(std::uint16_t number, std::optional<std::string_view> parent, int forceFilter,
                             std::vector<std::string>& out) const;
  std::size_t GetRegistryItems(std::uint16_t number, std::vector<std::string>& out, int selectionFilter,
                               int forceFilter) const;
  std::size_t GetFileItems(std::uint16_t number, std::vector<FileDataItem>& out, int selectionFilter,
                           int forceFilter) const;
  bool IsGroupSelected(std::uint16_t number, std::string_view name) const;
  void SetGroupSelected(std::uint16_t number, std::string_view name, bool value);
  bool GetFrameFlag(std::uint16_t number, int frameKind) const;
  bool GetFrameDataHide(std::uint16_t number) const;
  bool GetPassword() const;
  std::uint16_t GetJointBaseApp() const;
  void RemoveApp(std::uint16_t number);
  void ClearModel();

  // The applications in the order they were created, and one of them by number (or null).
  const std::vector<std::unique_ptr<AplData>>& Apps() const { return apps_; }
  const AplData* FindApp(std::uint16_t number) const;
  AplData* FindApp(std::uint16_t number) { return App(number); }

  // Adds the content of a definition file to the model; true when its end record was reached.
  // A file that cannot be read, or ends inside a record or before the end record, gives false
  // and leaves in the model what was added before.
  bool ReadDefinitionFile(const std::string& path);
  // Adds the content of definition file bytes to the model, as ReadDefinitionFile does.
  bool ReadDefinitionBytes(const std::vector<std::uint8_t>& data);

  // Windows only. The full path of the one definition file beside the module (extension "tvv")
  // or, with `useSystemFolder`, in the product's definition folder (extension "tvd"); empty when
  // there is not exactly one. The first path found is kept for the rest of the run.
  static std::string LocateDefinitionFile(const std::string& moduleFileName, bool useSystemFolder);
  // Forgets the kept path, so that the next LocateDefinitionFile searches again (for tests).
  static void ForgetDefinitionFileLocation();

 private:
  AplData* App(std::uint16_t number);
  const AplData* App(std::uint16_t number) const { return FindApp(number); }

  std::vector<std::unique_ptr<AplData>> apps_;    // in creation order
  std::map<std::uint16_t, AplData*> appsByNumber_;  // the same records, by number
};
