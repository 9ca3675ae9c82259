#include "operations/save/save_registry_data_win.h"

#include <algorithm>

#include "core/archive.h"
#include "core/binary_file.h"
#include "operations/manager/tavora_manage_win.h"
#include "productlibs/registry_section.h"
#include "win/registry.h"

std::int64_t SaveRegistryData(const TavoraManage& manage, BinaryFile& file, std::vector<std::string>& leftOut) {
  const std::int64_t start = file.Tell();
  if (start < 0) return -1;
  leftOut.clear();
  FileSink sink(file);
  ArchiveWriter archive(sink, 4096);
  RegistrySectionWriter writer(archive, manage.version.appKeyPath);
  const bool written = WriteRegistryKey(manage, manage.version.appKeyPath, writer, leftOut);
  archive.Flush();
  if (!written) return -1;
  const std::int64_t end = file.Tell();
  return end < 0 ? -1 : end - start;
}

bool WriteRegistryKey(const TavoraManage& manage, const std::string& keyPath, RegistrySectionWriter& writer,
                      std::vector<std::string>& leftOut) {
  const std::string& versionKey = manage.version.appKeyPath;
  // Key records name the subkey below the version key itself ("\System\Colors"). The version
  // key's path is used rather than the base key's, which in the E edition lies elsewhere.
  if (keyPath.size() > versionKey.size()) writer.WriteKey(keyPath.substr(versionKey.size()));
  win::RegistryKey key = win::RegistryKey::Open(HKEY_CURRENT_USER, keyPath);
  if (!key) return false;
  auto info = key.Info();
  if (!info) return false;
  const std::string relative = keyPath.substr(std::min(keyPath.size(), versionKey.size()));
  for (DWORD i = 0; i < info->values; ++i) {
    auto value = key.ValueAt(i);
    if (!value) return false;
    // A name beginning with a backslash would read back as a key record, and a name CP932
    // cannot hold would come back as another name: such a value is left out, and said so.
    if (!value->nameExact || (!value->name.empty() && value->name[0] == '\\')) {
      leftOut.push_back(relative + "\\" + value->name);
      continue;
    }
    writer.WriteValue(value->name, value->type, value->data);
  }
  for (DWORD i = 0; i < info->subKeys; ++i) {
    bool exact = true;
    auto name = key.SubKeyName(i, &exact);
    if (!name) return false;
    if (!exact) {  // it cannot even be opened by its CP932 name: left out with what lies below
      leftOut.push_back(relative + "\\" + *name);
      continue;
    }
    if (!WriteRegistryKey(manage, keyPath + "\\" + *name, writer, leftOut)) return false;
  }
  return true;
}
