#include "wizard/data_selection.h"

#include "core/text.h"
#include "operations/manage_state.h"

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

std::vector<std::string> TopLevelGroups(const TavoraDataManage& data, std::uint16_t app) {
  std::vector<std::string> names;
  data.GetChildGroups(app, std::nullopt, 0, names);
  return names;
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

void InsertGroups(const TavoraDataManage& data, CheckTree& tree, std::uint16_t app, TreeItem parent,
                  const std::vector<std::string>& names, std::uint32_t marker) {
  for (const std::string& name : names) {
    const TreeItem item =
        tree.InsertItem(parent, name, marker ? kBaseGroupMarker : kItemGroup, StateOf(data.IsGroupSelected(app, name)));
    if (item == kNoTreeItem) continue;
    std::vector<std::string> children;
    data.GetChildGroups(app, name, 0, children);
    InsertGroups(data, tree, app, item, children, marker);
  }
}

TreeItem BuildTree(TavoraDataManage& data, CheckTree& tree, const std::function<int(int)>& isInstalled,
                   bool commandLine) {
  const std::uint16_t jointBase = data.GetJointBaseApp();
  for (std::uint16_t eq : data.GetAppNumbers()) {
    if (isInstalled(eq) != 1) {
      data.RemoveApp(eq);
      continue;
    }
    // Equipment 1's groups are shown under the joint-base equipment.
    if (eq == kBaseEquipment && jointBase != 0) continue;

    const TreeItem equipment = tree.InsertItem(kNoTreeItem, EquipmentItemText(eq), eq, CheckState::Unchecked);
    if (equipment == kNoTreeItem) continue;
    if (!data.GetFrameDataHide(eq)) {
      const TreeItem screen =
          tree.InsertItem(equipment, "画面情報", kItemScreen, StateOf(data.GetFrameFlag(eq, kFrameKindScreen)));
      tree.InsertItem(screen, "右ｸﾘｯｸﾒﾆｭｰ", kItemRightClick, StateOf(data.GetFrameFlag(eq, kFrameKindRightClick)));
      tree.InsertItem(screen, "ﾂｰﾙﾊﾞｰ・ﾂｰﾙﾎﾞｯｸｽ", kItemToolBars, StateOf(data.GetFrameFlag(eq, kFrameKindToolBar)));
      tree.InsertItem(screen, "ｼｮｰﾄｶｯﾄｷｰ", kItemShortCut, StateOf(data.GetFrameFlag(eq, kFrameKindShortCut)));
    }
    if (eq == kBaseEquipment && commandLine)
      tree.InsertItem(equipment, "ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ", kItemPassword, StateOf(data.GetPassword()));

    bool baseWithoutGroups = false;
    if (eq == jointBase) {
      const std::vector<std::string> baseGroups = TopLevelGroups(data, kBaseEquipment);
      if (baseGroups.empty()) baseWithoutGroups = true;
      else InsertGroups(data, tree, kBaseEquipment, equipment, baseGroups, kBaseGroupMarker);
    }
    const std::vector<std::string> ownGroups = TopLevelGroups(data, eq);
    const bool ownWithoutGroups = ownGroups.empty();
    InsertGroups(data, tree, eq, equipment, ownGroups, 0);

    if (baseWithoutGroups || ownWithoutGroups) {
      const std::uint32_t value = !baseWithoutGroups ? kSystemOfEquipment
                                  : !ownWithoutGroups ? kSystemOfBase
                                                      : kSystemOfBoth;
      tree.InsertItem(equipment, "システム情報", value, CheckState::Checked);
    }
    StateFromChildren(tree, equipment);
  }
  const std::vector<TreeItem> roots = tree.Children(kNoTreeItem);
  return roots.empty() ? kNoTreeItem : roots.front();
}

void CollectGroup(const CheckTree& tree, TavoraDataManage& data, std::uint16_t app, TreeItem item, bool forced) {
  const bool selected = forced || tree.IsChecked(item);
  for (TreeItem child : tree.Children(item)) CollectGroup(tree, data, app, child, selected);
  data.SetGroupSelected(app, tree.Text(item), selected);
}

void CollectSelection(const CheckTree& tree, TavoraDataManage& data, SelectionTarget& target, ChosenKinds& chosen) {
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
        default: {
          const std::uint16_t app = eq == jointBase && QualifierOf(value) == 1 ? kBaseEquipment : eq;
          CollectGroup(tree, data, app, child, full);
          break;
        }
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
