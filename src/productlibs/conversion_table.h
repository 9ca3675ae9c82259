// The conversion table of a set from an environment file of the older standard product line:
// how that line's registry item paths and attribute codes map onto the current product's.
//
// The product installs it as "BaseTable.mtt" in its program folder; a set saves what it used and
// found as a ".CPT" copy in the table folder, in the same format. The format is text, one record a
// line, fields separated by one tab, lines ending in LF or CR LF. A table is CP932 unless it begins
// with the UTF-8 byte-order mark; a .CPT copy is always written in CP932:
//
//   PLANOX conversion table<TAB>1          first line: the format's name and version
//   # ...                                  comment; blank lines are ignored too
//   key<TAB>\Old\Key<TAB>\New\Key[<TAB>n]  a key and everything below it move to the new path
//   value<TAB>\Key\Name<TAB>\Key2\Name2[<TAB>n]  one value moves (name and key may both change)
//   attr<TAB>old<TAB>new                   an attribute code of the older line, and the current one
//   source<TAB>2.10                        .CPT: the version of the file that was set
//   attrdisp<TAB>0|1|2                     .CPT: the attribute-display mode of the set
//   found<TAB>\Key                         .CPT: a key of the file that no mapping named; its
//                                          values were set under their own path
//
// Paths are relative to the version key and begin with a backslash; they hold no empty component,
// no control character, and do not end with a backslash (a value's name may be empty: "\Key\").
// An empty new path drops what it maps: those values are not set. The optional last field n of a
// mapping counts the values it converted (written into the .CPT). Paths compare without regard to
// letter case, as the registry compares them; a path mapped twice is refused, as is anything the
// version-1 format does not name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "productlibs/registry_section.h"

struct ConversionPathMapping {
  std::string from, to;   // `to` empty: dropped
  std::uint32_t uses = 0;  // values converted through it in this run
};

struct ConversionAttributeMapping {
  std::uint32_t from = 0, to = 0;
};

struct ConversionTable {
  static constexpr const char* kMagic = "PLANOX conversion table";
  static constexpr std::uint32_t kFormatVersion = 1;
  static constexpr std::size_t kMaxFileBytes = 8u << 20;
  static constexpr std::size_t kMaxLineBytes = 4096;

  std::vector<ConversionPathMapping> keys;
  std::vector<ConversionPathMapping> values;
  std::vector<ConversionAttributeMapping> attributes;
  std::string sourceVersion;                   // .CPT only
  std::optional<int> attributeDisplayMode;     // .CPT only
  std::vector<std::string> found;              // .CPT only
};

// One thing wrong with a table: its line (1 for the first; 0 for the table as a whole) and what.
struct ConversionTableProblem {
  std::size_t line = 0;
  std::string what;

  // "line 3: the old path is mapped twice", or `what` alone for the table as a whole.
  std::string Text() const;
};

// Reads a table; false when the bytes are not a table of a version this build reads, with
// `error` naming the first problem's line and what is wrong. Each line is checked on its own, so
// `problems` (when given) receives every problem found, up to kMaxListedProblems of them; a first
// line that names no table ends the reading. `out` is left empty on failure.
//
// A table that begins with the UTF-8 byte-order mark is read as UTF-8 and turned into CP932; a
// line holding a character that CP932 lacks is refused. Any other table is CP932, and a line that
// is not (or that reads as UTF-8, saved without the mark) is refused with the advice to save the
// table in one of the two encodings.
bool ParseConversionTable(std::span<const std::uint8_t> bytes, ConversionTable& out, std::string& error,
                          std::vector<ConversionTableProblem>* problems = nullptr);
constexpr std::size_t kMaxListedProblems = 100;
// Whether the bytes begin with the UTF-8 byte-order mark (EF BB BF).
bool HasUtf8ByteOrderMark(std::span<const std::uint8_t> bytes);
// The table's text; ParseConversionTable reads it back to an equal table.
std::string FormatConversionTable(const ConversionTable& table);

// Where one value of the older file goes: its new key path and name, or none when dropped.
struct ConvertedItem {
  std::string keyPath, name;
};

// The table's mappings looked up by path and code, each lookup in constant time whatever the
// table's size. It refers to the table, whose mappings must not be added or removed while it is
// in use; the counts of use and the found keys it records go into the table.
class ConversionLookup {
 public:
  explicit ConversionLookup(ConversionTable& table);

  // Where the value `name` of the key `keyPath` goes: a value mapping of exactly that item first,
  // then the longest key mapping at or above the key; without either, the same place, and the
  // key is noted as found. Counts the use of the mapping it took.
  std::optional<ConvertedItem> Convert(const std::string& keyPath, const std::string& name);
  // The value mapping of exactly that item, or none.
  const ConversionPathMapping* ValueMappingFor(const std::string& keyPath, const std::string& name) const;
  // The key mapping at or above `keyPath` with the longest old path, or none.
  const ConversionPathMapping* KeyMappingFor(std::string_view keyPath) const;
  // The current code of an older attribute code, or none when the table does not map it.
  std::optional<std::uint32_t> Attribute(std::uint32_t from) const;

  const ConversionTable& Table() const { return table_; }

 private:
  void NoteFound(const std::string& keyPath);

  ConversionTable& table_;
  std::string lowered_;  // every old path lower-cased, back to back
  std::unordered_map<std::string_view, std::size_t> keys_, values_;  // lower-cased old path -> index
  std::unordered_map<std::uint32_t, std::uint32_t> attributes_;
  std::unordered_set<std::string> found_;                        // lower-cased
};

// The registry records of an older file with every value moved to where the table sends it:
// values that land in one key are gathered under one key record, in the order the keys are first
// reached; dropped values are left out.
std::vector<RegistryKeyRecord> ConvertRegistryRecords(ConversionLookup& lookup,
                                                      const std::vector<RegistryKeyRecord>& records);

// The groups below the version key that a set of an older file writes, in their order; converted
// values outside them are not set.
inline constexpr const char* kStandardLineRegistryGroups[] = {"System", "TEXT", "General", "Equip Common Data"};

// The name of a set's saved table: "%stavora%s" filled with `stem` and ".CPT". The stem is the
// Windows user name with the version shift, else the environment file's name without folder and
// extension.
std::string ConversionTableFileName(const std::string& stem);
std::string EnvironmentFileStem(const std::string& environmentFilePath);

// The attribute-display mode of a set: 0 when "AttrDisp.xml" is not among the chosen files,
// otherwise 1, or 2 with the version shift.
int AttributeDisplayMode(bool attrDispSelected, bool versionShift);
