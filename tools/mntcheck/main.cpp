// mntcheck: shows what an environment information file (.mnt) holds and checks that it is sound.
//
//   mntcheck [--summary] FILE...
//
// Exit status: 0 every file is sound, 1 a file is damaged or unreadable, 2 wrong usage.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mnt_printer.h"
#include "mnt_reader.h"

#ifdef _WIN32
#include "win/wide.h"
#else
#include <iconv.h>
#endif

namespace {

// The report is CP932; a native terminal expects UTF-8, a Japanese Windows console CP932.
std::string ForOutput(const std::string& cp932) {
#ifdef _WIN32
  return cp932;
#else
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return cp932;
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(cp932.data());
  std::size_t inLeft = cp932.size();
  while (inLeft) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    std::size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, o);
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A character without a Unicode mapping: show a replacement and go on.
      out += '?';
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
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

}  // namespace

int main(int argc, char** argv) {
  MntPrintOptions options;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--summary") == 0) {
      options.contents = false;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage();
      return 0;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return Usage();
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) return Usage();
  bool allSound = true;
  for (const std::string& path : files) {
    // Arguments arrive in the system's code page (CP932 on the product's systems, UTF-8 natively);
    // the path is only used to open the file and is shown as it came.
    MntFileReport report = ReadMntFile(path);
    std::string text = FormatMntReport(report, options);
    std::string shown = ForOutput(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    allSound = allSound && report.Sound();
  }
  return allSound ? 0 : 1;
}
