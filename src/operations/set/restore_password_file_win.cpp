#include "operations/set/restore_password_file_win.h"

#include <windows.h>

#include <utility>

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/set/set_format_win.h"
#include "operations/staging/whole_file_win.h"
#include "productlibs/environment_file.h"
#include "productlibs/file_helpers.h"
#include "productlibs/password_file.h"
#include "productlibs/registry_helpers_win.h"
#include "productlibs/system_object.h"
#include "productlibs/user_file_name.h"
#include "win/registry.h"

PrepareOutcome PreparePasswordFile(TavoraManage& manage, SetRun& run) {
  SetPlan& plan = run.plan;
  const std::string folder = BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder);
  std::string name;
  if (!blibCreateFileNameFromUserName(name, "PWD", folder, nullptr)) lsysThrowStandard(1, "TavoraManage");
  std::vector<std::uint8_t> bytes;
  std::uint32_t size = 0;
  switch (run.opened.Section(SectionKind::PasswordFile, size)) {
    case SectionOpen::Absent: return PrepareOutcome::Done;  // nothing to set, and no name to change
    case SectionOpen::Unreadable: return PrepareOutcome::Failed;
    case SectionOpen::Opened: break;
  }
  if (!run.opened.ReadSection(SectionKind::PasswordFile, bytes)) return PrepareOutcome::Failed;
  const std::string path = folder + name + ".PWD";
  // Written whole beside the user's password file, which stays as it is until the apply phase.
  if (!StageWholeFile(path, bytes, plan.passwordStaged, &plan.folders)) return PrepareOutcome::Failed;
  plan.passwordPath = path;
  plan.targets.unknown.push_back({path, 2, name + ".PWD"});
  return PrepareOutcome::Done;
}

bool RestorePasswordFile(TavoraManage& manage, SetRun& run) {
  SetPlan& plan = run.plan;
  if (plan.passwordStaged.empty()) return true;  // the file holds no password file
  win::RegistryKey key = win::RegistryKey::Create(HKEY_CURRENT_USER, manage.version.appKeyPath + "\\System");
  if (!key) return false;
  if (!PutStagedFileInPlace(std::exchange(plan.passwordStaged, {}), plan.passwordPath)) return false;
  const std::string name = text::FileNameOf(plan.passwordPath);
  const bool written = bcmnregSetSZ(key, "Secret File Name", name) != 0;
  if (written) {
    const std::string temp = BGB_sCSys.Folder(SystemFolder::TempFolder);
    if (!lfileCreateSubDir(temp)) return false;
    const std::string source = BGB_sCSys.Folder(SystemFolder::PasswordSourceFolder);
    const std::string folder = BGB_sCSys.Folder(SystemFolder::CommonAppDataFolder);
    if (run.format.ConvertsPassword()) bflCnvZentorPasswordFile(plan.passwordPath, source, folder, temp);
    else bflpwdRemakeFile(plan.passwordPath, source, folder, temp);
  }
  return written;
}
