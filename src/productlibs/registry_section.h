// The registry data section (kind 3) of an environment information file.
//
//   string       the key path of the saved version (such as "Software\...\6.00")
//   records      until the section ends:
//     key record    string: the subkey's path below the version key, with a leading backslash
//     value record  string name, uint32 registry type, byte array data
//
// The values of the version key come first, then each subkey depth first: its key record, its
// values, its subkeys. A record whose first string begins with a backslash is a key record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive.h"

class RegistrySectionWriter {
 public:
  // Writes the version's key path.
  RegistrySectionWriter(ArchiveWriter& out, std::string_view appKeyPath);
  // `relativePath` begins with a backslash ("\System\Colors").
  void WriteKey(std::string_view relativePath);
  void WriteValue(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data);

 private:
  ArchiveWriter& out_;
};

struct RegistryValueRecord {
  std::string name;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

struct RegistryKeyRecord {
  std::string path;  // "" for the version key itself
  std::vector<RegistryValueRecord> values;
};

struct RegistrySection {
  std::string appKeyPath;
  std::vector<RegistryKeyRecord> keys;  // keys[0] is the version key itself
};

// Reads the records of a section one at a time, for readers that keep no more than that (such as
// a comparison of two files side by side). Every length is checked against the section's size.
class RegistrySectionReader {
 public:
  // `section` is bounded to the section's size.
  explicit RegistrySectionReader(ByteSource& section);

  // The version's key path, the section's first string. False (Error()) when it is damaged.
  bool ReadAppKeyPath(std::string& out);

  struct Record {
    bool isKey = false;
    std::string keyPath;        // a key record: the key's path below the version key
    RegistryValueRecord value;  // a value record
  };
  // The next record; false at the end of the section, or with Error() when a record ends early
  // or a length runs past the section.
  bool Next(Record& out);

  const std::string& Error() const { return error_; }

 private:
  bool Fail(const char* what, std::uint64_t at);

  ArchiveReader in_;
  std::uint64_t size_;
  std::string error_;
};

// Receives the records of a registry section in order.
class RegistrySectionVisitor {
 public:
  virtual ~RegistrySectionVisitor() = default;
  virtual void OnAppKeyPath(const std::string& path) = 0;
  virtual void OnKey(const std::string& relativePath) = 0;
  virtual void OnValue(const RegistryValueRecord& value) = 0;
};

// Reads a whole section from `section` (bounded to the section's size). False, with `error`
// naming the record and its offset in the section, when a record ends early or a length runs
// past the section.
bool ReadRegistrySection(ByteSource& section, RegistrySectionVisitor& visitor, std::string& error);
bool ReadRegistrySection(ByteSource& section, RegistrySection& out, std::string& error);

// Earlier builds named the key records of an E-edition save with the source version as a
// leading component ("\6.00", "\6.00\System"), the version key itself being one of them. When
// every key record of `section` lies at or below "\<source version>" and the version key holds no
// values of its own, that component is dropped: the version key's record becomes the version key
// and "\6.00\System" becomes "\System". A section of the current form is left as it is.
void AcceptVersionPrefixedKeyRecords(RegistrySection& section);

// The last component of a key path (after its last backslash), the source version of a file.
std::string VersionOfKeyPath(std::string_view appKeyPath);

// Name of a registry value type ("REG_SZ", ...), or its number for other types.
std::string RegistryTypeName(std::uint32_t type);
