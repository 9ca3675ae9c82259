// Reads arbitrary bytes as a definition file, then walks the model it built: every group must be
// the one its name finds, hang under its parent, and every query must run on whatever was kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "definition/definition_data.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckApplication(TavoraDataManage& model, const AplData& app) {
  std::vector<const GroupData*> pending{&app.root};
  while (!pending.empty()) {
    const GroupData* group = pending.back();
    pending.pop_back();
    for (const auto& child : group->children) {
      Check(child->parent == group);
      Check(model.FindGroup(app.Number, child->name) == child.get());
      Check(child->name.size() <= 255);
      pending.push_back(child.get());
    }
  }
  std::vector<std::string> strings;
  model.GetChildGroups(app.Number, std::nullopt, -1, strings);
  Check(strings.size() == app.root.children.size());
  for (int selection : {-1, 0, 1})
    for (int force : {-1, 0, 1}) {
      std::vector<FileDataItem> files;
      model.GetFileItems(app.Number, files, selection, force);
      model.GetRegistryItems(app.Number, strings, selection, force);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TavoraDataManage model;
  model.ReadDefinitionBytes(std::vector<std::uint8_t>(data, data + size));
  for (const auto& app : model.Apps()) CheckApplication(model, *app);
  Check(model.GetAppNumbers().size() == model.Apps().size());
  if (std::uint16_t joint = model.GetJointBaseApp()) Check(joint != 1 && model.FindApp(joint)->JointBase);
  return 0;
}
