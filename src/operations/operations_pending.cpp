// The operations that have not been built yet refuse to run, with a message, so that no caller
// mistakes them for success. Each moves to a file of its own when it is built.
#include <windows.h>

#include "operations/tavora_manage.h"

namespace {
bool NotAvailable(TavoraManage& manage) {
  manage.ShowMessage("この機能はまだ使用できません。", MB_ICONERROR);
  return false;
}
}  // namespace

std::string TavoraManage::ChooseInitFile(bool) { return {}; }
bool TavoraManage::InitializeEnvironment() { return NotAvailable(*this); }
