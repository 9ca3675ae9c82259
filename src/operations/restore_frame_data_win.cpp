// Setting frame data: the frame file saved in the environment information file is merged, for
// each selected application, over the installed version's defaults. The user's new frame file
// starts from the current one, so that every application's frame data the set does not make is
// carried over; it is built whole in memory, put in place at once, and only then named in the
// registry.
#include <windows.h>

#include "core/file_bytes.h"
#include "core/text.h"
#include "operations/frame_restore.h"
#include "operations/tavora_manage_win.h"
#include "operations/whole_file_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/registry_helpers_win.h"

namespace {

// The installed defaults: the programs of the equipments, as the manager's list names them.
class InstalledFrameDefaults : public FrameDefaultsSource {
 public:
  explicit InstalledFrameDefaults(const TavoraManage& manage) : manage_(manage) {}
  bool LibraryPath(int application, std::string& path) override {
    return manage_.GetEquipmentProgramPath(application, path) == 1;
  }
  bool SharesCommonFrame(int application) const override { return ::SharesCommonFrame(manage_, application); }

 private:
  const TavoraManage& manage_;
};

}  // namespace

bool TavoraManage::PlanFrameData(const std::string& file, FrameDataPlan& plan, std::string& why) {
  plan = FrameDataPlan();
  const std::uint32_t kind = static_cast<std::uint32_t>(SectionKind::FrameData);
  const std::uint32_t size = bfltavoraRestoreFileSize(file, kind);
  if (size == 0xFFFFFFFF) return true;  // the file holds no frame data
  plan.section = true;
  plan.newPath = CreateFrameFilePath();
  if (plan.newPath.empty()) {
    why = "no folder for the frame file";
    return false;
  }
  std::vector<std::uint8_t> saved(size);
  if (!bfltavoraRestoreFile(saved, file, kind)) {
    why = "the section cannot be read";
    return false;
  }
  win::RegistryRead found = win::RegistryRead::Absent;
  if (frameFileBeforeSet_) {
    found = frameFileBeforeSet_->read;
    plan.currentPath = frameFileBeforeSet_->path;
  } else {
    found = FindFrameFile(plan.currentPath);
  }
  if (found == win::RegistryRead::Failed) {
    why = "\"Frame Name\" cannot be read";
    return false;
  }
  FrameFileImage current;
  if (!plan.currentPath.empty()) {
    // Its entries are carried over: a file that cannot be read whole would lose them.
    if (!ReadFileBytes(plan.currentPath, plan.currentBytes)) {
      why = "the current frame file " + plan.currentPath + " cannot be read";
      return false;
    }
    if (!current.Load(plan.currentBytes)) {
      why = "the current frame file " + plan.currentPath + " is damaged";
      return false;
    }
  }
  InstalledFrameDefaults defaults(*this);
  plan.result = RestoreAllFrames(*this, defaults, current, saved, plan.file);
  if (plan.result == FrameFileResult::Damaged) {
    why = "the saved frame data is damaged";
    return false;
  }
  return true;
}

void TavoraManage::NoteFrameFileBeforeSet() {
  NotedFrameFile noted;
  noted.read = FindFrameFile(noted.path);
  frameFileBeforeSet_ = noted;
}

bool TavoraManage::RestoreFrameData(const std::string& file) {
  FrameDataPlan plan;
  std::string why;
  if (!PlanFrameData(file, plan, why)) return false;
  // Nothing written: the current frame file, untouched, stays the user's frame file.
  if (!plan.section || plan.result != FrameFileResult::Written) return true;
  // The key is there before the file moves, so that nothing but the value's write stands
  // between the new file and its name.
  win::RegistryKey key = win::RegistryKey::Create(HKEY_CURRENT_USER, version.appKeyPath + "\\General");
  if (!key) return false;
  if (plan.ChangesFrameFile() && !ReplaceFileWhole(plan.newPath, plan.file.image.Bytes())) return false;
  return bcmnregSetSZ(key, "Frame Name", text::FileNameOf(plan.newPath)) != 0;
}
