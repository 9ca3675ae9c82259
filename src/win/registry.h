// A registry key under HKEY_CURRENT_USER (or below another key), owned and closed on every path.
//
// Names and string data are CP932 inside the program. String values (REG_SZ, REG_EXPAND_SZ,
// REG_MULTI_SZ) are exchanged as the product's ANSI world sees them: CP932 bytes with their
// terminating zero(s), as RegQueryValueExA gives them on a Japanese system. Other types are raw.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win/handle.h"

namespace win {

struct RegistryValue {
  std::string name;  // characters that CP932 cannot hold come out replaced (see nameExact)
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> data;
  bool nameExact = true;  // false when the name has characters CP932 cannot hold
  // False when string data has characters CP932 cannot hold: they come out as '?' (never a
  // look-alike), and the data is not what the registry holds.
  bool dataExact = true;
};

struct RegistryKeyInfo {
  DWORD subKeys = 0, values = 0;
};

// The outcome of a read: only "not found" is absent; any other error (access denied, ...) is a
// failure, which a caller must not mistake for a missing key or value.
enum class RegistryRead { Found, Absent, Failed };

class RegistryKey {
 public:
  // Opens `path` into `out`: Found, Absent when the key does not exist, Failed otherwise.
  static RegistryRead OpenExisting(HKEY parent, const std::string& path, RegistryKey& out, REGSAM access = KEY_READ);
  RegistryKey() = default;
  static RegistryKey Open(HKEY parent, const std::string& path, REGSAM access = KEY_READ);
  static RegistryKey Create(HKEY parent, const std::string& path, REGSAM access = KEY_ALL_ACCESS);
  explicit operator bool() const { return static_cast<bool>(key_); }
  HKEY Get() const { return key_.Get(); }
  HKEY Release() { return key_.Release(); }

  std::optional<RegistryKeyInfo> Info() const;
  // Subkey name at `index`, or nothing at the end or on failure. `exact`, when given, tells
  // whether the name came through CP932 unchanged.
  std::optional<std::string> SubKeyName(DWORD index, bool* exact = nullptr) const;
  std::optional<RegistryValue> ValueAt(DWORD index) const;
  std::optional<RegistryValue> Value(const std::string& name) const;
  bool Exists(const std::string& name) const;
  bool SetValue(const RegistryValue& value);

  bool GetString(const std::string& name, std::string& out) const;
  // A string value: Absent when there is no value of that name or it holds no string.
  RegistryRead ReadString(const std::string& name, std::string& out) const;
  bool GetMultiString(const std::string& name, std::vector<std::string>& out) const;
  bool GetDword(const std::string& name, DWORD& out) const;
  bool SetString(const std::string& name, const std::string& value);
  bool SetMultiString(const std::string& name, const std::vector<std::string>& values);
  bool SetDword(const std::string& name, DWORD value);
  bool DeleteValue(const std::string& name);

 private:
  explicit RegistryKey(HKEY key) : key_(key) {}
  RegKey key_;
};

// Deletes a key with everything below it; false when it cannot be opened or a deletion fails.
bool DeleteKeyTree(HKEY parent, const std::string& path);

bool IsStringType(DWORD type);
// Conversions between the registry's UTF-16 data and the ANSI view above. `exact`, when given,
// tells whether string data came through CP932 unchanged.
std::vector<std::uint8_t> AnsiData(DWORD type, const std::uint8_t* data, std::size_t size, bool* exact = nullptr);
std::vector<std::uint8_t> WideData(DWORD type, const std::vector<std::uint8_t>& ansi);

}  // namespace win
