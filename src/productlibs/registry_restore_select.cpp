#include "productlibs/registry_restore_select.h"

#include "core/text.h"

bool IsKeyAtOrBelow(const std::string& path, const std::string& base) {
  return text::EqualNoCase(path, base) || text::StartsWithNoCase(path, base + "\\");
}

std::string RestoreItemText(const std::string& keyPath, const std::string& valueName) {
  return keyPath + "\\" + valueName;
}

namespace {

std::string WithoutTrailingBackslash(const std::string& item) {
  return text::EndsWithBackslash(item) ? item.substr(0, item.size() - 1) : item;
}

bool FileHoldsKey(const std::vector<RestoreKeyRecord>& keys, const std::string& path) {
  for (const auto& key : keys)
    if (text::EqualNoCase(key.path, path)) return true;
  return false;
}

}  // namespace

RestoreSelection SelectRestoreValues(const std::vector<RestoreKeyRecord>& keys, const std::string& groupPath,
                                     const std::vector<std::string>& items, std::uint32_t selection, int filter) {
  std::vector<std::vector<bool>> chosen(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) chosen[k].assign(keys[k].values.size(), false);

  auto chooseKeyTree = [&](const std::string& base) {
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (IsKeyAtOrBelow(keys[k].path, base)) chosen[k].assign(keys[k].values.size(), true);
  };

  if (selection == 2 || (items.empty() && filter == 1)) {
    chooseKeyTree(groupPath);
  } else {
    for (const std::string& raw : items) {
      const std::string item = WithoutTrailingBackslash(raw);
      if (FileHoldsKey(keys, item)) {
        chooseKeyTree(item);
        continue;
      }
      const std::size_t slash = text::FindLast(item, '\\');
      if (slash == std::string::npos) continue;
      const std::string parent = item.substr(0, slash), name = item.substr(slash + 1);
      for (std::size_t k = 0; k < keys.size(); ++k) {
        if (!text::EqualNoCase(keys[k].path, parent)) continue;
        for (std::size_t v = 0; v < keys[k].values.size(); ++v)
          if (text::EqualNoCase(keys[k].values[v].name, name)) chosen[k][v] = true;
      }
    }
  }

  RestoreSelection out;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!IsKeyAtOrBelow(keys[k].path, groupPath)) continue;  // items never reach outside the group
    for (std::size_t v = 0; v < keys[k].values.size(); ++v)
      if (chosen[k][v]) out.emplace_back(k, v);
  }
  return out;
}
