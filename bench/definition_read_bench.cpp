// Loading a large definition file: 100,000 groups (20,000 inner groups with four leaves each,
// spread over ten applications) holding 200,000 items.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "definition/definition_data.h"
#include "definition/definition_writer.h"
#include "fixtures/temp_dir.h"

namespace {

const std::vector<std::uint8_t>& LargeDefinitionFile() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::string description;
    int leaf = 0;
    for (int app = 1; app <= 10; ++app) {
      description += "app " + std::to_string(app) + "\n";
      for (int inner = 0; inner < 2000; ++inner) {
        description += "group \"グループ " + std::to_string(app) + "-" + std::to_string(inner) + "\" default\n";
        for (int child = 0; child < 4; ++child, ++leaf) {
          const std::string name = "Leaf" + std::to_string(leaf);
          description += "  group " + name + (leaf % 3 ? " default\n" : " force\n");
          description += "    file UserAppData \"Data\\" + name + "\\*.dat\"\n";
          if (leaf % 2) description += "    file ProgramFiles \"System\\" + name + ".ini\"\n";
          description += "    reg \"HKCU\\Software\\Example\\" + name + "\"\n";
        }
      }
    }
    return BuildDefinitionFile(description);
  }();
  return bytes;
}

void ReadLargeDefinitionFromMemory(benchmark::State& state) {
  const auto& bytes = LargeDefinitionFile();
  for (auto _ : state) {
    TavoraDataManage model;
    if (!model.ReadDefinitionBytes(bytes)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(model.Apps().size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReadLargeDefinitionFromMemory)->Unit(benchmark::kMillisecond);

void ReadLargeDefinitionFile(benchmark::State& state) {
  TempDir dir;
  const std::string path = dir.File("large.tvv");
  if (!WriteFixtureBytes(path, LargeDefinitionFile())) state.SkipWithError("cannot write the file");
  for (auto _ : state) {
    TavoraDataManage model;
    if (!model.ReadDefinitionFile(path)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(model.Apps().size());
  }
}
BENCHMARK(ReadLargeDefinitionFile)->Unit(benchmark::kMillisecond);

// Collecting every file item of one application once it is loaded.
void CollectFileItems(benchmark::State& state) {
  TavoraDataManage model;
  model.ReadDefinitionBytes(LargeDefinitionFile());
  for (auto _ : state) {
    std::vector<FileDataItem> items;
    benchmark::DoNotOptimize(model.GetFileItems(1, items, -1, -1));
  }
}
BENCHMARK(CollectFileItems)->Unit(benchmark::kMillisecond);

}  // namespace
