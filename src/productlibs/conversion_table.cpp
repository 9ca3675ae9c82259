#include "productlibs/conversion_table.h"

#include <algorithm>
#include <string_view>

#include "core/encoding.h"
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

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr const char* kSaveAdvice = "save the table as CP932 or as UTF-8 with a byte-order mark";

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()), prefix.size()) == prefix;
}

// Calls `line(number, text)` for each line of `all` (without its LF, and without a CR before
// it) until it returns false.
template <typename Line>
void ForEachLine(std::string_view all, Line line) {
  std::size_t at = 0, number = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    std::string_view text = all.substr(at, end - at);
    at = end + 1;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (!line(++number, text)) return;
  }
}

// Reads the lines after the first into `table`, noting what is wrong with each.
class TableLines {
 public:
  TableLines(ConversionTable& table, std::vector<ConversionTableProblem>& problems, std::size_t lines)
      : table_(table), problems_(problems) {
    keyFroms_.reserve(lines);
    valueFroms_.reserve(lines);
  }

  // False when reading must stop: too many problems.
  bool Problem(std::size_t line, std::string what) {
    problems_.push_back({line, std::move(what)});
    if (problems_.size() < kMaxListedProblems) return true;
    problems_.push_back({line, "the table was not read further"});
    return false;
  }

  // `f` holds the fields of the line, `lowered` the line lower-cased: old paths are compared
  // there, in place (`lowered` outlives the reading).
  bool Record(std::size_t line, const std::vector<std::string_view>& f, std::string_view lowered) {
    const std::string_view kind = f[0];
    if (kind == "key" || kind == "value") {
      const bool isValue = kind == "value";
      if (f.size() != 3 && f.size() != 4) return Problem(line, "a mapping has an old path, a new path and a count");
      if (!IsSoundPath(f[1], isValue)) return Problem(line, "the old path is not a sound path below the version key");
      if (!f[2].empty() && !IsSoundPath(f[2], isValue))
        return Problem(line, "the new path is not a sound path below the version key");
      ConversionPathMapping mapping{std::string(f[1]), std::string(f[2]), 0};
      if (f.size() == 4 && !ParseNumber(f[3], mapping.uses)) return Problem(line, "the count is not a number");
      const std::string_view loweredFrom = lowered.substr(static_cast<std::size_t>(f[1].data() - f[0].data()), f[1].size());
      if (!(isValue ? valueFroms_ : keyFroms_).insert(loweredFrom).second)
        return Problem(line, "the old path is mapped twice");
      (isValue ? table_.values : table_.keys).push_back(std::move(mapping));
    } else if (kind == "attr") {
      ConversionAttributeMapping mapping;
      if (f.size() != 3 || !ParseNumber(f[1], mapping.from) || !ParseNumber(f[2], mapping.to))
        return Problem(line, "an attribute mapping has two codes");
      if (!attributeFroms_.insert(mapping.from).second) return Problem(line, "the attribute code is mapped twice");
      table_.attributes.push_back(mapping);
    } else if (kind == "source") {
      if (f.size() != 2 || f[1].empty() || f[1].size() > 64) return Problem(line, "the source version is missing");
      table_.sourceVersion = std::string(f[1]);
    } else if (kind == "attrdisp") {
      std::uint32_t mode = 0;
      if (f.size() != 2 || !ParseNumber(f[1], mode) || mode > 2) return Problem(line, "the mode is 0, 1 or 2");
      table_.attributeDisplayMode = static_cast<int>(mode);
    } else if (kind == "found") {
      if (f.size() != 2 || !IsSoundPath(f[1], false)) return Problem(line, "a found key needs a sound path");
      table_.found.emplace_back(f[1]);
    } else {
      return Problem(line, "unknown record \"" + std::string(kind.substr(0, 32)) + "\"");
    }
    return true;
  }

 private:
  ConversionTable& table_;
  std::vector<ConversionTableProblem>& problems_;
  // Old paths (lower-cased) and codes seen so far: a second mapping of one is refused.
  std::unordered_set<std::string_view> keyFroms_, valueFroms_;
  std::unordered_set<std::uint32_t> attributeFroms_;
};

}  // namespace

