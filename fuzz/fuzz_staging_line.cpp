// A line of the staging record, which any program of the user may have written. It either does
// not parse, or is refused, or names a staged file and a target that both lie in the product's
// folders.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "operations/staging/staging_record_line.h"

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(text[i])) != lower(static_cast<unsigned char>(start[i]))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<staging::RecordLine> line = staging::ParseRecordLine(text);
  if (!line) return 0;
  const std::vector<std::string> folders = {"C:\\Planox\\Program\\", "C:\\Users\\u\\Documents\\PLANOX\\"};
  const std::string temp = "C:\\Users\\u\\Temp\\PLANOX\\";
  if (staging::RefusalOf(*line, folders, temp)) return 0;
  // What is acted on lies in the product's folders or is a temporary file of the program's own.
  auto inside = [&](const std::string& path) {
    if (path.find("\\..\\") != std::string::npos || path.find("\\.\\") != std::string::npos) return false;
    if (StartsWithNoCase(path, temp)) return true;
    for (const std::string& folder : folders)
      if (StartsWithNoCase(path, folder)) return true;
    return false;
  };
  if (!inside(line->staged)) std::abort();
  if (!line->restoreTo.empty() && !inside(line->restoreTo)) std::abort();
  return 0;
}
