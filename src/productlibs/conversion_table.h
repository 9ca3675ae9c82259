// The conversion table of a set from an environment file of the older standard product line:
// how that line's registry item paths and attribute codes map onto the current product's.
//
// The product installs it as "BaseTable.mtt" in its program folder; a set saves what it used and
// found as a ".CPT" copy in the table folder, in the same format. The format is text (CP932), one
// record a line, fields separated by one tab, lines ending in LF or CR LF:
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

  // The current code of an older attribute code, or none when the table does not map it.
  std::optional<std::uint32_t> Attribute(std::uint32_t from) const;
};

// Where one value of the older file goes: its new key path and name, or none when dropped.
struct ConvertedItem {
  std::string keyPath, name;
};

// Reads a table; false, with `error` naming the line and what is wrong, when the bytes are not a
// table of a version this build reads. `out` is left empty on failure.
bool ParseConversionTable(std::span<const std::uint8_t> bytes, ConversionTable& out, std::string& error);
// The table's text; ParseConversionTable reads it back to an equal table.
std::string FormatConversionTable(const ConversionTable& table);

// Where the value `name` of the key `keyPath` goes: a value mapping of exactly that item first,
// then the longest key mapping at or above the key; without either, the same place, and the key is
// noted as found. Counts the use of the mapping it took.
std::optional<ConvertedItem> ConvertRegistryItem(ConversionTable& table, const std::string& keyPath,
                                                 const std::string& name);

// The registry records of an older file with every value moved to where the table sends it:
// values that land in one key are gathered under one key record, in the order the keys are first
// reached; dropped values are left out.
std::vector<RegistryKeyRecord> ConvertRegistryRecords(ConversionTable& table,
                                                      const std::vector<RegistryKeyRecord>& records);

// The name of a set's saved table: "%stavora%s" filled with `stem` and ".CPT". The stem is the
// Windows user name with the version shift, else the environment file's name without folder and
// extension.
std::string ConversionTableFileName(const std::string& stem);
std::string EnvironmentFileStem(const std::string& environmentFilePath);

// The attribute-display mode of a set: 0 when "AttrDisp.xml" is not among the chosen files,
// otherwise 1, or 2 with the version shift.
int AttributeDisplayMode(bool attrDispSelected, bool versionShift);
