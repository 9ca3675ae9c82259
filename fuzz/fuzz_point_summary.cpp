// Feeds arbitrary bytes, as a history point's file, to the summary the history reads of a point
// (what changed, whether the environment differs): it must summarise or refuse, never crash,
// read out of bounds or allocate without bound. A point may lie on a file server anyone writes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "history/point_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader takes a file by its path: each input becomes one, in memory where the system has it.
  static const std::string path = "/dev/shm/fuzz_point_summary." + std::to_string(getpid()) + ".mnt";
  if (!WriteFileBytes(path, std::vector<std::uint8_t>(data, data + size))) return 0;
  history::EnvironmentSummary summary, other;
  std::string error;
  if (history::ReadPointSummary(path, summary, error)) (void)Compare(summary, other).Any();
  return 0;
}
