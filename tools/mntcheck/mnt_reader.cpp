#include "mnt_reader.h"

#include <algorithm>
#include <new>

#include "core/binary_file.h"
#include "core/text.h"
#include "mnt_printer.h"
#include "operations/staging/safe_relative_path.h"

namespace {

// 1-based number of a table entry, as the reports count them.
unsigned Number(std::size_t index) { return static_cast<unsigned>(index + 1); }


// Where a section's bytes come from: a file or memory.
class SectionOpener {
 public:
  virtual ~SectionOpener() = default;
  // A source positioned at the section's first byte and bounded to its size; none on failure.
  virtual ByteSource* Open(std::uint64_t fileOffset, std::uint64_t size) = 0;
};

class FileSectionOpener : public SectionOpener {
 public:
  explicit FileSectionOpener(BinaryFile& file) : file_(file) {}
  ByteSource* Open(std::uint64_t fileOffset, std::uint64_t size) override {
    if (!file_.Seek(fileOffset)) return nullptr;
    source_.emplace(file_, size);
    return &*source_;
  }

 private:
  BinaryFile& file_;
  std::optional<FileSource> source_;
};

class MemorySectionOpener : public SectionOpener {
 public:
  explicit MemorySectionOpener(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  ByteSource* Open(std::uint64_t fileOffset, std::uint64_t size) override {
    source_.emplace(std::span<const std::uint8_t>(bytes_).subspan(fileOffset, size));
    return &*source_;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::optional<MemorySource> source_;
};

void CheckHead(MntFileReport& r) {
  const BFL_StdHead& head = r.header.head;
  std::string code = head.ProductCode();
  if (code != kEnvironmentProductCode && code != "PLXSTD" && code != "PX2008")
    r.problems.push_back(text::Format("head: product code \"%s\" at offset 0 is not one of an environment file",
                                      code.c_str()));
  if (head.FileKind() != kFileKindEnvironment)
    r.problems.push_back(text::Format("head: file kind %u at offset 8 is not 17", head.FileKind()));
  if (code == kStandardLineProductCode) {
    // The older standard line's files are set up to its version 2.12, through the conversion table.
    const BCM_CVersion version = head.Version();
    if (BCM_CVersion(2, 12) >= version)
      r.notes.push_back(text::Format("older standard line, version %u.%02u: set through the conversion table "
                                     "\"BaseTable.mtt\" of the program folder",
                                     version.Major(), version.Minor()));
    else
      r.problems.push_back(text::Format("head: version %u.%02u of the older standard line is newer than 2.12, "
                                        "which no set accepts",
                                        version.Major(), version.Minor()));
  }
}

void CheckSectionTable(MntFileReport& r) {
  const auto& sections = r.header.sections;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const SectionEntry& a = sections[i];
    if (a.kind < 1 || a.kind > 4) r.notes.push_back(text::Format("section %u has unknown kind %u", Number(i), a.kind));
    for (std::size_t j = 0; j < i; ++j) {
      const SectionEntry& b = sections[j];
      if (a.kind == b.kind)
        r.problems.push_back(text::Format("section %u repeats kind %u (%s) of section %u; readers use the first",
                                          Number(i), a.kind, SectionName(a.kind), Number(j)));
      bool overlap = a.size && b.size && a.offset < std::uint64_t{b.offset} + b.size &&
                     b.offset < std::uint64_t{a.offset} + a.size;
      if (overlap)
        r.problems.push_back(text::Format("section %u (bytes %u to %llu after the header) overlaps section %u",
                                          Number(i), a.offset, static_cast<unsigned long long>(std::uint64_t{a.offset} + a.size),
                                          Number(j)));
    }
  }
  std::uint64_t trailing = r.fileSize - r.header.Size() - r.header.DataEnd();
  if (trailing) r.notes.push_back(text::Format("%llu bytes after the last section belong to no section",
                                               static_cast<unsigned long long>(trailing)));
}

void ReadRegistry(MntFileReport& r, SectionOpener& opener, const SectionEntry& e) {
  ByteSource* source = opener.Open(r.header.Size() + e.offset, e.size);
  std::string error;
  RegistrySection registry;
  if (!source) {
    r.problems.push_back("registry section: cannot move to its start");
  } else if (!ReadRegistrySection(*source, registry, error)) {
    r.problems.push_back(error);
  }
  r.registry = std::move(registry);
}

void ReadFiles(MntFileReport& r, SectionOpener& opener, const SectionEntry& e) {
  r.hasFileData = true;
  r.fileLayout = FileEntryLayoutFor(r.header.head.ProductCode(), r.header.head.Version().Major(),
                                    r.header.head.Version().Minor());
  ByteSource* source = opener.Open(r.header.Size() + e.offset, e.size);
  if (!source) {
    r.problems.push_back("file data section: cannot move to its start");
    return;
  }
  BlockCodec codec;
  FileDataSectionReader reader(*source, r.fileLayout, codec);
  DiscardSink discard;
  FileEntryHead head;
  for (;;) {
    std::uint64_t offset = reader.Offset();
    if (!reader.NextEntry(head)) break;
    MntFileEntry entry;
    entry.head = head;
    entry.offset = offset;
    entry.sound = reader.ReadContent(discard, &entry.plainSize);
    // A set refuses such a path; support staff should see it before a user sets the file.
    if (!IsSafeRelativePath(head.path))
      r.problems.push_back(text::Format("file data section: entry %u at offset %llu: the path \"",
                                        Number(r.files.size()), static_cast<unsigned long long>(offset)) +
                           EscapeForDisplay(head.path) +
                           "\" could leave its folder or name a device, and a set refuses it");
    r.files.push_back(std::move(entry));
    if (!r.files.back().sound) r.problems.push_back(reader.Error());
    if (!reader.CanContinue()) break;
  }
  if (!reader.Error().empty() && (r.problems.empty() || r.problems.back() != reader.Error()))
    r.problems.push_back(reader.Error());
}

void ReadSections(MntFileReport& r, SectionOpener& opener) {
  if (const SectionEntry* e = r.header.Find(static_cast<std::uint32_t>(SectionKind::RegistryData)))
    ReadRegistry(r, opener, *e);
  if (const SectionEntry* e = r.header.Find(static_cast<std::uint32_t>(SectionKind::FrameData))) r.frameSize = e->size;
  if (const SectionEntry* e = r.header.Find(static_cast<std::uint32_t>(SectionKind::PasswordFile)))
    r.passwordSize = e->size;
  if (const SectionEntry* e = r.header.Find(static_cast<std::uint32_t>(SectionKind::FileData))) ReadFiles(r, opener, *e);
}

template <typename Body>
void Guarded(MntFileReport& r, Body body) {
  // The readers report malformed data by their results; running out of memory or an archive
  // error that escaped a check must still end in a report, not a crash.
  try {
    body();
  } catch (const std::bad_alloc&) {
    r.problems.push_back("out of memory while reading the file");
  } catch (const std::exception& e) {
    r.problems.push_back(std::string("unexpected failure while reading: ") + e.what());
  }
}

}  // namespace

bool OpenMntFile(const std::string& path, OpenedEnvironmentFile& opened, MntFileReport& r) {
  r.path = path;
  std::string error;
  const bool headerRead = OpenEnvironmentFile(path, opened, error);
  r.header = opened.header;
  r.fileSize = opened.fileSize;
  if (!headerRead) {
    r.problems.push_back("header: " + error);
    return false;
  }
  r.headerRead = true;
  CheckHead(r);
  CheckSectionTable(r);
  return true;
}

MntFileReport ReadMntFile(const std::string& path) {
  MntFileReport r;
  Guarded(r, [&] {
    OpenedEnvironmentFile opened;
    if (!OpenMntFile(path, opened, r)) return;
    FileSectionOpener opener(opened.file);
    ReadSections(r, opener);
  });
  r.path = path;
  return r;
}

MntFileReport ReadMntBytes(const std::vector<std::uint8_t>& bytes) {
  MntFileReport r;
  r.path = "(memory)";
  r.fileSize = bytes.size();
  Guarded(r, [&] {
    std::string error;
    if (!DecodeEnvironmentHeader(bytes, bytes.size(), r.header, error)) {
      r.problems.push_back("header: " + error);
      return;
    }
    r.headerRead = true;
    CheckHead(r);
    CheckSectionTable(r);
    MemorySectionOpener opener(bytes);
    ReadSections(r, opener);
  });
  return r;
}

const char* SectionName(std::uint32_t kind) {
  switch (kind) {
    case 1: return "frame data";
    case 2: return "password file";
    case 3: return "registry data";
    case 4: return "file data";
  }
  return "unknown";
}
