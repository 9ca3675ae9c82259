#include "operations/history/current_summary_win.h"

#include <vector>

#include "core/archive.h"
#include "core/binary_file.h"
#include "core/file_name_set.h"
#include "core/sha256.h"
#include "frame/frame_digests.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/save/file_item_lister_win.h"
#include "operations/save/save_file_data_win.h"
#include "operations/save/save_registry_data_win.h"
#include "productlibs/registry_section.h"
#include "productlibs/system_object.h"
#include "productlibs/version.h"

namespace {

bool AddRegistry(TavoraManage& manage, history::EnvironmentSummary& out, std::string& why) {
  std::vector<std::uint8_t> section;
  VectorSink sink(section);
  ArchiveWriter archive(sink, 4096);
  RegistrySectionWriter writer(archive, manage.version.appKeyPath);
  std::vector<std::string> leftOut;  // left out of a point just as of the summary
  if (!WriteRegistryKey(manage, manage.version.appKeyPath, writer, leftOut)) return (why = "registry"), false;
  archive.Flush();
  MemorySource source(section);
  return out.AddRegistrySection(source, why);
}

enum class Named { None, Open, Failed };

// Opens the file that a value names ("Frame Name", "Secret File Name"), as the save would copy it.
Named OpenNamedFile(win::RegistryRead found, const std::string& path, BinaryFile& file, std::uint64_t& size) {
  if (found == win::RegistryRead::Failed) return Named::Failed;
  if (path.empty()) return Named::None;
  const std::int64_t length = file.Open(path, BinaryFile::Mode::Read) ? file.Size() : -1;
  if (length < 0) return Named::Failed;
  size = static_cast<std::uint64_t>(length);
  return Named::Open;
}

bool AddFrame(TavoraManage& manage, history::EnvironmentSummary& out, std::string& why) {
  std::string path;
  BinaryFile file;
  std::uint64_t size = 0;
  switch (OpenNamedFile(manage.FindFrameFile(path), path, file, size)) {
    case Named::None: return true;
    case Named::Failed: return (why = "frame file " + path), false;
    case Named::Open: break;
  }
  const FrameDigests digests = DigestFrameData(size, [&](std::uint64_t offset, std::uint64_t length, ByteSink& sink) {
    return CopyFileRange(file, offset, length, sink);
  });
  if (!digests.whole) return (why = "frame file " + path), false;
  out.SetFrameData(digests);
  return true;
}

bool AddPassword(TavoraManage& manage, history::EnvironmentSummary& out, std::string& why) {
  std::string path;
  BinaryFile file;
  std::uint64_t size = 0;
  switch (OpenNamedFile(manage.FindPasswordFile(path), path, file, size)) {
    case Named::None: return true;
    case Named::Failed: return (why = "password file " + path), false;
    case Named::Open: break;
  }
  Sha256 hash;
  if (!CopyFileRange(file, 0, size, hash)) return (why = "password file " + path), false;
  out.SetPasswordFile(hash.Finish());
  return true;
}

bool AddFiles(TavoraManage& manage, history::EnvironmentSummary& out, std::string& why) {
  if (manage.skipSaveKinds & kDataFiles) return true;
  std::vector<FileDataItem> patterns;
  if (!CollectSavedFileItems(manage, patterns)) return (why = "definition file"), false;
  // As the save lists them: files of version 1.0 or older lie in the work folder and are saved
  // without their folder type.
  const bool oldVersion = IsOldVersion(manage.version.code);
  const bool noWorkFolder = oldVersion && manage.GetEquipmentWorkFolder(false).empty();
  FileItemLister lister(manage, noWorkFolder ? std::vector<FileDataItem>() : patterns);
  // The save brings the all-user file up to date before it reads it: the point holds it with the
  // time of the save, whatever the file's time here.
  const std::string allUser = FileNameKey(BGB_sCSys.Folder(SystemFolder::AllUserFile));
  while (std::optional<FileItemLister::Found> found = lister.Next(nullptr)) {
    const bool refreshed = !allUser.empty() && FileNameKey(found->full) == allUser;
    out.AddFile(oldVersion ? std::nullopt : std::optional<std::uint8_t>(static_cast<std::uint8_t>(found->item.folderType)),
                found->item.path, found->size, refreshed ? std::nullopt : std::optional<std::int64_t>(found->modified));
  }
  return true;
}

}  // namespace

bool ReadCurrentSummary(TavoraManage& manage, history::EnvironmentSummary& out, std::string& why) {
  return AddRegistry(manage, out, why) && AddFrame(manage, out, why) && AddPassword(manage, out, why) &&
         AddFiles(manage, out, why);
}
