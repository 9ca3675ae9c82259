#include "mnt_diff.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/binary_file.h"
#include "core/block_codec.h"
#include "core/file_name_set.h"
#include "core/sha256.h"
#include "core/text.h"
#include "frame/frame_digests.h"
#include "mnt_printer.h"
#include "mnt_reader.h"
#include "operations/protected_values/force_handlers.h"
#include "productlibs/file_data_section.h"
#include "productlibs/preview_report.h"
#include "productlibs/registry_restore_select.h"
#include "productlibs/registry_section.h"

namespace {

// Entries of one kind from the two files (side 0 and side 1), paired by identity as they come. An
// entry whose partner has not come yet waits; what is still waiting at the end has no partner.
template <typename Entry>
class Pairing {
 public:
  using Both = std::function<void(const Entry& a, const Entry& b)>;
  using One = std::function<void(const Entry& entry)>;
  Pairing(Both both, One onlyA, One onlyB) : both_(std::move(both)), onlyA_(std::move(onlyA)), onlyB_(std::move(onlyB)) {}

  void Add(int side, std::string id, Entry entry) {
    auto& other = waiting_[1 - side];
    if (auto it = other.find(id); it != other.end()) {
      if (side == 0) both_(entry, it->second.entry);
      else both_(it->second.entry, entry);
      other.erase(it);
      return;
    }
    waiting_[side].try_emplace(std::move(id), Waiting{next_++, std::move(entry)});
  }

  // Reports the entries without a partner: the first file's, then the second's, each in its order.
  void Finish() {
    for (int side : {0, 1}) {
      std::vector<const Waiting*> left;
      for (const auto& [id, waiting] : waiting_[side]) left.push_back(&waiting);
      std::sort(left.begin(), left.end(), [](const Waiting* x, const Waiting* y) { return x->order < y->order; });
      for (const Waiting* waiting : left) (side == 0 ? onlyA_ : onlyB_)(waiting->entry);
      waiting_[side].clear();
    }
  }

 private:
  struct Waiting {
    std::uint64_t order;
    Entry entry;
  };
  Both both_;
  One onlyA_, onlyB_;
  std::unordered_map<std::string, Waiting> waiting_[2];
  std::uint64_t next_ = 0;
};

// One of the two files: open, its header read, and the problems found in it so far.
struct Side {
  OpenedEnvironmentFile opened;
  MntFileReport report;

  const SectionEntry* Section(SectionKind kind) const { return report.header.Find(static_cast<std::uint32_t>(kind)); }
  void Problem(std::string what) { report.problems.push_back(std::move(what)); }
  // `source` over the section from `skip` on, at most `length` bytes; false when the file cannot
  // move there.
  bool Open(const SectionEntry& entry, std::optional<FileSource>& source, std::uint64_t skip = 0,
            std::uint64_t length = ~0ull) {
    source.reset();
    if (!opened.file.Seek(report.header.Size() + entry.offset + skip)) return false;
    source.emplace(opened.file, std::min<std::uint64_t>(length, entry.size - skip));
    return true;
  }
};

// The digest of what a source holds; none when the file ends before it.
std::optional<Digest> DigestOf(FileSource& source) {
  Sha256 hash;
  std::vector<std::uint8_t> chunk(65536);
  while (source.Remaining()) {
    const std::size_t n = source.Read(chunk.data(), chunk.size());
    if (n == 0) return std::nullopt;
    hash.Write(chunk.data(), n);
  }
  return hash.Finish();
}

// A registry section's records one by one, values with the key they belong to.
class RegistryStream {
 public:
  struct Item {
    bool isKey = false;
    std::string keyPath;  // the key, or the value's key
    RegistryValueRecord value;
  };

  explicit RegistryStream(Side& side) : side_(side) {
    const SectionEntry* entry = side.Section(SectionKind::RegistryData);
    if (!entry) return;
    present_ = true;
    if (!side.Open(*entry, source_)) {
      side.Problem("registry section: cannot move to its start");
      return;
    }
    reader_.emplace(*source_);
    if (!reader_->ReadAppKeyPath(appKeyPath_)) Fail();
  }