std::string ConversionTableProblem::Text() const {
  return line ? text::Format("line %lu: ", static_cast<unsigned long>(line)) + what : what;
}

bool HasUtf8ByteOrderMark(std::span<const std::uint8_t> bytes) { return StartsWith(bytes, kUtf8Mark); }

bool ParseConversionTable(std::span<const std::uint8_t> bytes, ConversionTable& out, std::string& error,
                          std::vector<ConversionTableProblem>* problems) {
  out = ConversionTable();
  std::vector<ConversionTableProblem> found;
  auto refuse = [&] {
    error = found.front().Text();
    if (problems) *problems = std::move(found);
    return false;
  };
  if (bytes.size() > ConversionTable::kMaxFileBytes) {
    found.push_back({0, text::Format("the table has %lu bytes, more than the %lu a table may have",
                                     static_cast<unsigned long>(bytes.size()),
                                     static_cast<unsigned long>(ConversionTable::kMaxFileBytes))});
    return refuse();
  }
  if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
    found.push_back({1, std::string("the table is saved as UTF-16: ") + kSaveAdvice});
    return refuse();
  }

  // A UTF-8 table is turned into CP932 whole; when that fails, line by line, to name the lines
  // that cannot be (they are left empty in the text read below).
  const bool utf8 = HasUtf8ByteOrderMark(bytes);
  std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string converted;
  std::unordered_set<std::size_t> unconverted;
  if (utf8) {
    all.remove_prefix(kUtf8Mark.size());
    if (std::optional<std::string> whole = text::Utf8ToCp932(all)) {
      converted = std::move(*whole);
    } else {
      ForEachLine(all, [&](std::size_t number, std::string_view line) {
        const std::optional<std::string> one = text::Utf8ToCp932(line);
        if (one) converted += *one;
        else unconverted.insert(number);
        converted += '\n';
        return true;
      });
    }
    all = converted;
  }
  // Old paths compare without regard to case: the whole text lower-cased once, at the same offsets.
  const std::string lowered = text::ToLower(all);

  ConversionTable table;
  TableLines lines(table, found, static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
  bool headerSeen = false;
  ForEachLine(all, [&](std::size_t number, std::string_view line) {
    // A problem on the first line ends the reading: what follows may not be a table at all.
    auto problem = [&](std::string what) { return lines.Problem(number, std::move(what)) && headerSeen; };
    if (utf8 && unconverted.count(number)) {
      return problem("the line is no UTF-8, or holds a character CP932 lacks");
    } else if (!utf8 && !text::IsCp932(line)) {
      return problem(std::string("the line is not CP932: ") + kSaveAdvice);
    } else if (!utf8 && text::LooksLikeUtf8(line)) {
      return problem(std::string("the line reads as UTF-8 without a byte-order mark: ") + kSaveAdvice);
    }
    if (line.size() > ConversionTable::kMaxLineBytes) return problem("the line is too long");
    if (line.find('\0') != std::string_view::npos) return problem("the line holds a zero byte");

    const std::vector<std::string_view> f = SplitTabs(line);
    if (!headerSeen) {
      std::uint32_t version = 0;
      if (f.size() != 2 || f[0] != ConversionTable::kMagic || !ParseNumber(f[1], version))
        return problem(std::string("not a conversion table (the first line must be \"") + ConversionTable::kMagic +
                       "<TAB>1\")");
      if (version != ConversionTable::kFormatVersion)
        return problem(text::Format("format version %u is not one this program reads", version));
      headerSeen = true;
      return true;
    }
    if (line.empty() || line[0] == '#') return true;
    return lines.Record(number, f, std::string_view(lowered).substr(static_cast<std::size_t>(line.data() - all.data()), line.size()));
  });
  if (!headerSeen && found.empty()) found.push_back({0, "the table is empty"});
  if (!found.empty()) return refuse();
  out = std::move(table);
  if (problems) problems->clear();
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

ConversionLookup::ConversionLookup(ConversionTable& table) : table_(table) {
  // The old paths lower-cased into one buffer, which the maps refer to.
  std::size_t size = 0;
  for (const auto* list : {&table.keys, &table.values})
    for (const auto& m : *list) size += m.from.size();
  lowered_.reserve(size);
  for (const auto* list : {&table.keys, &table.values})
    for (const auto& m : *list) lowered_ += text::ToLower(m.from);
  // The first mapping of a path wins; a table read from a file holds each path once.
  std::size_t at = 0;
  auto index = [&](const std::vector<ConversionPathMapping>& list, std::unordered_map<std::string_view, std::size_t>& map) {
    map.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      map.emplace(std::string_view(lowered_).substr(at, list[i].from.size()), i);
      at += list[i].from.size();
    }
  };
  index(table.keys, keys_);
  index(table.values, values_);
  for (const auto& a : table.attributes) attributes_.emplace(a.from, a.to);
  for (const auto& f : table.found) found_.insert(text::ToLower(f));
}

