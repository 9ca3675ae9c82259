#include "definition/definition_data.h"

#include <utility>

#include "core/text.h"

namespace {

// A file item's identity: its folder type and its path without regard to case.
std::string FileItemKey(std::string_view path, FolderType folderType) {
  std::string key(1, static_cast<char>(folderType));
  key += text::ToLower(path);
  return key;
}

// Whether a filter of -1 / 0 / other takes a flag of the given value.
bool FilterTakes(int filter, bool value) {
  if (filter == kFilterAny) return true;
  return filter == 0 ? !value : value;
}

// The force filter enters every group except, with 0, the forced ones (and so their subtrees).
bool ForceFilterEnters(int forceFilter, const GroupData& group) { return !(forceFilter == 0 && group.Force); }

// Visits the leaves of an application's tree that both filters take, depth first and in list
// order. Iterative, so that a deep tree from a file cannot exhaust the stack.
template <typename Visit>
void ForEachCollectedLeaf(const AplData& app, int selectionFilter, int forceFilter, Visit visit) {
  std::vector<const GroupData*> pending;
  auto pushEntered = [&](const GroupData& parent) {
    for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it)
      if (ForceFilterEnters(forceFilter, **it)) pending.push_back(it->get());
  };
  pushEntered(app.root);
  while (!pending.empty()) {
    const GroupData* group = pending.back();
    pending.pop_back();
    if (!group->children.empty()) {
      pushEntered(*group);
    } else if (FilterTakes(selectionFilter, group->Selected) && FilterTakes(forceFilter, group->Force)) {
      visit(*group);
    }
  }
}

}  // namespace

GroupData::~GroupData() {
  // Tear a deep subtree down level by level instead of by recursive destructors.
  std::vector<std::unique_ptr<GroupData>> doomed = std::move(children);
  while (!doomed.empty()) {
    std::unique_ptr<GroupData> group = std::move(doomed.back());
    doomed.pop_back();
    for (auto& child : group->children) doomed.push_back(std::move(child));
    group->children.clear();
  }
}

AplData* TavoraDataManage::App(std::uint16_t number) {
  auto it = appsByNumber_.find(number);
  return it == appsByNumber_.end() ? nullptr : it->second;
}

const AplData* TavoraDataManage::FindApp(std::uint16_t number) const {
  auto it = appsByNumber_.find(number);
  return it == appsByNumber_.end() ? nullptr : it->second;
}

bool TavoraDataManage::AddApp(std::uint16_t number) {
  if (App(number)) return true;
  apps_.push_back(std::make_unique<AplData>(number));
  appsByNumber_[number] = apps_.back().get();
  return true;
}

bool TavoraDataManage::AddGroup(std::uint16_t number, std::string_view name, bool isDefault, bool force,
                                std::optional<std::string_view> parent) {
  AddApp(number);
  AplData& app = *App(number);
  std::string key = text::ToLower(name);
  if (app.groupIndex_.contains(key)) return false;
  GroupData* holder = &app.root;
  if (parent) {
    auto found = app.groupIndex_.find(text::ToLower(*parent));
    if (found == app.groupIndex_.end()) return false;
    holder = found->second;
  }
  auto group = std::make_unique<GroupData>();
  group->name = std::string(name);
  group->parent = holder;
  group->Selected = isDefault;
  group->Force = force;
  app.groupIndex_.emplace(std::move(key), group.get());
  holder->children.push_back(std::move(group));
  return true;
}

bool TavoraDataManage::AddItem(std::uint16_t number, std::string_view groupName, int kind, std::string_view text,
                               FolderType folderType) {
  GroupData* group = FindGroup(number, groupName);
  if (!group || !group->children.empty()) return false;
  if (kind == kItemKindFile) {
    if (group->fileItemKeys_.insert(FileItemKey(text, folderType)).second)
      group->fileItems.push_back(FileDataItem{std::string(text), folderType});
    return true;
  }
  if (kind == kItemKindRegistry) {
    group->registryItems.emplace_back(text);
    return true;
  }
  return false;
}

namespace {
// The switch of a frame data kind code, or null for a code that addresses none.
template <typename App>
auto FrameSwitch(App& app, int frameKind) -> decltype(&app.FrameGroup) {
  switch (frameKind) {
    case kFrameKindScreen: return &app.FrameGroup;
    case kFrameKindToolBar: return &app.FrameToolBar;
    case kFrameKindShortCut: return &app.FrameShortCut;
    case kFrameKindRightClick: return &app.FrameRightClick;
    case kFrameKindToolBarPos: return &app.FrameToolBarPos;
    default: return nullptr;
  }
}
}  // namespace