  RegistryStream(const RegistryStream&) = delete;  // the reader refers to the source beside it
  RegistryStream& operator=(const RegistryStream&) = delete;

  bool Present() const { return present_; }
  const std::string& AppKeyPath() const { return appKeyPath_; }

  bool Next(Item& item) {
    if (!reader_) return false;
    RegistrySectionReader::Record record;
    if (!reader_->Next(record)) {
      if (!reader_->Error().empty()) Fail();
      reader_.reset();
      return false;
    }
    item.isKey = record.isKey;
    if (record.isKey) key_ = record.keyPath;
    item.keyPath = key_;
    item.value = std::move(record.value);
    return true;
  }

 private:
  void Fail() {
    side_.Problem(reader_->Error());
    reader_.reset();
  }

  Side& side_;
  bool present_ = false;
  std::optional<FileSource> source_;
  std::optional<RegistrySectionReader> reader_;
  std::string appKeyPath_, key_;
};

// A file data section's entries one by one, each as its digest.
class FileStream {
 public:
  struct Item {
    std::string folder, path;
    Digest digest{};
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool damaged = false;  // its content could not be read: the file's problem says why
  };

  explicit FileStream(Side& side) : side_(side) {
    const SectionEntry* entry = side.Section(SectionKind::FileData);
    if (!entry) return;
    if (!side.Open(*entry, source_)) {
      side.Problem("file data section: cannot move to its start");
      return;
    }
    const BFL_StdHead& head = side.report.header.head;
    reader_.emplace(*source_, FileEntryLayoutFor(head.ProductCode(), head.Version().Major(), head.Version().Minor()),
                    codec_);
  }
  FileStream(const FileStream&) = delete;  // the reader refers to the source and codec beside it
  FileStream& operator=(const FileStream&) = delete;

  // The next entry; one whose content is damaged is noted as the file's problem. False at the
  // end of the section, or where the reader lost its place.
  bool Next(Item& item) {
    if (!reader_ || !reader_->CanContinue()) return false;
    FileEntryHead head;
    if (!reader_->NextEntry(head)) {
      if (!reader_->Error().empty()) side_.Problem(reader_->Error());
      reader_.reset();
      return false;
    }
    Sha256 hash;
    item.damaged = !reader_->ReadContent(hash, &item.size);
    if (item.damaged) side_.Problem(reader_->Error());
    item.folder = FolderLabel(head.folderType);
    item.path = head.path;
    item.digest = hash.Finish();
    item.modified = head.modified;
    return true;
  }

 private:
  Side& side_;
  BlockCodec codec_;
  std::optional<FileSource> source_;
  std::optional<FileDataSectionReader> reader_;
};

// A frame data section: the digest of each application's entry, or of the whole section when it
// is no frame file.
struct FrameSection {
  bool present = false;
  FrameDigests digests;
};

FrameSection ReadFrameDigests(Side& side) {
  FrameSection out;
  const SectionEntry* entry = side.Section(SectionKind::FrameData);
  if (!entry) return out;
  out.present = true;
  const std::uint64_t start = side.report.header.Size() + entry->offset;
  out.digests = DigestFrameData(entry->size, [&](std::uint64_t offset, std::uint64_t size, ByteSink& sink) {
    return CopyFileRange(side.opened.file, start + offset, size, sink);
  });
  if (!out.digests.whole) side.Problem("frame data section: cannot be read");
  return out;
}

// A registry value as the comparison keeps it while it waits for its partner: the digest of what
// is compared and a shortened text of its data, whatever the size of the data.
struct ValueSummary {
  std::string where;  // the key below the version key, and the name
  std::uint32_t type = 0;
  Digest digest{};    // of the bytes that preview::SameValue compares
  std::string shown;  // the data's text, at most about kShownValueBytes; none for a protected item
  bool secret = false;
};

// Longer texts of a value's data are cut (on a character) and end with the data's size.
constexpr std::size_t kShownValueBytes = 256;

ValueSummary Summarise(const std::string& keyPath, const RegistryValueRecord& value) {
  ValueSummary out;
  out.where = RestoreItemText(keyPath, value.name);
  out.type = value.type;
  out.secret = IsProtectedRegistryItem(out.where);
  Sha256 hash;
  hash.Write(value.data.data(), preview::ComparedLength(value.type, value.data));
  out.digest = hash.Finish();
  if (!out.secret) {
    std::string text = preview::ValueText(value.type, value.data);
    if (text.size() > kShownValueBytes) {
      std::size_t cut = 0;
      while (cut + text::CharLength(text, cut) <= kShownValueBytes) cut += text::CharLength(text, cut);
      text = text.substr(0, cut) + "... (" + std::to_string(value.data.size()) + " bytes)";
    }
    out.shown = std::move(text);
  }
  return out;
}

std::string VersionText(const BFL_StdHead& head) {
  return text::Format("%u.%02u", head.Version().Major(), head.Version().Minor());
}

class Differ {
 public:
  explicit Differ(const OutputLine& out) : out_(out) {}

