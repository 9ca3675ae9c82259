// Times one save or set of Tavora.exe started from its wizard next to the same operation from its
// command line, for bench/save_bench.sh. Run inside the Wine session:
//
//   wizard_run save    Tavora.exe C:\bench.mnt    the wizard's save page, Finish
//   wizard_run set     Tavora.exe C:\bench.mnt    the wizard's set, everything ticked, Finish
//   wizard_run command Tavora.exe ARGUMENTS...    a command-line run
//   wizard_run startup Tavora.exe                 a run that ends at start-up (no version 9.99)
//
// The wizard is driven as the end-to-end tests drive it, and timed from Finish until the program
// has ended (the completion message answered at once); a command-line run from its start until
// it has ended, which includes the program's start-up (what "startup" measures). Prints
// "<seconds>" and exits with the program's exit code, or 100 when the wizard could not be driven.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "driver/driver.h"
#include "resource_ids.h"
#include "win/wide.h"

namespace {

const std::string kCaption = "PLANOX 2014 環境保守";
constexpr e2e::Duration kOperationBound{3600 * 1000};
constexpr int kCannotDrive = 100;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

int Fail(const char* what) {
  std::fprintf(stderr, "wizard_run: %s\n", what);
  return kCannotDrive;
}

// The completion message of `process`: a dialog captioned with the program's caption (the wizard
// and the progress window have captions of their own). Looked for without a message to the
// program, which would take its time from the operation being timed.
HWND WaitForCompletionMessage(const e2e::Process& process) {
  const std::wstring caption = win::Wide(kCaption);
  HWND found = nullptr;
  e2e::WaitUntil(
      [&] {
        for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
             window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          wchar_t text[128] = {};
          if (owner == process.Id() && IsWindowVisible(window) && GetWindowTextW(window, text, 128) > 0 && caption == text) {
            found = window;
            return true;
          }
        }
        return false;
      },
      kOperationBound);
  return found;
}

int RunWizard(const std::string& exe, bool save, const std::string& file) {
  e2e::Process tavora = e2e::Process::Start(exe);
  const e2e::WizardFunctionPage at = e2e::OpenWizardFunction(tavora, save ? IDC_FUNC_SAVE : IDC_FUNC_RESTORE);
  const e2e::PropertySheetWindow& sheet = at.sheet;
  if (!at.page) return Fail("the first page of the function did not come");
  if (save && !e2e::SetEditText(at.page, IDC_FILE_NAME, file)) return Fail("the save page took no file name");
  if (!save && !e2e::NextToDataSelection(sheet, at.page, file)) return Fail("the data selection page did not come");
  if (!e2e::WaitUntil([&] { return sheet.Buttons().finish; })) return Fail("Finish cannot be pressed");
  const Clock::time_point start = Clock::now();
  if (!sheet.Finish()) return Fail("Finish cannot be pressed");
  HWND box = WaitForCompletionMessage(tavora);
  if (!box) return Fail("no message after Finish");
  const double toMessage = Seconds(start);
  std::optional<e2e::MessageBoxWindow> done(box);
  const std::string text = done->Text();
  done->Press(IDOK);
  const std::optional<DWORD> code = tavora.WaitForExit(kOperationBound);
  if (!code) return Fail("the program did not end after its message");
  const double toEnd = Seconds(start);
  std::printf("%.2f\n", toEnd);
  // Where the time went: the operation up to its message, and the program's end after OK.
  std::fprintf(stderr, "wizard_run: %s %.2f s to the message, %.2f s from OK to the end\n", save ? "save" : "set",
               toMessage, toEnd - toMessage);
  if (text.find("しました") == std::string::npos) std::fprintf(stderr, "wizard_run: the message was not the completion message\n");
  return static_cast<int>(*code);
}

int RunCommand(const std::string& exe, const std::string& arguments) {
  const Clock::time_point start = Clock::now();
  e2e::Process tavora = e2e::Process::Start(exe, arguments);
  const std::optional<DWORD> code = tavora.WaitForExit(kOperationBound);
  if (!code) return Fail("the program did not end");
  std::printf("%.2f\n", Seconds(start));
  return static_cast<int>(*code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Fail("usage: wizard_run save|set|command|startup Tavora.exe [FILE | ARGUMENTS...]");
  const std::string mode = win::Narrow(argv[1]), exe = win::Narrow(argv[2]);
  try {
    if ((mode == "save" || mode == "set") && argc == 4) return RunWizard(exe, mode == "save", win::Narrow(argv[3]));
    if (mode == "startup") return RunCommand(exe, "/func save /ver 9.99 /file C:\\never.mnt");
    if (mode == "command") {
      std::string arguments;
      for (int i = 3; i < argc; ++i) arguments += (arguments.empty() ? "" : " ") + win::Narrow(argv[i]);
      return RunCommand(exe, arguments);
    }
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Fail("usage: wizard_run save|set|command|startup Tavora.exe [FILE | ARGUMENTS...]");
}
