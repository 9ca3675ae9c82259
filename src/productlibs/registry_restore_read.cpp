// The registry section of an environment file, read for the registry restore.
#include <exception>

#include "core/binary_file.h"
#include "productlibs/environment_file.h"
#include "productlibs/registry_restore.h"

bool ReadRegistryRestoreRecords(OpenedEnvironmentFile& file, std::vector<RestoreKeyRecord>& records) {
  records.clear();
  try {
    std::uint32_t size = 0;
    if (file.Section(SectionKind::RegistryData, size) != SectionOpen::Opened) return false;
    FileSource source(file.file, size);
    RegistrySection section;
    std::string error;
    if (!ReadRegistrySection(source, section, error) || source.Failed()) return false;
    AcceptVersionPrefixedKeyRecords(section);
    records = std::move(section.keys);
    return true;
  } catch (const std::exception&) {
    records.clear();  // an allocation the file asked for that cannot be had
    return false;
  }
}

bool ReadRegistryRestoreRecords(const std::string& envFile, std::vector<RestoreKeyRecord>& records) {
  records.clear();
  OpenedEnvironmentFile file;
  std::string error;
  return OpenEnvironmentFile(envFile, file, error) && ReadRegistryRestoreRecords(file, records);
}