  DiffResult Run(const std::string& a, const std::string& b) {
    bool readable = true;
    for (int side : {0, 1}) readable = OpenMntFile(side ? b : a, sides_[side].opened, sides_[side].report) && readable;
    if (readable) {
      try {
        CompareHeads();
        CompareRegistry();
        CompareFrames();
        ComparePasswords();
        CompareFiles();
      } catch (const std::bad_alloc&) {
        sides_[0].Problem("out of memory while comparing the files");
      } catch (const std::exception& e) {
        sides_[0].Problem(std::string("unexpected failure while comparing: ") + e.what());
      }
    }
    bool trouble = false;
    for (const Side& side : sides_) {
      for (const std::string& problem : side.report.problems)
        out_("problem: " + EscapeForDisplay(SystemPathAsCp932(side.report.path), false) + ": " + EscapeForDisplay(problem, false));
      trouble = trouble || !side.report.problems.empty();
    }
    return trouble ? kDiffTrouble : different_ ? kDiffDifferent : kDiffSame;
  }

 private:
  void Line(const std::string& event) {
    different_ = true;
    out_(EscapeForDisplay(event, false));
  }

  void Field(const char* name, const std::string& a, const std::string& b) {
    if (a != b) Line(std::string("head ") + name + " " + a + " -> " + b);
  }

  void CompareHeads() {
    const BFL_StdHead& a = sides_[0].report.header.head;
    const BFL_StdHead& b = sides_[1].report.header.head;
    Field("product code", a.ProductCode(), b.ProductCode());
    Field("file kind", std::to_string(a.FileKind()), std::to_string(b.FileKind()));
    Field("version", VersionText(a), VersionText(b));
  }

  void CompareRegistry() {
    RegistryStream streams[2] = {RegistryStream(sides_[0]), RegistryStream(sides_[1])};
    if (streams[0].Present() && streams[1].Present())
      Field("key path", streams[0].AppKeyPath(), streams[1].AppKeyPath());

    // A value waits for its partner as its summary, never with its data.
    using Value = ValueSummary;
    Pairing<Value> values(
        [&](const Value& a, const Value& b) {
          if (a.type != b.type || a.digest != b.digest)
            Line(preview::RegistryChangedWithText(b.where, a.shown, b.shown, a.secret || b.secret));
        },
        [&](const Value& a) { Line(preview::RegistryEventWithText("removed", a.where, a.shown, a.secret)); },
        [&](const Value& b) { Line(preview::RegistryEventWithText("added", b.where, b.shown, b.secret)); });
    Pairing<std::string> keys([](const std::string&, const std::string&) {},
                              [&](const std::string& a) { Line("registry key removed " + a); },
                              [&](const std::string& b) { Line("registry key added " + b); });

    bool more[2] = {true, true};
    while (more[0] || more[1]) {
      for (int side : {0, 1}) {
        RegistryStream::Item item;
        if (!more[side] || !(more[side] = streams[side].Next(item))) continue;
        const std::string key = text::ToLower(item.keyPath);
        if (item.isKey) {
          keys.Add(side, key, std::move(item.keyPath));
        } else {
          // The key's length first: a name may hold a backslash, and "\A" + "B\C" is not "\A\B" + "C".
          std::string id = std::to_string(key.size()) + ":" + key + text::ToLower(item.value.name);
          values.Add(side, std::move(id), Summarise(item.keyPath, item.value));
        }
      }
    }
    keys.Finish();
    values.Finish();
  }

