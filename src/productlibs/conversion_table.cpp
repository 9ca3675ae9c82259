#include "productlibs/conversion_table.h"

#include <map>
#include <string_view>

#include "core/text.h"
#include "productlibs/registry_restore_select.h"

namespace {

constexpr std::size_t kMaxPathBytes = 1024;

// A path below the version key: a leading backslash, no empty component, no control character;
// a key never ends with a backslash, a value item may (the value without a name).
bool IsSoundPath(std::string_view path, bool valueItem) {
  if (path.empty() || path[0] != '\\' || path.size() > kMaxPathBytes) return false;
  // No trail byte of CP932 is below 0x40, so every byte can be looked at alone.
  for (const char ch : path) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
  }
  std::size_t at = 1;
  for (;;) {
    const std::size_t next = text::Find(path, '\\', at);
    if (next == std::string_view::npos) return valueItem || at < path.size();
    if (next == at) return false;
    at = next + 1;
  }
}

// Decimal digits only, within 32 bits.
bool ParseNumber(std::string_view field, std::uint32_t& out) {
  if (field.empty() || field.size() > 10) return false;
  std::uint64_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return false;
  out = static_cast<std::uint32_t>(value);
  return true;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);  // a tab is never a trail byte of CP932
    fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) return fields;
    at = tab + 1;
  }
}

bool MappedBefore(const std::vector<ConversionPathMapping>& mappings, std::string_view from) {
  for (const auto& m : mappings)
    if (text::EqualNoCase(m.from, from)) return true;
  return false;
}

// The mapping at or above the key with the longest path, or none.
ConversionPathMapping* KeyMappingFor(ConversionTable& table, const std::string& keyPath) {
  ConversionPathMapping* best = nullptr;
  for (auto& m : table.keys)
    if (IsKeyAtOrBelow(keyPath, m.from) && (!best || m.from.size() > best->from.size())) best = &m;
  return best;
}

void NoteFound(ConversionTable& table, const std::string& keyPath) {
  // The version key itself belongs to no group; a path the table could not hold is not noted.
  if (!IsSoundPath(keyPath, false)) return;
  if (!table.found.empty() && text::EqualNoCase(table.found.back(), keyPath)) return;
  for (const auto& f : table.found)
    if (text::EqualNoCase(f, keyPath)) return;
  table.found.push_back(keyPath);
}

}  // namespace

std::optional<std::uint32_t> ConversionTable::Attribute(std::uint32_t from) const {
  for (const auto& a : attributes)
    if (a.from == from) return a.to;
  return std::nullopt;
}

bool ParseConversionTable(std::span<const std::uint8_t> bytes, ConversionTable& out, std::string& error) {
  out = ConversionTable();
  ConversionTable table;
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (all.size() > ConversionTable::kMaxFileBytes) {
    error = text::Format("the table has %lu bytes, more than the %lu a table may have",
                         static_cast<unsigned long>(all.size()), static_cast<unsigned long>(ConversionTable::kMaxFileBytes));
    return false;
  }
  auto fail = [&](std::size_t lineNumber, const std::string& what) {
    error = text::Format("line %lu: ", static_cast<unsigned long>(lineNumber)) + what;
    return false;
  };

  std::size_t at = 0, lineNumber = 0;
  bool headerSeen = false;
  while (at < all.size()) {
    ++lineNumber;
    std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > ConversionTable::kMaxLineBytes) return fail(lineNumber, "the line is too long");
    if (line.find('\0') != std::string_view::npos) return fail(lineNumber, "the line holds a zero byte");

    const std::vector<std::string_view> f = SplitTabs(line);
    if (!headerSeen) {
      std::uint32_t version = 0;
      if (f.size() != 2 || f[0] != ConversionTable::kMagic || !ParseNumber(f[1], version))
        return fail(lineNumber, std::string("not a conversion table (the first line must be \"") +
                                    ConversionTable::kMagic + "<TAB>1\")");
      if (version != ConversionTable::kFormatVersion)
        return fail(lineNumber, text::Format("format version %u is not one this program reads", version));
      headerSeen = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;

    const std::string_view kind = f[0];
    if (kind == "key" || kind == "value") {
      const bool isValue = kind == "value";
      if (f.size() != 3 && f.size() != 4) return fail(lineNumber, "a mapping has an old path, a new path and a count");
      if (!IsSoundPath(f[1], isValue)) return fail(lineNumber, "the old path is not a sound path below the version key");
      if (!f[2].empty() && !IsSoundPath(f[2], isValue))
        return fail(lineNumber, "the new path is not a sound path below the version key");
      ConversionPathMapping mapping{std::string(f[1]), std::string(f[2]), 0};
      if (f.size() == 4 && !ParseNumber(f[3], mapping.uses)) return fail(lineNumber, "the count is not a number");
      auto& list = isValue ? table.values : table.keys;
      if (MappedBefore(list, mapping.from)) return fail(lineNumber, "the old path is mapped twice");
      list.push_back(std::move(mapping));
    } else if (kind == "attr") {
      ConversionAttributeMapping mapping;
      if (f.size() != 3 || !ParseNumber(f[1], mapping.from) || !ParseNumber(f[2], mapping.to))
        return fail(lineNumber, "an attribute mapping has two codes");
      if (table.Attribute(mapping.from)) return fail(lineNumber, "the attribute code is mapped twice");
      table.attributes.push_back(mapping);
    } else if (kind == "source") {
      if (f.size() != 2 || f[1].empty() || f[1].size() > 64) return fail(lineNumber, "the source version is missing");
      table.sourceVersion = std::string(f[1]);
    } else if (kind == "attrdisp") {
      std::uint32_t mode = 0;
      if (f.size() != 2 || !ParseNumber(f[1], mode) || mode > 2) return fail(lineNumber, "the mode is 0, 1 or 2");
      table.attributeDisplayMode = static_cast<int>(mode);
    } else if (kind == "found") {
      if (f.size() != 2 || !IsSoundPath(f[1], false)) return fail(lineNumber, "a found key needs a sound path");
      table.found.emplace_back(f[1]);
    } else {
      return fail(lineNumber, "unknown record \"" + std::string(kind.substr(0, 32)) + "\"");
    }
  }
  if (!headerSeen) {
    error = "the table is empty";
    return false;
  }
  out = std::move(table);
  return true;
}

