#include "wizard/data_selection.h"

#include <utility>

#include "core/text.h"
#include "operations/manager/manage_state.h"

namespace wizard {

namespace {

constexpr std::uint16_t kBaseEquipment = 1;

const char* const kEquipmentNames[kEquipmentCount] = {
    "基本", "建築", "建築", "電気", "空調", "衛生", "設備7", "ガス",
    "設備9", "設備10", "設備11", "設備12", "設備13", "設備14", "土木",
};

bool IsEquipmentNumber(int number) { return number >= 1 && number <= kEquipmentCount; }

CheckState StateOf(bool checked) { return checked ? CheckState::Checked : CheckState::Unchecked; }

std::uint32_t KindOf(std::uint32_t value) { return value & 0xFFFF; }
std::uint32_t QualifierOf(std::uint32_t value) { return value >> 16; }

// Groups that are handled whether the user chooses them or not are not offered.
bool IsOffered(const GroupData& group) { return !group.Force; }

// Adds the offered groups below `holder` (an application's root or a group) under `parent`,
// each with the offered groups below it, in list order. Each group shows its own Selected;
// the caller then settles the items above the leaves. False when `holder` offers none.
bool InsertGroups(CheckTree& tree, TreeItem parent, GroupData& holder, std::uint32_t value, GroupItems& groups) {
  bool any = false;
  std::vector<std::pair<GroupData*, TreeItem>> pending;  // a group and the item it goes under
  auto pushOffered = [&](GroupData& group, TreeItem item) {
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it)
      if (IsOffered(**it)) pending.emplace_back(it->get(), item);
  };
  pushOffered(holder, parent);
  while (!pending.empty()) {
    const auto [group, under] = pending.back();
    pending.pop_back();
    any = true;
    const TreeItem item = tree.InsertItem(under, group->name, value, StateOf(group->Selected));
    if (item == kNoTreeItem) continue;
    groups.emplace(item, group);
    pushOffered(*group, item);
  }
  return any;
}

// Writes the ticks of a group item and the group items below it into their groups.
void CollectGroups(const CheckTree& tree, const GroupItems& groups, TreeItem item, bool forced) {
  std::vector<std::pair<TreeItem, bool>> pending{{item, forced}};  // an item, and whether one above is checked
  while (!pending.empty()) {
    const auto [at, above] = pending.back();
    pending.pop_back();
    const bool selected = above || tree.IsChecked(at);
    if (const auto group = groups.find(at); group != groups.end()) group->second->Selected = selected;
    for (TreeItem child : tree.Children(at)) pending.emplace_back(child, selected);
  }
}

// Frame kind bits of a checked child of the screen information item.
std::uint16_t FrameBitsOf(std::uint32_t value) {
  switch (value) {
    case kItemRightClick: return 1;
    case kItemToolBars: return 2 | 8;  // toolbars and toolboxes, with the toolbars' positions
    case kItemShortCut: return 4;
    default: return 0;
  }
}

}  // namespace

std::uint32_t ChosenKinds::Bits() const {
  return (frame ? kDataFrame : 0u) | (password ? kDataPassword : 0u) | (registry ? kDataRegistry : 0u) |
         (files ? kDataFiles : 0u);
}

std::string EquipmentItemText(int number) {
  return IsEquipmentNumber(number) ? text::Format("<%s>", kEquipmentNames[number - 1]) : std::string();
}

