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
#include "tool_io.h"

namespace {

void Fail(const std::string& path, const std::string& what) {
  tool::Write(stderr, "defgen: " + tool::ArgumentText(path) + what + "\n");
}

// `args`: the program's name, then its arguments.
int Run(std::vector<std::string> args) {
  bool utf8 = args.size() > 1 && args[1] == "--utf8";
  if (utf8) args.erase(args.begin() + 1);
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: defgen [--utf8] DESCRIPTION OUTPUT\n");
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(args[1], bytes)) {
    Fail(args[1], ": cannot be read");
    return 1;
  }
  std::string description(bytes.begin(), bytes.end());
  if (utf8) {
    std::optional<std::string> converted = text::Utf8ToCp932(description);
    if (!converted) {
      Fail(args[1], " is not UTF-8 that code page 932 can hold");
      return 1;
    }
    description = std::move(*converted);
  }
  try {
    if (!WriteDefinitionFile(args[2], description)) {
      Fail(args[2], ": cannot be written");
      return 1;
    }
  } catch (const std::invalid_argument& e) {
    Fail(args[1], std::string(": ") + e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::vector<std::string>> args = tool::Arguments("defgen", argc, argv);
  if (!args) return 2;
  args->insert(args->begin(), "defgen");
  return Run(std::move(*args));
}
