// defgen [--utf8] DESCRIPTION OUTPUT
// Turns a definition file description (its format is documented in
// src/definition/definition_writer.h) into a definition file. The description is taken byte for
// byte as code page 932, or with --utf8 converted from UTF-8 first.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_bytes.h"
#include "definition/definition_writer.h"

#ifdef _WIN32
#include <windows.h>

#include "win/wide.h"
#endif

namespace {

int Run(std::vector<std::string> args) {
  bool utf8 = args.size() > 1 && args[1] == "--utf8";
  if (utf8) args.erase(args.begin() + 1);
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: defgen [--utf8] DESCRIPTION OUTPUT\n");
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(args[1], bytes)) {
    std::fprintf(stderr, "defgen: cannot read %s\n", args[1].c_str());
    return 1;
  }
  std::string description(bytes.begin(), bytes.end());
  if (utf8) {
    std::optional<std::string> converted = text::Utf8ToCp932(description);
    if (!converted) {
      std::fprintf(stderr, "defgen: %s is not UTF-8 that code page 932 can hold\n", args[1].c_str());
      return 1;
    }
    description = std::move(*converted);
  }
  try {
    if (!WriteDefinitionFile(args[2], description)) {
      std::fprintf(stderr, "defgen: cannot write %s\n", args[2].c_str());
      return 1;
    }
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "defgen: %s: %s\n", args[1].c_str(), e.what());
    return 1;
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(win::Narrow(argv[i]));
  return Run(std::move(args));
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv, argv + argc)); }
#endif