std::string FormatConversionTable(const ConversionTable& table) {
  std::string out = text::Format("%s\t%u\r\n", ConversionTable::kMagic, ConversionTable::kFormatVersion);
  if (!table.sourceVersion.empty()) out += "source\t" + table.sourceVersion + "\r\n";
  if (table.attributeDisplayMode) out += text::Format("attrdisp\t%d\r\n", *table.attributeDisplayMode);
  auto mappings = [&](const char* kind, const std::vector<ConversionPathMapping>& list) {
    for (const auto& m : list) {
      out += std::string(kind) + "\t" + m.from + "\t" + m.to;
      if (m.uses) out += text::Format("\t%u", m.uses);
      out += "\r\n";
    }
  };
  mappings("key", table.keys);
  mappings("value", table.values);
  for (const auto& a : table.attributes) out += text::Format("attr\t%u\t%u\r\n", a.from, a.to);
  for (const auto& f : table.found) out += "found\t" + f + "\r\n";
  return out;
}

std::optional<ConvertedItem> ConvertRegistryItem(ConversionTable& table, const std::string& keyPath,
                                                 const std::string& name) {
  const std::string item = RestoreItemText(keyPath, name);
  for (auto& m : table.values) {
    if (!text::EqualNoCase(m.from, item)) continue;
    ++m.uses;
    if (m.to.empty()) return std::nullopt;
    const std::size_t slash = text::FindLast(m.to, '\\');  // sound paths always hold one
    return ConvertedItem{m.to.substr(0, slash), m.to.substr(slash + 1)};
  }
  if (ConversionPathMapping* m = KeyMappingFor(table, keyPath)) {
    ++m->uses;
    if (m->to.empty()) return std::nullopt;
    return ConvertedItem{m->to + keyPath.substr(m->from.size()), name};
  }
  NoteFound(table, keyPath);
  return ConvertedItem{keyPath, name};
}

std::vector<RegistryKeyRecord> ConvertRegistryRecords(ConversionTable& table,
                                                      const std::vector<RegistryKeyRecord>& records) {
  std::vector<RegistryKeyRecord> out;
  std::map<std::string, std::size_t> byPath;  // lower-cased key path -> index in `out`
  auto keyRecord = [&](const std::string& path) -> RegistryKeyRecord& {
    auto [it, added] = byPath.emplace(text::ToLower(path), out.size());
    if (added) out.push_back({path, {}});
    return out[it->second];
  };
  for (const RegistryKeyRecord& record : records) {
    if (record.values.empty()) {
      // A key without values still names a key for the listed items; it moves with its mapping.
      const ConversionPathMapping* m = KeyMappingFor(table, record.path);
      if (!m) keyRecord(record.path);
      else if (!m->to.empty()) keyRecord(m->to + record.path.substr(m->from.size()));
      continue;
    }
    for (const RegistryValueRecord& value : record.values) {
      const std::optional<ConvertedItem> target = ConvertRegistryItem(table, record.path, value.name);
      if (!target) continue;
      RegistryValueRecord moved = value;
      moved.name = target->name;
      keyRecord(target->keyPath).values.push_back(std::move(moved));
    }
  }
  return out;
}

std::string ConversionTableFileName(const std::string& stem) {
  return text::Format("%stavora%s", stem.c_str(), ".CPT");
}

std::string EnvironmentFileStem(const std::string& environmentFilePath) {
  const std::string name = text::FileNameOf(environmentFilePath);
  return name.substr(0, name.size() - text::ExtensionOf(name).size());
}

int AttributeDisplayMode(bool attrDispSelected, bool versionShift) {
  if (!attrDispSelected) return 0;
  return versionShift ? 2 : 1;
}
