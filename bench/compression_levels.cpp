// The block compressor's levels side by side on data a user has: for text (headers and
// documentation), program files (shared libraries) and the two mixed, each libdeflate level from 1
// to 9 compresses the same bytes in 1 KiB blocks, as a save does, and the table gives the
// processor time of that work (this thread's own clock, so other load on the machine counts
// little), the rate it makes on one core and the stored size against level 7's.
// usage: compression_levels [MiB per kind, default 64]
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/block_codec.h"
#include "real_data.h"

namespace {

constexpr std::size_t kBlock = 1024;

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Result {
  double seconds = 0;
  std::uint64_t stored = 0;
};

Result Compress(const std::vector<std::uint8_t>& data, int level) {
  BlockCodec codec(level);
  std::vector<std::uint8_t> out;
  Result r;
  const double start = ThreadSeconds();
  for (std::size_t at = 0; at < data.size(); at += kBlock) {
    const std::size_t n = std::min(kBlock, data.size() - at);
    codec.Compress(std::span(data).subspan(at, n), out);
    r.stored += out.size();
  }
  r.seconds = ThreadSeconds() - start;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  const std::size_t size = mib << 20;
  std::vector<std::uint8_t> text = RealData(RealDataKind::Text, size);
  std::vector<std::uint8_t> binaries = RealData(RealDataKind::Binary, size);
  std::vector<std::uint8_t> mixed(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.size() / 2));
  mixed.insert(mixed.end(), binaries.begin(), binaries.begin() + static_cast<std::ptrdiff_t>(binaries.size() / 2));
  struct Kind {
    const char* name;
    const std::vector<std::uint8_t>* data;
  } kinds[] = {{"text", &text}, {"binaries", &binaries}, {"mixed", &mixed}};

  std::printf("| data | level | CPU s | MB/s on one core | stored MB | size / level 7 |\n|---|---|---|---|---|---|\n");
  for (const Kind& kind : kinds) {
    Result results[10];
    for (int level = 1; level <= 9; ++level) results[level] = Compress(*kind.data, level);
    for (int level = 1; level <= 9; ++level) {
      const Result& r = results[level];
      std::printf("| %s | %d | %.2f | %.0f | %.1f | %.3f |\n", kind.name, level, r.seconds,
                  static_cast<double>(kind.data->size()) / 1e6 / r.seconds, static_cast<double>(r.stored) / 1e6,
                  static_cast<double>(r.stored) / static_cast<double>(results[7].stored));
    }
  }
  return 0;
}
