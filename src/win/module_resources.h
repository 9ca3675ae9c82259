// Modules: the file a loaded module came from, and a program or library loaded as a data file,
// for reading its resources (none of its code runs; the module is released when the object goes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/handle.h"

namespace win {

// The full path of the file the module was loaded from, the program's own for none; empty when
// the system cannot tell, and in CP932 also when CP932 cannot hold the path exactly.
std::wstring ModuleFileNameW(HMODULE module);
std::string ModuleFileName(HMODULE module);

class DataFileModule {
 public:
  // Loads with LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH; check with IsLoaded().
  explicit DataFileModule(const std::string& path);
  bool IsLoaded() const { return static_cast<bool>(module_); }
  HMODULE Get() const { return module_.Get(); }
  // Copies the resource's bytes; false when the module has no such resource.
  bool Resource(LPCWSTR name, LPCWSTR type, std::vector<std::uint8_t>& out) const;

 private:
  ModuleHandle module_;
};

}  // namespace win
