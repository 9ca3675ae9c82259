#include "mnt_extract.h"

#include <exception>
#include <optional>
#include <unordered_set>

#include "core/binary_file.h"
#include "core/block_codec.h"
#include "core/file_name_set.h"
#include "core/text.h"
#include "mnt_printer.h"
#include "mnt_reader.h"
#include "operations/protected_values/values_kept_from_file.h"
#include "operations/staging/safe_relative_path.h"
#include "output_files.h"
#include "productlibs/file_data_section.h"
#include "productlibs/registry_restore_select.h"
#include "productlibs/registry_section.h"
#include "productlibs/wild_match.h"
#include "reg_file.h"

namespace {

// The temporary name beside a target: ".mntcheck-tmp", and room for a counter before it.
constexpr const char* kTemporarySuffix = ".mntcheck-tmp";
constexpr std::size_t kTemporarySuffixCharacters = 13 + 4;

// A file written under a temporary name beside its target and put in place by Commit(); until
// then the target is untouched, and the temporary file goes when the object does.
class StagedFile {
 public:
  explicit StagedFile(const outfiles::Folder& folder) : folder_(folder) {}
  ~StagedFile() {
    if (!temporary_.empty()) {
      file_.Close();
      folder_.Remove(temporary_);
    }
  }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  bool Open(const std::string& name) {
    name_ = name;
    for (int n = 0; n < 1000; ++n) {
      const std::string temporary = name + (n ? "." + std::to_string(n) : std::string()) + kTemporarySuffix;
      if (folder_.KindOf(temporary) != outfiles::Kind::Missing) continue;
      if (!folder_.CreateNew(temporary, file_)) return false;
      temporary_ = temporary;
      return true;
    }
    return false;
  }

  BinaryFile& File() { return file_; }

  // Gives the file its time (when there is one), closes it and renames it to its target; with
  // `replace` a file there goes, otherwise it stays and the rename fails.
  bool Commit(const std::int64_t* modified, bool replace, std::string& why) {
    if (modified && !file_.SetModifiedTime(*modified)) {
      why = "its modification time cannot be set";
      return false;
    }
    if (!file_.Close()) {
      why = "it cannot be written whole";
      return false;
    }
    if (!folder_.Move(temporary_, name_, replace)) {
      why = "it cannot be put in place";
      return false;
    }
    temporary_.clear();
    return true;
  }

 private:
  const outfiles::Folder& folder_;
  std::string name_, temporary_;
  BinaryFile file_;
};

class Extractor {
 public:
  Extractor(const ExtractRequest& request, const OutputLine& out) : request_(request), out_(out) {
    // "/" separates as "\" does (no trail byte of CP932 is a slash).
    for (std::string pattern : request.patterns) {
      for (char& c : pattern)
        if (c == '/') c = '\\';
      patterns_.push_back(std::move(pattern));
    }
    patternMatched_.assign(patterns_.size(), false);
  }

  ExtractResult Run() {
    OpenedEnvironmentFile opened;
    if (OpenMntFile(request_.file, opened, report_)) {
      // A file with a questionable head still gives what it holds; its problems are reported.
      for (const std::string& problem : report_.problems) Problem(problem);
      base_ = outfiles::WithoutTrailingSeparator(request_.folder);
      if (!outfiles::CreateFolders(base_)) {
        Problem("the folder \"" + SystemPathAsCp932(base_) + "\" cannot be made");
      } else {
        try {
          const bool entries = !patterns_.empty() || (!request_.frame && !request_.registry);
          if (entries) WriteEntries(opened);
          if (request_.frame) WriteFrame(opened);
          if (request_.registry) WriteRegistry(opened);
        } catch (const std::exception& e) {
          Problem(std::string("unexpected failure: ") + e.what());
        }
      }
    } else {
      for (const std::string& problem : report_.problems) Problem(problem);
    }
    out_(problems_ ? text::Format("result: %u file(s) written, %u problem(s)", written_, problems_)
                   : text::Format("result: %u file(s) written", written_));
    if (problems_) return kExtractIncomplete;
    return unmatched_ ? kExtractPatternUnmatched : kExtractAllWritten;
  }

 private:
  void Problem(const std::string& what) {
    ++problems_;
    out_("problem: " + EscapeForDisplay(what, false));
  }

  // Whether an entry is asked for; notes each pattern that matches it.
  bool Wanted(const std::string& path) {
    if (patterns_.empty()) return true;
    bool wanted = false;
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
      if (lfileMatchWildEx(path, patterns_[i]) != 0) continue;
      patternMatched_[i] = true;
      wanted = true;
    }
    return wanted;
  }

