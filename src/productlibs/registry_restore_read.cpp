// The registry section of an environment file, read for the registry restore.
#include <exception>

#include "core/binary_file.h"
#include "productlibs/environment_file.h"
#include "productlibs/registry_restore.h"

bool ReadRegistryRestoreRecords(const std::string& envFile, std::vector<RestoreKeyRecord>& records) {
  records.clear();
  try {
    EnvironmentSection registry;
    if (OpenEnvironmentSection(envFile, SectionKind::RegistryData, registry) != SectionOpen::Opened) return false;
    FileSource source(registry.file, registry.size);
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
