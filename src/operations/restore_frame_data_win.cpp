// Setting frame data: the frame file saved in the environment information file is merged, for
// each selected application, over the installed version's defaults, and the new frame file is
// named in the registry.
#include <windows.h>

#include "core/text.h"
#include "operations/frame_restore.h"
#include "operations/tavora_manage.h"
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

bool TavoraManage::RestoreAllFrames(const std::string& newPath, std::span<const std::uint8_t> image,
                                    std::vector<MergedFrameEntry>* planned) {
  InstalledFrameDefaults defaults(*this);
  return ::RestoreAllFrames(*this, defaults, GetFrameFilePath(), newPath, image, planned);
}

bool TavoraManage::RestoreEquipmentFrame(int application, const std::string& currentPath, const std::string& newPath,
                                         std::span<const std::uint8_t> image) {
  InstalledFrameDefaults defaults(*this);
  return ::RestoreEquipmentFrame(*this, defaults, application, currentPath, newPath, image);
}

bool TavoraManage::RestoreFrameData(const std::string& file) {
  const std::string newPath = CreateFrameFilePath();
  if (newPath.empty()) return false;
  const std::uint32_t kind = static_cast<std::uint32_t>(SectionKind::FrameData);
  const std::uint32_t size = bfltavoraRestoreFileSize(file, kind);
  if (size == 0xFFFFFFFF) return true;  // the file holds no frame data
  std::vector<std::uint8_t> image(size);
  if (!bfltavoraRestoreFile(image, file, kind)) return false;
  if (!RestoreAllFrames(newPath, image)) {
    // Nothing was written: the current frame file, untouched, stays the user's frame file.
    return true;
  }
  win::RegistryKey key = win::RegistryKey::Create(HKEY_CURRENT_USER, version.appKeyPath + "\\General");
  if (!key) return false;
  const std::size_t slash = text::FindLast(newPath, '\\');
  const std::string name = slash == std::string::npos ? newPath : newPath.substr(slash + 1);
  return bcmnregSetSZ(key, "Frame Name", name) != 0;
}
