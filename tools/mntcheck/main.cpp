// mntcheck: shows what an environment information file (.mnt) holds and checks that it is sound.
//
//   mntcheck [--summary] FILE...
//
// Exit status: 0 every file is sound, 1 a file is damaged or unreadable, 2 wrong usage.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "mnt_printer.h"
#include "mnt_reader.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "win/handle.h"
#include "win/wide.h"
#endif

namespace {

// The report is CP932; a native terminal expects UTF-8, a Japanese Windows console CP932.
std::string ForOutput(const std::string& cp932) {
#ifdef _WIN32
  return cp932;
#else
  return text::Cp932ToUtf8(cp932);
#endif
}

int Usage() {
  std::fputs(
      "usage: mntcheck [--summary] FILE...\n"
      "Shows what an environment information file holds (head, sections, registry data, file\n"
      "entries, frame and password sections) and checks every offset, length, block and checksum.\n"
      "  --summary  show the head, the sections and the problems only\n"
      "Exit status: 0 all files sound, 1 a file is damaged or unreadable, 2 wrong usage.\n",
      stderr);
  return 2;
}

// The arguments as CP932 texts: on Windows from the UTF-16 command line, whatever the system's
// code page; natively as they came.
std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> args;
#ifdef _WIN32
  int n = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
    win::LocalMemory owner(wide);
    for (int i = 1; i < n; ++i) args.push_back(win::Narrow(wide[i]));
    return args;
  }
#endif
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  MntPrintOptions options;
  std::vector<std::string> files;
  for (const std::string& arg : Arguments(argc, argv)) {
    if (arg == "--summary") {
      options.contents = false;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return Usage();
  bool allSound = true;
  for (const std::string& path : files) {
    MntFileReport report = ReadMntFile(path);
    std::string text = FormatMntReport(report, options);
    std::string shown = ForOutput(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    allSound = allSound && report.Sound();
  }
  return allSound ? 0 : 1;
}
