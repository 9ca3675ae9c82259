#include "win/help.h"

namespace win {

namespace {
HelpHandler g_helpHandler = nullptr;
}

void SetHelpHandler(HelpHandler handler) { g_helpHandler = handler; }

void RequestHelp() {
  if (g_helpHandler) g_helpHandler();
}

}  // namespace win