void TavoraDataManage::SetFrameFlag(std::uint16_t number, int frameKind, bool value) {
  AplData* app = App(number);
  if (!app) return;
  if (bool* flag = FrameSwitch(*app, frameKind)) *flag = value;
}

bool TavoraDataManage::SetFrameDataHide(std::uint16_t number, bool value) {
  AplData* app = App(number);
  if (!app) return false;
  app->FrameDataHide = value;
  return true;
}

bool TavoraDataManage::SetPassword(bool value) {
  AplData* app = App(1);
  if (!app) return false;
  app->Password = value;
  return true;
}

bool TavoraDataManage::SetJointBase(std::uint16_t number) {
  AplData* app = App(number);
  if (number == 1 || !app) return false;
  app->JointBase = true;
  return true;
}

std::set<std::uint16_t> TavoraDataManage::GetAppNumbers() const {
  std::set<std::uint16_t> numbers;
  for (const auto& [number, app] : appsByNumber_) numbers.insert(number);
  return numbers;
}

GroupData* TavoraDataManage::FindGroup(std::uint16_t number, std::string_view name) {
  AplData* app = App(number);
  if (!app) return nullptr;
  auto found = app->groupIndex_.find(text::ToLower(name));
  return found == app->groupIndex_.end() ? nullptr : found->second;
}

const GroupData* TavoraDataManage::FindGroup(std::uint16_t number, std::string_view name) const {
  return const_cast<TavoraDataManage*>(this)->FindGroup(number, name);
}

std::size_t TavoraDataManage::GetChildGroups(std::uint16_t number, std::optional<std::string_view> parent,
                                             int forceFilter, std::vector<std::string>& out) const {
  const AplData* app = App(number);
  if (!app) return out.size();
  const GroupData* holder = parent ? FindGroup(number, *parent) : &app->root;
  if (!holder) return out.size();
  for (const auto& child : holder->children)
    if (FilterTakes(forceFilter, child->Force)) out.push_back(child->name);
  return out.size();
}

std::size_t TavoraDataManage::GetRegistryItems(std::uint16_t number, std::vector<std::string>& out,
                                               int selectionFilter, int forceFilter) const {
  const AplData* app = App(number);
  if (!app) return out.size();
  ForEachCollectedLeaf(*app, selectionFilter, forceFilter, [&](const GroupData& leaf) {
    out.insert(out.end(), leaf.registryItems.begin(), leaf.registryItems.end());
  });
  return out.size();
}

std::size_t TavoraDataManage::GetFileItems(std::uint16_t number, std::vector<FileDataItem>& out, int selectionFilter,
                                           int forceFilter) const {
  const AplData* app = App(number);
  if (!app) return out.size();
  std::unordered_set<std::string> present;
  for (const FileDataItem& item : out) present.insert(FileItemKey(item.path, item.folderType));
  ForEachCollectedLeaf(*app, selectionFilter, forceFilter, [&](const GroupData& leaf) {
    for (const FileDataItem& item : leaf.fileItems)
      if (present.insert(FileItemKey(item.path, item.folderType)).second) out.push_back(item);
  });
  return out.size();
}

bool TavoraDataManage::IsGroupSelected(std::uint16_t number, std::string_view name) const {
  const GroupData* group = FindGroup(number, name);
  return group && group->Selected;
}

void TavoraDataManage::SetGroupSelected(std::uint16_t number, std::string_view name, bool value) {
  if (GroupData* group = FindGroup(number, name)) group->Selected = value;
}

bool TavoraDataManage::GetFrameFlag(std::uint16_t number, int frameKind) const {
  const AplData* app = App(number);
  if (!app) return false;
  const bool* flag = FrameSwitch(*app, frameKind);
  return flag && *flag;
}

bool TavoraDataManage::GetFrameDataHide(std::uint16_t number) const {
  const AplData* app = App(number);
  return app && app->FrameDataHide;
}

bool TavoraDataManage::GetPassword() const {
  const AplData* app = App(1);
  return app && app->Password;
}

std::uint16_t TavoraDataManage::GetJointBaseApp() const {
  for (const auto& app : apps_)
    if (app->Number != 1 && app->JointBase) return app->Number;
  return 0;
}

void TavoraDataManage::RemoveApp(std::uint16_t number) {
  auto found = appsByNumber_.find(number);
  if (found == appsByNumber_.end()) return;
  AplData* app = found->second;
  appsByNumber_.erase(found);
  std::erase_if(apps_, [app](const std::unique_ptr<AplData>& p) { return p.get() == app; });
}

void TavoraDataManage::ClearModel() {
  appsByNumber_.clear();
  apps_.clear();
}
