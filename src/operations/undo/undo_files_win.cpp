#include "operations/undo/undo_files_win.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/binary_file.h"
#include "core/block_codec.h"
#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/staging/file_delay_copy.h"
#include "operations/staging/staging_record.h"
#include "operations/undo/undo_kept_files_win.h"
#include "operations/undo/undo_names.h"
#include "operations/undo/undo_record.h"
#include "operations/undo/undo_record_check.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_data_section.h"
#include "productlibs/file_helpers.h"
#include "productlibs/log_file.h"
#include "productlibs/std_head.h"
#include "productlibs/tavora_util.h"
#include "win/wide.h"

namespace {

bool CreateFolderOfFile(const std::string& path) {
  const std::string folder = text::FolderOf(path);
  return folder.empty() || lfileCreateSubDir(folder) != 0;
}

// Whether the entry path `relative` is the end of `path`, whole components of it.
bool EndsWithEntryPath(const std::string& path, const std::string& relative) {
  if (relative.empty() || relative.size() > path.size()) return false;
  const std::string head = path.substr(0, path.size() - relative.size());
  return text::EqualNoCase(path.substr(head.size()), relative) && (head.empty() || text::EndsWithBackslash(head));
}

// A ByteSink into a staged file.
class StagedSink : public ByteSink {
 public:
  explicit StagedSink(BinaryFile& file) : file_(file) {}
  void Write(const void* data, std::size_t n) override {
    if (!file_.Write(data, n)) throw UndoRefusal{"a staged copy cannot be written"};
  }

 private:
  BinaryFile& file_;
};

// Stages each file beside its destination, on the delayed copy list, with its time; nothing is
// put in place yet. The staged file takes its time before it is moved: an undo killed while it
// puts the files in place leaves each with its content and its time, or as it was.
class SnapshotStager {
 public:
  SnapshotStager(TavoraFileDelayCopy& copies, const std::string& environmentPath)
      : copies_(copies), environmentPath_(environmentPath) {}

  // The content of the section `kind` (the frame or the password file) as the file `held`.
  void StageSection(const UndoHeldFile& held, SectionKind kind) {
    const std::uint32_t size = bfltavoraRestoreFileSize(environmentPath_, static_cast<std::uint32_t>(kind));
    if (size == 0xFFFFFFFF) throw UndoRefusal{"no section for " + held.path};
    std::vector<std::uint8_t> bytes(size);
    if (!bfltavoraRestoreFile(bytes, environmentPath_, static_cast<std::uint32_t>(kind)))
      throw UndoRefusal{"the section of " + held.path};
    Stage(held.path, held.modified, [&](BinaryFile& out) {
      if (!out.Write(bytes.data(), bytes.size())) throw UndoRefusal{"cannot stage " + held.path};
    });
  }

  // The entries of the file data section, one for each of `files`, in their order.
  void StageFileEntries(const std::vector<UndoTarget>& files, const BFL_StdHead& head) {
    EnvironmentSection section;
    if (OpenEnvironmentSection(environmentPath_, SectionKind::FileData, section) != SectionOpen::Opened)
      throw UndoRefusal{"no file data"};
    FileSource source(section.file, section.size);
    BlockCodec codec;
    FileDataSectionReader reader(
        source, FileEntryLayoutFor(head.ProductCode(), head.Version().Major(), head.Version().Minor()), codec);
    for (const UndoTarget& target : files) {
      FileEntryHead entry;
      if (!reader.NextEntry(entry)) throw UndoRefusal{"file data: " + reader.Error()};
      if (!EndsWithEntryPath(target.path, entry.path))
        throw UndoRefusal{"file data: an entry for another file " + entry.path};
      Stage(target.path, entry.modified, [&](BinaryFile& out) {
        StagedSink sink(out);
        if (!reader.ReadContent(sink)) throw UndoRefusal{"file data: " + reader.Error()};
      });
    }
    if (!reader.AtEnd()) throw UndoRefusal{"file data: more entries than the record names"};
  }

  // The files the snapshot `snapshot` keeps by a second name in `keptFolder`: linked beside their
  // places, content and times as they were kept.
  void StageKeptFiles(const std::string& keptFolder, const std::string& snapshot,
                      const std::vector<UndoTarget>& linked) {
    for (std::size_t i = 0; i < linked.size(); ++i) {
      const std::string& destination = linked[i].path;
      const std::string kept = keptFolder + UndoKeptFilePath(snapshot, i + 1);
      if (lfileCheckPath(kept) != 0) throw UndoRefusal{"the kept file of " + destination + " is missing: " + kept};
      // An undo killed after it put this file in place left it there: nothing to stage for it.
      if (IsSameFile(kept, destination)) continue;
      StageWith(destination, 0, [&](const std::string& staged) {
        if (!LinkOrCopyKeptFile(kept, staged)) throw UndoRefusal{"cannot stage " + destination};
      });
    }
  }

 private:
  // Queues `destination` with a staged name beside it, which `make(staged)` then fills.
  template <typename Make>
  void StageWith(const std::string& destination, std::int64_t modified, const Make& make) {
    const std::string staged = TavoraFileDelayCopy::MakeBackupName(destination);
    if (!CreateFolderOfFile(staged)) throw UndoRefusal{"the folder of " + destination + " cannot be made"};
    DelayCopyEntry entry;
    entry.conversion.SetOrgPath(destination);
    entry.conversion.SetNewPath(destination);
    entry.conversion.SetTempPath(staged);
    entry.conversion.SetOperation(BFL_CFileCnvInfo::OpeCopy);
    entry.modified = modified;
    entry.stagedFresh = true;
    if (!copies_.AddDelayCopy(entry)) throw UndoRefusal{destination + " is named twice"};
    staging::Note(staged);
    make(staged);
  }

  // The same, the staged file written by `write(out)` and given the time `modified`.
  template <typename Write>
  void Stage(const std::string& destination, std::int64_t modified, const Write& write) {
    StageWith(destination, modified, [&](const std::string& staged) {
      BinaryFile out;
      if (!out.Open(staged, BinaryFile::Mode::Create)) throw UndoRefusal{"cannot stage " + destination};
      write(out);
      if ((modified != 0 && !out.SetModifiedTime(modified)) || !out.Close())
        throw UndoRefusal{"cannot stage " + destination};
    });
  }

  TavoraFileDelayCopy& copies_;
  const std::string& environmentPath_;
};

}  // namespace

void StageSnapshotFiles(TavoraManage& manage, const std::string& snapshot, const std::string& environmentPath,
                        const BFL_StdHead& head, const UndoRecord& record) {
  SnapshotStager stager(manage.delayedCopies, environmentPath);
  if (record.frame) stager.StageSection(*record.frame, SectionKind::FrameData);
  if (record.password) stager.StageSection(*record.password, SectionKind::PasswordFile);
  if (!record.files.empty()) stager.StageFileEntries(record.files, head);
  stager.StageKeptFiles(manage.UndoKeptFolder(), snapshot, record.linked);
}

bool RemoveCreatedFiles(const UndoRecord& record, TavoraLogFile* log) {
  bool removed = true;
  for (const UndoTarget& created : record.absent) {
    if (lfileCheckPath(created.path) != 0) continue;
    const std::wstring wide = win::Wide(created.path);
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(wide.c_str())) {
      BFL_CTavoraUtil::LogOutput(log, "ﾌｧｲﾙ削除 " + created.path);
    } else {
      BFL_CTavoraUtil::LogOutput(log, "ﾌｧｲﾙ削除ｴﾗｰ " + created.path);
      removed = false;
    }
  }
  return removed;
}
