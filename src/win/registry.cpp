#include "win/registry.h"

#include <cstring>

#include "win/wide.h"

namespace win {

RegistryKey RegistryKey::Open(HKEY parent, const std::string& path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, Wide(path).c_str(), 0, access, &key) != ERROR_SUCCESS) return {};
  return RegistryKey(key);
}

RegistryRead RegistryKey::OpenExisting(HKEY parent, const std::string& path, RegistryKey& out, REGSAM access) {
  HKEY key = nullptr;
  const LONG rc = RegOpenKeyExW(parent, Wide(path).c_str(), 0, access, &key);
  out = rc == ERROR_SUCCESS ? RegistryKey(key) : RegistryKey();
  if (rc == ERROR_SUCCESS) return RegistryRead::Found;
  return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND ? RegistryRead::Absent : RegistryRead::Failed;
}

RegistryKey RegistryKey::Create(HKEY parent, const std::string& path, REGSAM access) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(parent, Wide(path).c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return {};
  return RegistryKey(key);
}

std::optional<RegistryKeyInfo> RegistryKey::Info() const {
  RegistryKeyInfo info;
  if (RegQueryInfoKeyW(Get(), nullptr, nullptr, nullptr, &info.subKeys, nullptr, nullptr, &info.values, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  return info;
}

std::optional<std::string> RegistryKey::SubKeyName(DWORD index, bool* exact) const {
  wchar_t name[256];  // key names are at most 255 characters
  DWORD length = 256;
  if (RegEnumKeyExW(Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  if (exact) *exact = RepresentableInCp932(std::wstring_view(name, length));
  return Narrow(std::wstring_view(name, length));
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

std::vector<std::uint8_t> AnsiData(DWORD type, const std::uint8_t* data, std::size_t size, bool* exact) {
  if (exact) *exact = true;
  if (!IsStringType(type)) return std::vector<std::uint8_t>(data, data + size);
  std::wstring wide(size / sizeof(wchar_t), L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), data, wide.size() * sizeof(wchar_t));
  std::string ansi = Narrow(wide);  // the zeros inside and at the end convert one for one
  if (exact) *exact = Wide(ansi) == wide;
  return std::vector<std::uint8_t>(ansi.begin(), ansi.end());
}

std::vector<std::uint8_t> WideData(DWORD type, const std::vector<std::uint8_t>& ansi) {
  if (!IsStringType(type)) return ansi;
  std::wstring wide = Wide(std::string(ansi.begin(), ansi.end()));
  std::vector<std::uint8_t> out(wide.size() * sizeof(wchar_t));
  if (!out.empty()) std::memcpy(out.data(), wide.data(), out.size());
  return out;
}

std::optional<RegistryValue> RegistryKey::ValueAt(DWORD index) const {
  DWORD maxName = 0, maxData = 0;
  if (RegQueryInfoKeyW(Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  // A value may grow between the query and the read: retry with the size the read reports.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::wstring name(maxName + 1, L'\0');
    std::vector<std::uint8_t> data(maxData + 2);
    DWORD nameLength = maxName + 1, dataLength = static_cast<DWORD>(data.size()), type = 0;
    LONG rc = RegEnumValueW(Get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &dataLength);
    if (rc == ERROR_MORE_DATA) {
      maxName = maxName * 2 + 256;
      maxData = dataLength > maxData ? dataLength : maxData * 2 + 256;
      continue;
    }
    if (rc != ERROR_SUCCESS) return std::nullopt;
    const std::wstring_view wideName(name.data(), nameLength);
    bool dataExact = true;
    std::vector<std::uint8_t> ansi = AnsiData(type, data.data(), dataLength, &dataExact);
    return RegistryValue{Narrow(wideName), type, std::move(ansi), RepresentableInCp932(wideName), dataExact};
  }
  return std::nullopt;
}

std::optional<RegistryValue> RegistryKey::Value(const std::string& name) const {
  std::wstring wname = Wide(name);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(Get(), wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  std::vector<std::uint8_t> data(size + 2);
  DWORD got = size;
  if (RegQueryValueExW(Get(), wname.c_str(), nullptr, &type, data.data(), &got) != ERROR_SUCCESS) return std::nullopt;
  bool dataExact = true;
  std::vector<std::uint8_t> ansi = AnsiData(type, data.data(), got, &dataExact);
  return RegistryValue{name, type, std::move(ansi), true, dataExact};
}

bool RegistryKey::Exists(const std::string& name) const {
  return RegQueryValueExW(Get(), Wide(name).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegistryKey::SetValue(const RegistryValue& value) {
  std::vector<std::uint8_t> data = WideData(value.type, value.data);
  // String data without its terminator gets one, always. The system adds one itself when the
  // character just past the data happens to be zero (it reads past the buffer to see), so left
  // to it the bytes written would depend on memory.
  if (IsStringType(value.type) && data.size() >= 2 && (data[data.size() - 2] != 0 || data.back() != 0))
    data.insert(data.end(), {0, 0});
  return RegSetValueExW(Get(), Wide(value.name).c_str(), 0, value.type, data.empty() ? nullptr : data.data(),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool RegistryKey::GetString(const std::string& name, std::string& out) const {
  auto v = Value(name);
  if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return false;
  out.assign(v->data.begin(), v->data.end());
  out.resize(std::strlen(out.c_str()));
  return true;
}

RegistryRead RegistryKey::ReadString(const std::string& name, std::string& out) const {
  const std::wstring wname = Wide(name);
  DWORD type = 0, size = 0;
  const LONG rc = RegQueryValueExW(Get(), wname.c_str(), nullptr, &type, nullptr, &size);
  if (rc == ERROR_FILE_NOT_FOUND) return RegistryRead::Absent;
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return RegistryRead::Failed;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return RegistryRead::Absent;
  return GetString(name, out) ? RegistryRead::Found : RegistryRead::Failed;
}

bool RegistryKey::GetMultiString(const std::string& name, std::vector<std::string>& out) const {
  auto v = Value(name);
  if (!v || v->type != REG_MULTI_SZ) return false;
  out.clear();
  std::string all(v->data.begin(), v->data.end());
  for (std::size_t pos = 0; pos < all.size();) {
    std::size_t end = all.find('\0', pos);
    if (end == std::string::npos) end = all.size();
    if (end == pos) break;  // the empty string that ends the list
    out.push_back(all.substr(pos, end - pos));
    pos = end + 1;
  }
  return true;
}

bool RegistryKey::GetDword(const std::string& name, DWORD& out) const {
  auto v = Value(name);
  if (!v || v->type != REG_DWORD || v->data.size() < 4) return false;
  std::memcpy(&out, v->data.data(), 4);
  return true;
}

bool RegistryKey::SetString(const std::string& name, const std::string& value) {
  std::vector<std::uint8_t> data(value.begin(), value.end());
  data.push_back(0);
  return SetValue({name, REG_SZ, data});
}

bool RegistryKey::SetMultiString(const std::string& name, const std::vector<std::string>& values) {
  std::vector<std::uint8_t> data;
  for (const auto& s : values) {
    data.insert(data.end(), s.begin(), s.end());
    data.push_back(0);
  }
  data.push_back(0);
  return SetValue({name, REG_MULTI_SZ, data});
}

bool RegistryKey::SetDword(const std::string& name, DWORD value) {
  std::vector<std::uint8_t> data(4);
  std::memcpy(data.data(), &value, 4);
  return SetValue({name, REG_DWORD, data});
}

bool RegistryKey::DeleteValue(const std::string& name) { return RegDeleteValueW(Get(), Wide(name).c_str()) == ERROR_SUCCESS; }

bool DeleteKeyTree(HKEY parent, const std::string& path) {
  // An empty path would name the parent itself and empty it: never.
  if (path.find_first_not_of('\\') == std::string::npos) return false;
  {
    RegistryKey key = RegistryKey::Open(parent, path, KEY_READ | KEY_WRITE);
    if (!key) return false;
    auto info = key.Info();
    if (!info) return false;
    // Deleting shifts the indexes, so always take the subkey at index 0.
    for (DWORD i = 0; i < info->subKeys; ++i) {
      auto name = key.SubKeyName(0);
      if (!name || !DeleteKeyTree(parent, path + "\\" + *name)) return false;
    }
  }
  return RegDeleteKeyW(parent, Wide(path).c_str()) == ERROR_SUCCESS;
}

}  // namespace win