  // Why a file may not be written as `name` in `folder`, or nothing.
  std::string Refusal(const outfiles::Folder& folder, const std::string& name) const {
    switch (folder.KindOf(name)) {
      case outfiles::Kind::Missing: return {};
      case outfiles::Kind::Folder: return "a folder is in its place";
      case outfiles::Kind::File: return request_.force ? std::string() : "it exists (--force replaces it)";
      case outfiles::Kind::Other: return "a link or another thing that is no file is in its place, and stays";
    }
    return {};
  }

  // Writes `name` in the folder `relative` below DIR (the system's form) from what `produce`
  // writes into the file; reports the result.
  template <typename Produce>
  void Write(const std::string& shown, const std::string& relative, const std::string& name, const std::int64_t* modified,
             Produce produce) {
    const char separator = outfiles::Separator();
    const std::string target = base_ + separator + (relative.empty() ? std::string() : relative + separator) + name;
    if (!FitsPathLimits(SystemPathAsCp932(outfiles::Absolute(target)), kTemporarySuffixCharacters)) {
      Problem(shown + ": the path would be too long");
      return;
    }
    outfiles::Folder folder;
    std::string why;
    if (!folder.Open(base_, relative, why)) {
      Problem(shown + ": " + SystemPathAsCp932(why));
      return;
    }
    if (why = Refusal(folder, name); !why.empty()) {
      Problem(shown + ": " + why);
      return;
    }
    StagedFile staged(folder);
    if (!staged.Open(name)) {
      why = "it cannot be created";
    } else {
      try {
        if (produce(staged.File(), why)) staged.Commit(modified, request_.force, why);
      } catch (const std::exception&) {
        why = "it cannot be written whole";  // the disk is full, or the like
      }
    }
    if (!why.empty()) {
      Problem(shown + ": " + why);
      return;
    }
    ++written_;
    out_("written " + EscapeForDisplay(SystemPathAsCp932(target), false));
  }

