// The registry section of an environment file, read for the registry restore.
#include <exception>

#include "core/binary_file.h"
#include "productlibs/environment_file.h"
#include "productlibs/registry_restore.h"

bool ReadRegistryRestoreRecords(const std::string& envFile, std::vector<RestoreKeyRecord>& records) {
  records.clear();
  try {
    EnvironmentHeader header;
    std::uint64_t fileSize = 0;
    std::string error;
    if (!ReadEnvironmentHeader(envFile, header, fileSize, error)) return false;
    const SectionEntry* entry = header.Find(static_cast<std::uint32_t>(SectionKind::RegistryData));
    if (!entry) return false;
    BinaryFile file;
    if (!file.Open(envFile, BinaryFile::Mode::Read) || !file.Seek(header.Size() + entry->offset)) return false;
    FileSource source(file, entry->size);
    RegistrySection section;
    if (!ReadRegistrySection(source, section, error) || source.Failed()) return false;
    AcceptVersionPrefixedKeyRecords(section);
    records = std::move(section.keys);
    return true;
  } catch (const std::exception&) {
    records.clear();  // an allocation the file asked for that cannot be had
    return false;
  }
}