  void CompareFrames() {
    const FrameSection a = ReadFrameDigests(sides_[0]), b = ReadFrameDigests(sides_[1]);
    if (!a.present && !b.present) return;
    // A side without frame data has no entries; the other's are then added or removed one by one.
    if ((a.present && !a.digests.directory) || (b.present && !b.digests.directory)) {
      if (!a.present) Line("frame added section");
      else if (!b.present) Line("frame removed section");
      else if (a.digests.whole != b.digests.whole) Line("frame changed section");
      return;
    }
    for (int i = 0; i < kFrameFileSlots; ++i) {
      const std::string application = std::to_string(i + 1);
      const auto& x = a.digests.applications[i];
      const auto& y = b.digests.applications[i];
      if (x && !y) Line("frame removed " + application);
      else if (!x && y) Line("frame added " + application);
      else if (x && y && *x != *y) Line("frame changed " + application);
    }
  }

  void ComparePasswords() {
    std::optional<Digest> digests[2];
    for (int side : {0, 1}) {
      const SectionEntry* entry = sides_[side].Section(SectionKind::PasswordFile);
      if (!entry) continue;
      std::optional<FileSource> source;
      if (sides_[side].Open(*entry, source)) digests[side] = DigestOf(*source);
      if (!digests[side]) sides_[side].Problem("password file section: cannot be read");
    }
    const bool present[2] = {sides_[0].Section(SectionKind::PasswordFile) != nullptr,
                             sides_[1].Section(SectionKind::PasswordFile) != nullptr};
    if (present[0] && !present[1]) Line("password removed");
    else if (!present[0] && present[1]) Line("password added");
    else if (present[0] && digests[0] && digests[1] && *digests[0] != *digests[1]) Line("password changed");
  }

  void CompareFiles() {
    using Entry = FileStream::Item;
    auto shown = [](const Entry& e) { return e.folder + ":" + e.path; };
    Pairing<Entry> files(
        [&](const Entry& a, const Entry& b) {
          if (a.damaged || b.damaged) return;  // the problem line tells
          if (a.digest != b.digest || a.size != b.size) Line("file changed " + shown(b));
          else if (a.modified != b.modified)
            Line("file time " + shown(b) + " " + FormatUtcTime(a.modified) + " -> " + FormatUtcTime(b.modified));
        },
        [&](const Entry& a) { Line("file removed " + shown(a)); },
        [&](const Entry& b) { Line("file added " + shown(b)); });
    FileStream streams[2] = {FileStream(sides_[0]), FileStream(sides_[1])};
    FileNameSet taken[2];
    bool more[2] = {true, true};
    while (more[0] || more[1]) {
      for (int side : {0, 1}) {
        Entry entry;
        if (!more[side] || !(more[side] = streams[side].Next(entry))) continue;
        // A set takes the first entry of a file and skips the later ones; so does the comparison.
        if (!taken[side].TakeFirst(entry.folder + ":" + entry.path)) {
          out_("duplicate " + EscapeForDisplay(SystemPathAsCp932(sides_[side].report.path), false) + ": " +
               EscapeForDisplay(shown(entry), false) + ": an earlier entry names this file and is the one compared");
          continue;
        }
        std::string id = FileNameKey(entry.folder + ":" + entry.path);
        files.Add(side, std::move(id), std::move(entry));
      }
    }
    files.Finish();
  }

  const OutputLine& out_;
  std::array<Side, 2> sides_;
  bool different_ = false;
};

}  // namespace

DiffResult DiffMntFiles(const std::string& a, const std::string& b, const OutputLine& out) {
  return Differ(out).Run(a, b);
}
