#include "win/module_resources.h"

#include "win/wide.h"

namespace win {

std::wstring ModuleFileNameW(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);  // the name was cut: try again with room for it
  }
}

std::string ModuleFileName(HMODULE module) { return ExactCp932(ModuleFileNameW(module)).value_or(std::string()); }

DataFileModule::DataFileModule(const std::string& path)
    : module_(LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH)) {}

bool DataFileModule::Resource(LPCWSTR name, LPCWSTR type, std::vector<std::uint8_t>& out) const {
  if (!module_) return false;
  HRSRC found = FindResourceW(module_.Get(), name, type);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module_.Get(), found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  DWORD size = SizeofResource(module_.Get(), found);
  if (!data) return false;
  auto p = static_cast<const std::uint8_t*>(data);
  out.assign(p, p + size);
  return true;
}

}  // namespace win