const ConversionPathMapping* ConversionLookup::KeyMappingFor(std::string_view keyPath) const {
  // The key itself, then each key above it, nearest first: the first one mapped is the longest.
  const std::string lowered = text::ToLower(keyPath);
  std::string_view candidate = lowered;
  for (;;) {
    if (auto it = keys_.find(candidate); it != keys_.end()) return &table_.keys[it->second];
    const std::size_t slash = text::FindLast(candidate, '\\');
    if (slash == std::string_view::npos || slash == 0) return nullptr;
    candidate = candidate.substr(0, slash);
  }
}

std::optional<std::uint32_t> ConversionLookup::Attribute(std::uint32_t from) const {
  const auto it = attributes_.find(from);
  if (it == attributes_.end()) return std::nullopt;
  return it->second;
}

void ConversionLookup::NoteFound(const std::string& keyPath) {
  // The version key itself belongs to no group; a path the table could not hold is not noted.
  if (!IsSoundPath(keyPath, false)) return;
  if (found_.insert(text::ToLower(keyPath)).second) table_.found.push_back(keyPath);
}

const ConversionPathMapping* ConversionLookup::ValueMappingFor(const std::string& keyPath, const std::string& name) const {
  const auto it = values_.find(text::ToLower(RestoreItemText(keyPath, name)));
  return it == values_.end() ? nullptr : &table_.values[it->second];
}

std::optional<ConvertedItem> ConversionLookup::Convert(const std::string& keyPath, const std::string& name) {
  if (const ConversionPathMapping* mapped = ValueMappingFor(keyPath, name)) {
    ConversionPathMapping& m = table_.values[static_cast<std::size_t>(mapped - table_.values.data())];
    ++m.uses;
    if (m.to.empty()) return std::nullopt;
    const std::size_t slash = text::FindLast(m.to, '\\');  // sound paths always hold one
    return ConvertedItem{m.to.substr(0, slash), m.to.substr(slash + 1)};
  }
  if (const ConversionPathMapping* mapped = KeyMappingFor(keyPath)) {
    ConversionPathMapping& m = table_.keys[static_cast<std::size_t>(mapped - table_.keys.data())];
    ++m.uses;
    if (m.to.empty()) return std::nullopt;
    return ConvertedItem{m.to + keyPath.substr(m.from.size()), name};
  }
  NoteFound(keyPath);
  return ConvertedItem{keyPath, name};
}

std::vector<RegistryKeyRecord> ConvertRegistryRecords(ConversionLookup& lookup,
                                                      const std::vector<RegistryKeyRecord>& records) {
  std::vector<RegistryKeyRecord> out;
  std::unordered_map<std::string, std::size_t> byPath;  // lower-cased key path -> index in `out`
  auto keyRecord = [&](const std::string& path) -> RegistryKeyRecord& {
    auto [it, added] = byPath.emplace(text::ToLower(path), out.size());
    if (added) out.push_back({path, {}});
    return out[it->second];
  };
  for (const RegistryKeyRecord& record : records) {
    if (record.values.empty()) {
      // A key without values still names a key for the listed items; it moves with its mapping.
      const ConversionPathMapping* m = lookup.KeyMappingFor(record.path);
      if (!m) keyRecord(record.path);
      else if (!m->to.empty()) keyRecord(m->to + record.path.substr(m->from.size()));
      continue;
    }
    for (const RegistryValueRecord& value : record.values) {
      const std::optional<ConvertedItem> target = lookup.Convert(record.path, value.name);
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
