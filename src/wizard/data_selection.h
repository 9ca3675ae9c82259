// The data selection page's content, free of windows: the tree of installed equipments and
// their environment information built from the definition data, and the selection for a set
// collected from the ticks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "definition/definition_data.h"
#include "wizard/tri_state_tree.h"

namespace wizard {

// Item values: the low 16 bits give the kind, the high 16 bits a qualifier. An equipment item's
// value is its number.
constexpr std::uint32_t kItemGroup = 0;
constexpr std::uint32_t kItemScreen = 1;
constexpr std::uint32_t kItemPassword = 2;
constexpr std::uint32_t kItemSystem = 3;
constexpr std::uint32_t kItemRightClick = 0x100001;
constexpr std::uint32_t kItemToolBars = 0x200001;
constexpr std::uint32_t kItemShortCut = 0x300001;
// Qualifier of a group of equipment 1 shown under the joint-base equipment.
constexpr std::uint32_t kBaseGroupMarker = 0x10000;
// Qualifiers of the system information item: whose groups are missing.
constexpr std::uint32_t kSystemOfEquipment = kItemSystem;             // the equipment's own
constexpr std::uint32_t kSystemOfBase = 0x10000 | kItemSystem;        // equipment 1's
constexpr std::uint32_t kSystemOfBoth = 0x20000 | kItemSystem;        // both

// "<name>" of an equipment number 1 to 15; "" for any other number.
std::string EquipmentItemText(int number);

// The groups of the definition data that the tree's group items stand for. A group's tick is
// written back into the group itself, whatever text its item shows.
using GroupItems = std::unordered_map<TreeItem, GroupData*>;

// Fills the empty tree from the definition data and `groups` with its group items. An
// equipment whose program is not installed (`isInstalled` other than 1) is removed from the
// data and gets no item, and so is equipment 1 when its groups have no item to go under (its
// joint-base equipment is not installed).
// The password file is offered only in a run with command-line parameters. Every item shows
// what is set for it: a group or frame kind its own default, an item above them the state its
// children give. Gives the first top-level item.
TreeItem BuildTree(TavoraDataManage& data, CheckTree& tree, const std::function<int(int)>& isInstalled,
                   bool commandLine, GroupItems& groups);

// Where the collected selection goes (the manager, in the program).
class SelectionTarget {
 public:
  virtual ~SelectionTarget() = default;
  virtual void SelectEquipment(int number) = 0;
  virtual void AddFrameSelection(int number, std::uint16_t kinds) = 0;
  virtual void SetRegistrySelection(int number, std::uint32_t scope, const std::vector<std::string>& items,
                                    bool force) = 0;
  virtual void SetFileSelection(const std::vector<FileDataItem>& items) = 0;
};

// The data kinds that the ticks chose.
struct ChosenKinds {
  bool frame = false;
  bool password = false;
  bool registry = false;
  bool files = false;
  // The set's kind bits (1 frame, 2 password file, 4 registry, 8 files).
  std::uint32_t Bits() const;
};

// Turns the ticks into the selection of a set: equipments, frame kinds, registry scopes and
// items, file items. The groups' ticks are written into the data first: a group is selected
// when it or a group above it is checked, so a partial group is not, while its checked
// sub-groups are. ORs what was chosen into `chosen`. `groups` is what BuildTree gave for `tree`.
void CollectSelection(const CheckTree& tree, const GroupItems& groups, TavoraDataManage& data,
                      SelectionTarget& target, ChosenKinds& chosen);

}  // namespace wizard
