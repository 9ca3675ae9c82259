// The environment information file's header: the 64-byte standard head, the section count and
// the section table. A section's offset counts from the end of the header (68 + 12 n bytes), so
// adding an entry moves no offset; the sections follow the header back to back.
//
//   0    64      standard head (product code "PLXMNT", file kind 17, version)
//   64   4       section count n
//   68   12 × n  entries: kind, offset, size (uint32 each)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/binary_file.h"
#include "core/byte_io.h"
#include "productlibs/std_head.h"

enum class SectionKind : std::uint32_t {
  FrameData = 1,
  PasswordFile = 2,
  RegistryData = 3,
  FileData = 4,
};

// The product code of environment information files written by this program.
constexpr const char* kEnvironmentProductCode = "PLXMNT";

enum class SectionOpen {
  Opened,      // the file is at the section
  Absent,      // the file is sound but has no section of that kind
  Unreadable,  // the file cannot be opened, or its header is unsound
};

struct SectionEntry {
  std::uint32_t kind = 0;
  std::uint32_t offset = 0;  // from the end of the header
  std::uint32_t size = 0;
};

struct EnvironmentHeader {
  static constexpr std::uint32_t kFixedSize = 68;
  static constexpr std::uint32_t kEntrySize = 12;

  BFL_StdHead head;
  std::vector<SectionEntry> sections;

  std::uint64_t Size() const { return HeaderSize(sections.size()); }
  static std::uint64_t HeaderSize(std::uint64_t count) { return kFixedSize + kEntrySize * count; }
  // First entry of that kind, or none.
  const SectionEntry* Find(std::uint32_t kind) const;
  // Offset and size of the data after the header that the sections cover: the end of the last one.
  std::uint64_t DataEnd() const;
  std::vector<std::uint8_t> Encode() const;
};

// Reads and checks a header from the start of a file of `fileSize` bytes: the count must leave
// room for its table, and every section must lie within the file. On failure `error` says what is
// wrong and where.
bool DecodeEnvironmentHeader(std::span<const std::uint8_t> prefix, std::uint64_t fileSize, EnvironmentHeader& out,
                             std::string& error);

// Reads and checks the header of the file at `path` (see DecodeEnvironmentHeader); also gives the
// file's size.
bool ReadEnvironmentHeader(const std::string& path, EnvironmentHeader& out, std::uint64_t& fileSize,
                           std::string& error);

// An environment file open for reading, its header read and checked; every section's bytes are
// read through this one file.
struct OpenedEnvironmentFile {
  BinaryFile file;
  EnvironmentHeader header;
  std::uint64_t fileSize = 0;

  // Moves the file to the first byte of the section that `entry` (one of header.sections) names.
  bool SeekTo(const SectionEntry& entry) { return file.Seek(header.Size() + entry.offset); }
  // Moves the file to the first section of `kind` and gives its size: Opened, Absent when the file
  // has none, Unreadable when the file cannot move there.
  SectionOpen Section(SectionKind kind, std::uint32_t& size);
  // The section's bytes whole; false when it is absent or cannot be read.
  bool ReadSection(SectionKind kind, std::vector<std::uint8_t>& bytes);
};

// Opens the file at `path` for reading (`mode`: Read, or ReadDenyWrite to keep it as it is while
// it is open) and reads its header (see DecodeEnvironmentHeader).
bool OpenEnvironmentFile(const std::string& path, OpenedEnvironmentFile& out, std::string& error,
                         BinaryFile::Mode mode = BinaryFile::Mode::Read);

// A section of an environment file: the open file, positioned at the section's first byte.
struct EnvironmentSection {
  BinaryFile file;
  std::uint32_t size = 0;
};

// Opens the file at `path` at its first section of `kind`, checking the header on the way.
SectionOpen OpenEnvironmentSection(const std::string& path, SectionKind kind, EnvironmentSection& out,
                                   std::string* error = nullptr);

// The head of an environment file written for `versionCode` ("6.00"): the library's initialised
// head for kind 17, product code "PLXMNT", major and minor from the parts before and after the
// first ".", sub and build 0.
BFL_StdHead MakeEnvironmentHead(std::string_view versionCode);

// Creates (or empties) the file at `path` with `head` and an empty section table.
bool CreateEnvironmentFile(const std::string& path, const BFL_StdHead& head);

// Appends a section of `kind` to the environment file at `path`: `produce` writes the section's
// bytes into the sink it is given, at the end of the existing sections; then the header gains the
// entry. When `produce` returns false or throws, or a write fails, or the sections would pass the
// 4 GiB the table's offsets can express, the file is cut back to what it was and the result is
// false (the header is rewritten only after everything else succeeded).
bool AppendEnvironmentSection(const std::string& path, std::uint32_t kind,
                              const std::function<bool(ByteSink&)>& produce, std::string* error = nullptr);

// Product library section functions (layout above).

// Appends the bytes of `file`, as they are, as a section of `kind`; non-zero on success.
int bfltavoraSaveFile(const std::string& envFile, const std::string& file, std::uint32_t kind);
// Header size, 68 + 12 per section; 0 when the file cannot be read or its header is unsound.
std::uint32_t bfltavoraGetHeadSize(const std::string& file);
// The first entry of `kind`; non-zero when there is one.
int bfltavoraGetSubHead(const std::string& file, std::uint32_t kind, SectionEntry& out);
// Size of the first section of `kind`, or 0xFFFFFFFF when absent or unreadable.
std::uint32_t bfltavoraRestoreFileSize(const std::string& file, std::uint32_t kind);
// Fills `buffer` with the first section of `kind`; non-zero on success. The buffer must have
// exactly the section's size (as bfltavoraRestoreFileSize gave it).
int bfltavoraRestoreFile(std::span<std::uint8_t> buffer, const std::string& file, std::uint32_t kind);
