// Reads an environment information file (.mnt) completely and checks it: the header and its
// section table, the registry data, every file entry and every block of the file data. The file
// is untrusted (support staff get it from users): every offset and length is checked against
// what is really there, and every problem is reported with what is wrong and where.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/registry_section.h"

struct MntFileEntry {
  FileEntryHead head;
  std::uint64_t offset = 0;     // in the file data section
  std::uint64_t plainSize = 0;  // sum of the blocks' plain lengths
  bool sound = false;
};

struct MntFileReport {
  std::string path;
  std::uint64_t fileSize = 0;
  bool headerRead = false;
  EnvironmentHeader header;

  std::optional<RegistrySection> registry;  // when the section is present and readable
  std::optional<std::uint32_t> frameSize;
  std::optional<std::uint32_t> passwordSize;
  bool hasFileData = false;
  FileEntryLayout fileLayout = FileEntryLayout::WithFolderType;
  std::vector<MntFileEntry> files;

  std::vector<std::string> notes;     // worth knowing, not wrong
  std::vector<std::string> problems;  // the file is not sound

  bool Sound() const { return headerRead && problems.empty(); }
};

// The name of a section kind ("registry data", ...), or "unknown".
const char* SectionName(std::uint32_t kind);

// Reads and checks the file at `path`; the report says what it holds and what is wrong with it.
MntFileReport ReadMntFile(const std::string& path);

// Opens the file at `path` and reads and checks its head and section table as ReadMntFile does:
// `report` receives the path, the file's size, the header, and the notes and problems found so
// far. False when the header cannot be read at all (the report says why).
bool OpenMntFile(const std::string& path, OpenedEnvironmentFile& opened, MntFileReport& report);

// The same for a file already in memory (used by the fuzzer).
MntFileReport ReadMntBytes(const std::vector<std::uint8_t>& bytes);