  void WriteEntries(OpenedEnvironmentFile& opened) {
    const SectionEntry* entry = report_.header.Find(static_cast<std::uint32_t>(SectionKind::FileData));
    if (!entry) {
      Problem("the file holds no file data");
      return;
    }
    if (!opened.SeekTo(*entry)) {
      Problem("file data section: cannot move to its start");
      return;
    }
    FileSource section(opened.file, entry->size);
    BlockCodec codec;
    const BFL_StdHead& head = report_.header.head;
    FileDataSectionReader reader(section, FileEntryLayoutFor(head.ProductCode(), head.Version().Major(), head.Version().Minor()),
                                 codec);
    const char separator = outfiles::Separator();
    FileNameSet taken;  // the entries met, by folder type and path
    for (;;) {
      FileEntryHead entryHead;
      if (!reader.NextEntry(entryHead)) {
        if (!reader.Error().empty()) Problem(reader.Error());
        break;
      }
      // An entry not written is still read through, to reach the next one.
      auto passOver = [&] {
        DiscardSink discard;
        if (reader.ReadContent(discard) || reader.CanContinue()) return true;
        Problem(reader.Error());
        return false;
      };
      if (!Wanted(entryHead.path)) {
        if (!passOver()) break;
        continue;
      }
      const std::string label = FolderLabel(entryHead.folderType);
      const std::string shown = label + ":" + entryHead.path;
      if (!IsSafeRelativePath(entryHead.path)) {
        Problem(shown + ": the stored path could leave its folder or name a device, and is refused");
        if (!passOver()) break;
        continue;
      }
      // A set takes the first of two entries for one file; so does this.
      if (!taken.TakeFirst(label + ":" + entryHead.path)) {
        out_("duplicate " + EscapeForDisplay(shown, false) + ": an earlier entry names this file and is the one taken, as in a set");
        if (!passOver()) break;
        continue;
      }
      const std::string relative =
          outfiles::WithoutTrailingSeparator(label + separator + outfiles::SystemRelativePath(text::FolderOf(entryHead.path)));
      const std::string name = outfiles::SystemRelativePath(text::FileNameOf(entryHead.path));
      bool read = false, broken = false;
      Write(shown, relative, name, &entryHead.modified, [&](BinaryFile& file, std::string& why) {
        FileSink sink(file);
        read = true;
        try {
          if (reader.ReadContent(sink)) return true;
          why = reader.Error();
        } catch (const std::exception&) {
          broken = true;  // the file could not take the bytes; the reader is somewhere inside the entry
          why = "it cannot be written whole";
        }
        return false;
      });
      if (broken) {
        Problem("file data section: reading stopped after a failed write");
        break;
      }
      if (!read && !passOver()) break;  // refused before its content was read
      if (read && !reader.CanContinue()) break;
    }
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
      if (patternMatched_[i]) continue;
      unmatched_ = true;
      out_("unmatched: no file entry matches the pattern \"" + EscapeForDisplay(request_.patterns[i], true) + "\"");
    }
  }

  // The user's frame file name as the registry data names it, when it is a plain name.
  std::string FrameFileName(OpenedEnvironmentFile& opened) {
    const SectionEntry* entry = report_.header.Find(static_cast<std::uint32_t>(SectionKind::RegistryData));
    if (entry && opened.SeekTo(*entry)) {
      FileSource section(opened.file, entry->size);
      RegistrySectionReader reader(section);
      std::string key, appKeyPath;
      RegistrySectionReader::Record record;
      if (reader.ReadAppKeyPath(appKeyPath)) {
        while (reader.Next(record)) {
          if (record.isKey) {
            key = record.keyPath;
          } else if (text::EqualNoCase(key, "\\General") && text::EqualNoCase(record.value.name, "Frame Name") &&
                     (record.value.type == 1 || record.value.type == 2)) {
            std::string name(record.value.data.begin(), record.value.data.end());
            name.resize(std::char_traits<char>::length(name.c_str()));
            if (IsSafeRelativePath(name) && text::Find(name, '\\') == std::string::npos) return name;
          }
        }
      }
    }
    return "frame.FRM";
  }

  void WriteFrame(OpenedEnvironmentFile& opened) {
    const SectionEntry* entry = report_.header.Find(static_cast<std::uint32_t>(SectionKind::FrameData));
    if (!entry) {
      Problem("frame data: the file holds none");
      return;
    }
    Write("frame data", "", outfiles::SystemRelativePath(FrameFileName(opened)), nullptr, [&](BinaryFile& file, std::string& why) {
      if (!opened.SeekTo(*entry)) {
        why = "the section cannot be read";
        return false;
      }
      FileSource section(opened.file, entry->size);
      std::vector<std::uint8_t> chunk(65536);
      while (section.Remaining()) {
        const std::size_t n = section.Read(chunk.data(), chunk.size());
        if (n == 0 || !file.Write(chunk.data(), n)) {
          why = n == 0 ? "the section cannot be read" : "it cannot be written whole";
          return false;
        }
      }
      return true;
    });
  }

  void WriteRegistry(OpenedEnvironmentFile& opened) {
    const SectionEntry* entry = report_.header.Find(static_cast<std::uint32_t>(SectionKind::RegistryData));
    if (!entry) {
      Problem("registry data: the file holds none");
      return;
    }
    Write("registry data", "", "registry.reg", nullptr, [&](BinaryFile& file, std::string& why) {
      if (!opened.SeekTo(*entry)) {
        why = "the section cannot be read";
        return false;
      }
      // The values a set guards are named at the top and left out: importing them would set
      // what a set never takes from a file.
      std::string leftOut;
      {
        FileSource section(opened.file, entry->size);
        RegistrySectionReader reader(section);
        std::string appKeyPath, key;
        RegistrySectionReader::Record record;
        if (reader.ReadAppKeyPath(appKeyPath)) {
          while (reader.Next(record)) {
            if (record.isKey) key = record.keyPath;
            else if (const std::string_view item = ValueASetGuards(RestoreItemText(key, record.value.name)); !item.empty())
              leftOut += (leftOut.empty() ? "" : ", ") + std::string(item);
          }
        }
      }
      if (!opened.SeekTo(*entry)) {
        why = "the section cannot be read";
        return false;
      }
      FileSource section(opened.file, entry->size);
      RegistrySectionReader reader(section);
      std::vector<std::uint8_t> bytes;
      VectorSink sink(bytes);
      RegFileWriter reg(sink);
      if (!leftOut.empty()) reg.Comment("Left out, as a set never takes them from a file: " + leftOut);
      std::string appKeyPath, key;
      RegistrySectionReader::Record record;
      bool ok = reader.ReadAppKeyPath(appKeyPath) && reg.Key(appKeyPath, "", why);
      while (ok && reader.Next(record)) {
        if (record.isKey) {
          key = record.keyPath;
          ok = reg.Key(appKeyPath, record.keyPath, why);
        } else if (ValueASetGuards(RestoreItemText(key, record.value.name)).empty()) {
          ok = reg.Value(record.value, why);
        }
      }
      if (!reader.Error().empty()) why = reader.Error();
      if (!why.empty()) {
        why += "; no .reg file is written";
        return false;
      }
      reg.Finish();
      if (file.Write(bytes.data(), bytes.size())) return true;
      why = "it cannot be written whole";
      return false;
    });
  }

  const ExtractRequest& request_;
  const OutputLine& out_;
  std::vector<std::string> patterns_;  // the request's, with backslashes only
  std::vector<bool> patternMatched_;
  bool unmatched_ = false;
  MntFileReport report_;
  std::string base_;
  unsigned written_ = 0, problems_ = 0;
};

}  // namespace

ExtractResult ExtractFromMntFile(const ExtractRequest& request, const OutputLine& out) {
  return Extractor(request, out).Run();
}
