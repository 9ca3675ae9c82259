#include "history_list.h"

#include <optional>

#include "history/point_folder.h"
#include "mnt_printer.h"

namespace {

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string ChangeCountsText(const history::ChangeCounts& counts) {
  if (!counts.Any()) return "no change";
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
  if (counts.registry) add(Counted(counts.registry, "registry value", "registry values"));
  if (counts.frame) add(Counted(counts.frame, "frame entry", "frame entries"));
  if (counts.password) add("password file");
  if (counts.files) add(Counted(counts.files, "file", "files"));
  return out;
}

int ListHistoryFolder(const std::string& folder, const HistoryOutputLine& out) {
  const std::optional<history::PointFolder> listed = history::ListPointFolder(folder);
  if (!listed) {
    out("problem: " + EscapeForDisplay(SystemPathAsCp932(folder), false) + ": the folder cannot be read");
    return 2;
  }
  int status = 0;
  std::optional<history::EnvironmentSummary> before;
  for (const history::Point& point : listed->points) {
    history::EnvironmentSummary summary;
    std::string error;
    std::string what;
    if (!history::ReadPointSummary(listed->PathOf(point), summary, error)) {
      what = "damaged: " + error;
      status = 1;
    } else {
      what = before ? ChangeCountsText(Compare(*before, summary)) : "first point";
      before = std::move(summary);
    }
    out(EscapeForDisplay(history::PointTimeText(point.time) + "  " + std::to_string(point.size) + " bytes  " + what +
                             "  (" + point.name + ")",
                         false));
  }
  return status;
}
