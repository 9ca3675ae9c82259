// mntcheck: shows what an environment information file (.mnt) holds and checks that it is sound;
// compares two such files, takes files out of one, and checks a conversion table.
//
//   mntcheck [--summary] FILE...
//   mntcheck diff A B
//   mntcheck extract FILE -o DIR [--force] [--frame] [--registry] [PATTERN...]
//   mntcheck table TABLE [FILE]
//   mntcheck definition FILE.tvv
//   mntcheck history FOLDER
//
// Exit status: 0 every file is sound, 1 a file is damaged or unreadable, 2 wrong usage; for diff
// 0 the same, 1 different, 2 trouble; for extract 0 all written, 1 something refused or damaged,
// 3 all written but a pattern matched no entry; for table 0 sound, 1 not sound, 2 the file cannot
// be read; for definition 0 read whole, 1 not; for history 0 every point read, 1 a point damaged,
// 2 the folder cannot be read. An argument that CP932 cannot hold ends any
// command with 2. Reports are shown as the terminal shows them (tool_io.h).
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "mnt_diff.h"
#include "mnt_extract.h"
#include "mnt_printer.h"
#include "mnt_reader.h"
#include "definition_print.h"
#include "history_list.h"
#include "table_check.h"
#include "tool_io.h"

namespace {

int Usage() {
  std::fputs(
      "usage: mntcheck [--summary] FILE...\n"
      "       mntcheck diff A B\n"
      "       mntcheck extract FILE -o DIR [--force] [--frame] [--registry] [PATTERN...]\n"
      "       mntcheck table TABLE [FILE]\n"
      "       mntcheck definition FILE.tvv\n"
      "       mntcheck history FOLDER\n"
      "Shows what an environment information file holds (head, sections, registry data, file\n"
      "entries, frame and password sections) and checks every offset, length, block and checksum.\n"
      "The work-management password (\\System\\Admin String) and the identifier (\\System\\Randam ID)\n"
      "are shown as present and of what length, never their data; diff and extract leave them out too.\n"
      "  --summary  show the head, the sections and the problems only\n"
      "diff: one line per difference between A and B (exit 0 the same, 1 different, 2 trouble).\n"
      "extract: writes the file entries whose stored path matches a PATTERN (no PATTERN: every\n"
      "  entry; / and \\ are one separator) to DIR\\<folder type>\\<stored path>, with their times\n"
      "  (exit 0 all written, 1 not, 3 a PATTERN matched nothing). No link below DIR is followed.\n"
      "  --force     replace files that exist\n"
      "  --frame     also write the frame data as a frame file\n"
      "  --registry  also write the registry data as DIR\\registry.reg, without the values a set\n"
      "              never takes from a file\n"
      "  (with --frame or --registry and no PATTERN, no file entries are written)\n"
      "table: checks a conversion table; with an older-line FILE, shows where a set puts each of\n"
      "  its registry values (exit 0 sound, 1 not sound, 2 the file cannot be read).\n"
      "definition: shows a definition file as the program reads it, in the form defgen reads\n"
      "  (exit 0 read whole, 1 not).\n"
      "history: the points of a version's history folder, oldest first: time, size, what changed\n"
      "  since the point before, file name (exit 0 all read, 1 a point damaged, 2 no folder to read).\n"
      "  Any two points compare with diff.\n"
      "Exit status: 0 all files sound, 1 a file is damaged or unreadable, 2 wrong usage.\n",
      stderr);
  return 2;
}

// Writes one line of a report.
void Print(const std::string& line) { tool::Write(stdout, line + "\n"); }

// A pattern from the command line in CP932, as the stored paths are: on Windows it is already.
bool PatternText(const std::string& arg, std::string& out) {
#ifdef _WIN32
  out = arg;
  return true;
#else
  std::optional<std::string> converted = text::Utf8ToCp932(arg);
  if (converted) out = *converted;
  return converted.has_value();
#endif
}

int RunDiff(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  return DiffMntFiles(args[0], args[1], Print);
}

int RunExtract(const std::vector<std::string>& args) {
  ExtractRequest request;
  bool haveFolder = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" && i + 1 < args.size()) {
      request.folder = args[++i];
      haveFolder = true;
    } else if (arg == "--force") {
      request.force = true;
    } else if (arg == "--frame") {
      request.frame = true;
    } else if (arg == "--registry") {
      request.registry = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage();
    } else if (request.file.empty()) {
      request.file = arg;
    } else {
      std::string pattern;
      if (!PatternText(arg, pattern)) {
        // Only natively: the pattern is the terminal's own text, given back as it came.
        std::fprintf(stderr, "mntcheck: the pattern %s holds a character CP932 lacks\n", arg.c_str());
        return 2;
      }
      request.patterns.push_back(pattern);
    }
  }
  if (request.file.empty() || !haveFolder || request.folder.empty()) return Usage();
  return ExtractFromMntFile(request, Print);
}

int RunDefinition(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  return PrintDefinitionFile(args[0], Print);
}

int RunHistory(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  return ListHistoryFolder(args[0], Print);
}

int RunTable(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return Usage();
  return CheckConversionTableFile(args[0], args.size() == 2 ? &args[1] : nullptr, Print);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::vector<std::string>> given = tool::Arguments("mntcheck", argc, argv);
  if (!given) return 2;
  const std::vector<std::string>& args = *given;
  if (!args.empty()) {
    const std::string command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "diff") return RunDiff(rest);
    if (command == "extract") return RunExtract(rest);
    if (command == "table") return RunTable(rest);
    if (command == "definition") return RunDefinition(rest);
    if (command == "history") return RunHistory(rest);
  }
  MntPrintOptions options;
  std::vector<std::string> files;
  for (const std::string& arg : args) {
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
    tool::Write(stdout, FormatMntReport(report, options));
    allSound = allSound && report.Sound();
  }
  return allSound ? 0 : 1;
}
