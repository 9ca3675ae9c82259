#include "mnt_extract.h"

#include <exception>
#include <optional>
#include <unordered_set>

#include "core/binary_file.h"
#include "core/block_codec.h"
#include "core/text.h"
#include "mnt_printer.h"
#include "mnt_reader.h"
#include "operations/safe_relative_path.h"
#include "output_files.h"
#include "productlibs/file_data_section.h"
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
  ~StagedFile() {
    if (!temporary_.empty()) {
      file_.Close();
      BinaryFile::Remove(temporary_);
    }
  }

  bool Open(const std::string& target) {
    target_ = target;
    for (int n = 0; n < 1000; ++n) {
      const std::string name = target + (n ? "." + std::to_string(n) : std::string()) + kTemporarySuffix;
      if (outfiles::KindOf(name) != outfiles::Kind::Missing) continue;
      if (!file_.Open(name, BinaryFile::Mode::Create)) return false;
      temporary_ = name;
      return true;
    }
    return false;
  }

  BinaryFile& File() { return file_; }

  // Gives the file its time (when there is one), closes it and moves it onto the target.
  bool Commit(const std::int64_t* modified, std::string& why) {
    if (modified && !file_.SetModifiedTime(*modified)) {
      why = "its modification time cannot be set";
      return false;
    }
    if (!file_.Close()) {
      why = "it cannot be written whole";
      return false;
    }
    if (!outfiles::MoveReplacing(temporary_, target_)) {
      why = "it cannot be put in place";
      return false;
    }
    temporary_.clear();
    return true;
  }

 private:
  std::string target_, temporary_;
  BinaryFile file_;
};

std::string WithoutTrailingSeparator(std::string path) {
  if (!path.empty() && path.back() == outfiles::Separator()) path.pop_back();
  return path;
}

class Extractor {
 public:
  Extractor(const ExtractRequest& request, const OutputLine& out) : request_(request), out_(out) {}

  ExtractResult Run() {
    OpenedEnvironmentFile opened;
    if (OpenMntFile(request_.file, opened, report_)) {
      // A file with a questionable head still gives what it holds; its problems are reported.
      for (const std::string& problem : report_.problems) Problem(problem);
      base_ = WithoutTrailingSeparator(request_.folder);
      if (!outfiles::CreateFolders(base_)) {
        Problem("the folder \"" + SystemPathAsCp932(base_) + "\" cannot be made");
      } else {
        try {
          const bool entries = !request_.patterns.empty() || (!request_.frame && !request_.registry);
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
    return problems_ ? kExtractIncomplete : kExtractAllWritten;
  }

 private:
  void Problem(const std::string& what) {
    ++problems_;
    out_("problem: " + EscapeForDisplay(what, false));
  }

  bool Wanted(const std::string& path) const {
    if (request_.patterns.empty()) return true;
    for (const std::string& pattern : request_.patterns)
      if (lfileMatchWildEx(path, pattern) == 0) return true;
    return false;
  }

  // Why a file may not be written at `target`, or nothing.
  std::string Refusal(const std::string& target) const {
    if (!FitsPathLimits(SystemPathAsCp932(outfiles::Absolute(target)), kTemporarySuffixCharacters))
      return "the path would be too long";
    switch (outfiles::KindOf(target)) {
      case outfiles::Kind::Missing: return {};
      case outfiles::Kind::Folder: return "a folder is in its place";
      case outfiles::Kind::File: return request_.force ? std::string() : "it exists (--force replaces it)";
    }
    return {};
  }

  // Writes `target` from what `produce` writes into the file; reports the result.
  template <typename Produce>
  void Write(const std::string& shown, const std::string& target, const std::int64_t* modified, Produce produce) {
    if (const std::string why = Refusal(target); !why.empty()) {
      Problem(shown + ": " + why);
      return;
    }
    StagedFile staged;
    std::string why;
    if (!staged.Open(target)) {
      why = "it cannot be created";
    } else {
      try {
        if (produce(staged.File(), why)) staged.Commit(modified, why);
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
    unsigned matched = 0;
    std::unordered_set<std::string> taken;  // the entries met, as folder type and lower-cased path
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
      ++matched;
      const std::string label = FolderLabel(entryHead.folderType);
      const std::string shown = label + ":" + entryHead.path;
      if (!IsSafeRelativePath(entryHead.path)) {
        Problem(shown + ": the stored path could leave its folder or name a device, and is refused");
        if (!passOver()) break;
        continue;
      }
      const std::string folder = base_ + separator + label;
      const std::string target = folder + separator + outfiles::SystemRelativePath(entryHead.path);
      const std::string targetFolder =
          WithoutTrailingSeparator(folder + separator + outfiles::SystemRelativePath(text::FolderOf(entryHead.path)));
      if (!outfiles::CreateFolders(targetFolder)) {
        Problem(shown + ": its folder cannot be made");
        if (!passOver()) break;
        continue;
      }
      // A set takes the first of two entries for one file; so does this.
      if (!taken.insert(label + ":" + text::ToLower(entryHead.path)).second) {
        out_("note: " + EscapeForDisplay(shown, false) + ": an earlier entry is written for this file, as a set takes it");
        if (!passOver()) break;
        continue;
      }
      bool read = false, broken = false;
      Write(shown, target, &entryHead.modified, [&](BinaryFile& file, std::string& why) {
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
    if (!request_.patterns.empty() && matched == 0) out_("note: no file entry matches");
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
    const std::string target = base_ + outfiles::Separator() + outfiles::SystemRelativePath(FrameFileName(opened));
    Write("frame data", target, nullptr, [&](BinaryFile& file, std::string& why) {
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
    const std::string target = base_ + outfiles::Separator() + "registry.reg";
    Write("registry data", target, nullptr, [&](BinaryFile& file, std::string& why) {
      if (!opened.SeekTo(*entry)) {
        why = "the section cannot be read";
        return false;
      }
      FileSource section(opened.file, entry->size);
      RegistrySectionReader reader(section);
      std::vector<std::uint8_t> bytes;
      VectorSink sink(bytes);
      RegFileWriter reg(sink);
      std::string appKeyPath;
      RegistrySectionReader::Record record;
      bool ok = reader.ReadAppKeyPath(appKeyPath) && reg.Key(appKeyPath, "", why);
      while (ok && reader.Next(record)) ok = record.isKey ? reg.Key(appKeyPath, record.keyPath, why) : reg.Value(record.value, why);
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
  MntFileReport report_;
  std::string base_;
  unsigned written_ = 0, problems_ = 0;
};

}  // namespace

ExtractResult ExtractFromMntFile(const ExtractRequest& request, const OutputLine& out) {
  return Extractor(request, out).Run();
}
