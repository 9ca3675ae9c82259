#include "operations/equipment/equipment_library_cache_win.h"

#include <cstring>
#include <vector>

#include "win/wide.h"

HMODULE LoadEquipmentLibrary(const std::string& path) {
  return LoadLibraryExW(win::Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE EquipmentLibraryCache::Load(int index, const std::string& path) {
  if (index < 0 || index >= kEquipmentCount) return nullptr;
  if (!tried_[index]) {
    modules_[index].Reset(LoadEquipmentLibrary(path));
    tried_[index] = true;
  }
  return modules_[index].Get();
}

void EquipmentLibraryCache::FreeAll() {
  for (win::ModuleHandle& module : modules_) module.Reset();
  tried_.fill(false);
}

void EquipmentLibraryCache::Clear() {
  for (win::ModuleHandle& module : modules_) module.Release();
  tried_.fill(false);
}

std::string ConvertFileName(PLANOX_EquipmentConvFilePath converter, const std::string& fileName) {
  if (!converter) return {};
  std::vector<char> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 2; ++attempt) {
    buffer.back() = '\0';
    const DWORD length = converter(fileName.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      // Trust no more than the converter really terminated.
      return std::string(buffer.data(), strnlen(buffer.data(), length));
    }
    if (length > 32 * 1024) return {};  // no file name is that long
    buffer.assign(length + 1, '\0');
  }
  return {};
}