TreeItem BuildTree(TavoraDataManage& data, CheckTree& tree, const std::function<int(int)>& isInstalled,
                   bool commandLine, GroupItems& groups) {
  groups.clear();
  const std::uint16_t jointBase = data.GetJointBaseApp();
  for (std::uint16_t eq : data.GetAppNumbers())
    if (isInstalled(eq) != 1) data.RemoveApp(eq);
  // Equipment 1's groups are shown only under its joint-base equipment: without that, nothing
  // of equipment 1 can be ticked, so nothing of it may be set either.
  if (jointBase != 0 && !data.FindApp(jointBase)) data.RemoveApp(kBaseEquipment);

  for (std::uint16_t eq : data.GetAppNumbers()) {
    if (eq == kBaseEquipment && jointBase != 0) continue;

    const TreeItem equipment = tree.InsertItem(kNoTreeItem, EquipmentItemText(eq), eq, CheckState::Unchecked);
    if (equipment == kNoTreeItem) continue;
    if (!data.GetFrameDataHide(eq)) {
      // The screen information stands for its three kinds: it shows what they show.
      const TreeItem screen = tree.InsertItem(equipment, "画面情報", kItemScreen, CheckState::Unchecked);
      tree.InsertItem(screen, "右ｸﾘｯｸﾒﾆｭｰ", kItemRightClick, StateOf(data.GetFrameFlag(eq, kFrameKindRightClick)));
      tree.InsertItem(screen, "ﾂｰﾙﾊﾞｰ・ﾂｰﾙﾎﾞｯｸｽ", kItemToolBars, StateOf(data.GetFrameFlag(eq, kFrameKindToolBar)));
      tree.InsertItem(screen, "ｼｮｰﾄｶｯﾄｷｰ", kItemShortCut, StateOf(data.GetFrameFlag(eq, kFrameKindShortCut)));
    }
    if (eq == kBaseEquipment && commandLine)
      tree.InsertItem(equipment, "ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ", kItemPassword, StateOf(data.GetPassword()));

    bool baseWithoutGroups = false;
    if (eq == jointBase)
      baseWithoutGroups = !InsertGroups(tree, equipment, data.FindApp(kBaseEquipment)->root, kBaseGroupMarker, groups);
    const bool ownWithoutGroups = !InsertGroups(tree, equipment, data.FindApp(eq)->root, kItemGroup, groups);

    if (baseWithoutGroups || ownWithoutGroups) {
      const std::uint32_t value = !baseWithoutGroups ? kSystemOfEquipment
                                  : !ownWithoutGroups ? kSystemOfBase
                                                      : kSystemOfBoth;
      tree.InsertItem(equipment, "システム情報", value, CheckState::Checked);
    }
    StatesFromLeaves(tree, equipment);
  }
  const std::vector<TreeItem> roots = tree.Children(kNoTreeItem);
  return roots.empty() ? kNoTreeItem : roots.front();
}

void CollectSelection(const CheckTree& tree, const GroupItems& groups, TavoraDataManage& data,
                      SelectionTarget& target, ChosenKinds& chosen) {
  const std::uint16_t jointBase = data.GetJointBaseApp();
  for (TreeItem equipment : tree.Children(kNoTreeItem)) {
    const std::uint16_t eq = static_cast<std::uint16_t>(tree.Value(equipment));
    if (IsEquipmentNumber(eq)) {
      target.SelectEquipment(eq);
      if (jointBase != 0) target.SelectEquipment(kBaseEquipment);
    }
    const bool full = tree.IsChecked(equipment);
    for (TreeItem child : tree.Children(equipment)) {
      const std::uint32_t value = tree.Value(child);
      const bool taken = full || tree.IsChecked(child);
      switch (KindOf(value)) {
        case kItemScreen:
          if (taken) {
            target.AddFrameSelection(eq, 0xF);
            chosen.frame = true;
            break;
          }
          for (TreeItem kind : tree.Children(child)) {
            if (!tree.IsChecked(kind)) continue;
            target.AddFrameSelection(eq, FrameBitsOf(tree.Value(kind)));
            chosen.frame = true;
          }
          break;
        case kItemPassword:
          if (taken) chosen.password = true;
          break;
        case kItemSystem: {
          const std::uint32_t scope = taken ? kRegistryWhole : kRegistryNothing;
          const std::uint32_t qualifier = QualifierOf(value);
          if (eq == jointBase && (qualifier == 1 || qualifier == 2))
            target.SetRegistrySelection(kBaseEquipment, scope, {}, false);
          if (qualifier == 0 || qualifier == 2) target.SetRegistrySelection(eq, scope, {}, false);
          chosen.registry = true;
          break;
        }
        default:
          // A group item: of equipment 1 when it is shown under the joint-base equipment, of eq
          // otherwise; the item knows its group either way.
          CollectGroups(tree, groups, child, full);
          break;
      }
    }
  }

  const std::set<std::uint16_t> apps = data.GetAppNumbers();
  if (chosen.frame)
    for (std::uint16_t eq : apps)
      if (IsEquipmentNumber(eq) && data.GetFrameDataHide(eq)) target.AddFrameSelection(eq, 0xF);
  for (std::uint16_t eq : apps) {
    std::vector<std::string> items;
    if (data.GetRegistryItems(eq, items, 1, 0) == 0) continue;
    target.SetRegistrySelection(eq, kRegistryListed, items, false);
    chosen.registry = true;
  }
  for (std::uint16_t eq : apps) {
    std::vector<std::string> items;
    if (data.GetRegistryItems(eq, items, kFilterAny, 1) == 0) continue;
    target.SetRegistrySelection(eq, kRegistryListed, items, true);
    chosen.registry = true;
  }
  std::vector<FileDataItem> files;
  for (std::uint16_t eq : apps) data.GetFileItems(eq, files, 1, 0);
  if (!files.empty()) {
    target.SetFileSelection(files);
    chosen.files = true;
  }
}

}  // namespace wizard
