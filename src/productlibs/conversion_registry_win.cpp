#include "productlibs/conversion_registry.h"

#include "core/text.h"
#include "productlibs/registry_helpers_win.h"

int bcmnregGetEquipmentPath(std::string& out, int equipment) {
  if (equipment < 1 || equipment > 15) return 0;
  out = text::Format("Software\\VEVUDAZ\\PLANOX Equipment\\%d", equipment);
  return 1;
}

std::string bcnvregValueName(int id) { return id == kConversionTableValueId ? "Conversion Table" : ""; }

int bcnvregSetSZ(int id, const std::string& value) {
  const std::string name = bcnvregValueName(id);
  if (name.empty()) return 0;
  std::string path;
  if (!bcmnregGetEquipmentPath(path, 1)) return 0;
  win::RegistryKey key = win::RegistryKey::Create(HKEY_CURRENT_USER, path);
  return bcmnregSetSZ(key, name, value);
}
