// Loaded equipment update libraries, one slot per equipment, and the calls into them.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "operations/manager/manage_state.h"
#include "planox_equipment.h"
#include "win/handle.h"

// Loads a library with the search path altered to its folder; a path without an extension gets
// ".dll". None when it does not load.
HMODULE LoadEquipmentLibrary(const std::string& path);

class EquipmentLibraryCache {
 public:
  EquipmentLibraryCache() = default;
  EquipmentLibraryCache(const EquipmentLibraryCache&) = delete;
  EquipmentLibraryCache& operator=(const EquipmentLibraryCache&) = delete;

  // The library of slot `index` (0 to 14): the one loaded before, or `path` loaded now. A library
  // that does not load is remembered as none and not tried again until the slot is emptied. The
  // cache keeps the library loaded until FreeAll or its own end.
  HMODULE Load(int index, const std::string& path);
  // Frees every loaded library and empties its slot.
  void FreeAll();
  // Forgets every slot without freeing (the libraries stay loaded).
  void Clear();

 private:
  std::array<win::ModuleHandle, kEquipmentCount> modules_{};
  std::array<bool, kEquipmentCount> tried_{};
};

// Asks a name converter for the new name of `fileName`; empty when it has nothing to say.
std::string ConvertFileName(PLANOX_EquipmentConvFilePath converter, const std::string& fileName);
