// The registry data step of a save (and of an undo snapshot): the whole version key, written into
// the registry data section of an environment file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BinaryFile;
class RegistrySectionWriter;
class TavoraManage;

// Writes the version key into `file` at its position; the section's size, or -1 on failure.
// Values and keys whose names the section's format or CP932 cannot hold are left out and named
// in `leftOut` ("\System\name").
std::int64_t SaveRegistryData(const TavoraManage& manage, BinaryFile& file, std::vector<std::string>& leftOut);
// The key `keyPath` and everything below it, into `writer`.
bool WriteRegistryKey(const TavoraManage& manage, const std::string& keyPath, RegistrySectionWriter& writer,
                      std::vector<std::string>& leftOut);
