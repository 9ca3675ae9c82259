#include "operations/manager/running_product_check.h"

#include <windows.h>
#include <tlhelp32.h>

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "win/handle.h"
#include "win/wide.h"

ProcessLookup FindProcessByName(const std::string& name) {
  win::SnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return kProcessUnknown;
  const std::string sought = text::ToUpper(name) + ".EXE";
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
    if (text::FindNoCase(win::Narrow(entry.szExeFile), sought) != std::string::npos) return kProcessRunning;
  }
  return kProcessNotRunning;
}

bool ConfirmProductNotRunning(const std::string& operationName) {
  const std::string& exe = g_manage.productExe;
  switch (FindProcessByName("PLANOX")) {
    case kProcessRunning:
      g_manage.ShowMessage(text::Format("%s が起動中のため、「%s」は実行できません。\n\n%s を終了してから、作業を続けてください。",
                                        exe.c_str(), operationName.c_str(), exe.c_str()),
                           MB_ICONWARNING);
      return false;
    case kProcessUnknown:
      g_manage.ShowMessage(text::Format("%s が起動していないことを確認して、実行してください。", exe.c_str()),
                           MB_ICONINFORMATION);
      return true;
    case kProcessNotRunning:
      break;
  }
  return true;
}
