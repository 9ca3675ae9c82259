// The product library's registry helpers: keys under HKEY_CURRENT_USER (or below a parent), read
// and written as the product's ANSI world sees them. Each returns non-zero on success.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/registry.h"

inline win::RegistryKey bcmnregOpenKeyEx(const std::string& path, HKEY parent = nullptr, REGSAM access = KEY_READ) {
  return win::RegistryKey::Open(parent ? parent : HKEY_CURRENT_USER, path, access);
}
inline void bcmnregCloseKey(win::RegistryKey& key) { key = win::RegistryKey(); }

inline int bcmnregGetSZ(const win::RegistryKey& key, const std::string& name, std::string& out) {
  return key && key.GetString(name, out);
}
inline int bcmnregGetMultiSZ(const win::RegistryKey& key, const std::string& name, std::vector<std::string>& out) {
  return key && key.GetMultiString(name, out);
}
inline int bcmnregGetDWORD(const win::RegistryKey& key, const std::string& name, DWORD& out) {
  return key && key.GetDword(name, out);
}
inline int bcmnregSetSZ(win::RegistryKey& key, const std::string& name, const std::string& value) {
  return key && key.SetString(name, value);
}
inline int bcmnregSetMultiSZ(win::RegistryKey& key, const std::string& name, const std::vector<std::string>& values) {
  return key && key.SetMultiString(name, values);
}
inline int bcmnregSetDWORD(win::RegistryKey& key, const std::string& name, DWORD value) {
  return key && key.SetDword(name, value);
}
