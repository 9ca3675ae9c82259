#include "operations/equipment/equipment_libraries.h"

#include "core/errors.h"
#include "core/text.h"
#include "productlibs/force_operate.h"
#include "productlibs/text_reader.h"

std::array<std::string, kEquipmentCount> EquipmentLibraryNames;

namespace {

// Kept between the calls, as the support library's reading handle is.
LfileTextHandle g_nameListHandle = nullptr;

bool CloseNameList() {
  if (g_nameListHandle && !lfileReadTextEnd(g_nameListHandle)) throw StandardError(1, "TavoraManage");
  return false;
}

}  // namespace

bool LoadEquipmentLibraryNames(const std::string& nameListFolder) {
  const std::string path = nameListFolder + kNameListFileName;
  char signature[64];
  if (!lfileReadText(g_nameListHandle, path, signature, sizeof signature, 34)) return CloseNameList();
  if (std::string(signature) != kNameListSignature) return CloseNameList();

  EquipmentLibraryNames[0] = kCommonLibraryName;
  bool complete = true;
  for (int line = 35; line <= 48; ++line) {
    char name[16];
    if (!lfileReadText(g_nameListHandle, path, name, sizeof name, line)) {
      complete = false;
      break;
    }
    EquipmentLibraryNames[line - 34] = name;
  }
  CloseNameList();
  return complete;
}

bool FilterItemsUnder(const std::string& prefix, const std::vector<std::string>& items, std::vector<std::string>& out) {
  bool hit = false;
  for (const std::string& item : items) {
    if (NamesWholeGroup(item, prefix)) {  // the whole key, with or without its closing backslash
      out.clear();
      return true;
    }
    if (text::StartsWithNoCase(item, prefix)) {
      out.push_back(item);
      hit = true;
    }
  }
  return hit;
}
