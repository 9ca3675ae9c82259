// defgen DESCRIPTION OUTPUT
// Turns a definition file description (its format is documented in
// tests/fixtures/definition_writer.h) into a definition file. The description is read byte for
// byte, so its texts must be in code page 932.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "fixtures/definition_writer.h"

#ifdef _WIN32
#include "win/wide.h"
#endif

namespace {

int Run(const std::vector<std::string>& args) {
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: defgen DESCRIPTION OUTPUT\n");
    return 2;
  }
  std::vector<std::uint8_t> description;
  if (!ReadFileBytes(args[1], description)) {
    std::fprintf(stderr, "defgen: cannot read %s\n", args[1].c_str());
    return 1;
  }
  try {
    if (!WriteDefinitionFile(args[2], std::string(description.begin(), description.end()))) {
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
  return Run(args);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv, argv + argc)); }
#endif
