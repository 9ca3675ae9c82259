// Reading and merging hostile frame data: an entry whose sections hold 100,000 records each
// (commands and toolbars in descending order, so that every record lands at the front of its
// list, shortcut keys, and dock bars that the result does not have).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "core/file_bytes.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/temp_dir.h"
#include "frame/frame_file.h"
#include "frame/frame_verup.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kApplication = 5;

const std::vector<std::uint8_t>& HostileImage() {
  static const std::vector<std::uint8_t> image = [] {
    BFR_CSysFrameManager frame;
    FillSampleFrameData(frame, kApplication, true);
    ShortcutTable keys;
    std::vector<ToolBarRef> bars;
    for (int i = 0; i < kRecords; ++i) {
      FrameCommand c;
      c.id = 0x10001 + static_cast<std::uint32_t>(i) * 256;
      c.firstText = "command " + std::to_string(i);
      c.SetStoredSortText("S" + std::to_string(1000000 + i));
      frame.Commands()->Add({std::string(), std::move(c)});
      auto bar = std::make_shared<CSysToolBar>();
      bar->SetId(0x100000 + static_cast<std::uint32_t>(i));
      bar->SetStoredName("bar " + std::to_string(i));
      bar->AddButton(0x8301);
      bars.push_back(std::move(bar));
      keys.push_back({1, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(0x8000 + i % 0x7000)});
      DockBarInfo dock;
      dock.barId = 0x200000 + static_cast<std::uint32_t>(i);
      frame.Dock()->Bars().push_back(dock);
    }
    frame.InsertToolBars(std::move(bars));
    std::reverse(frame.Commands()->begin(), frame.Commands()->end());
    std::reverse(frame.ToolBars()->begin(), frame.ToolBars()->end());
    frame.Shortcuts() = std::move(keys);
    TempDir dir;
    const std::string path = dir.File("hostile.FRM");
    WriteFrameEntry(path, kApplication, frame.Serialize(), frame.Version());
    std::vector<std::uint8_t> bytes;
    ReadFileBytes(path, bytes);
    return bytes;
  }();
  return image;
}

void BM_ReadHostileEntry(benchmark::State& state) {
  const auto& image = HostileImage();
  for (auto _ : state) {
    BFRVerUp set;
    if (!set.LoadFromBuffer(kApplication, image)) state.SkipWithError("entry not read");
    benchmark::DoNotOptimize(set.Own());
  }
}
BENCHMARK(BM_ReadHostileEntry)->Unit(benchmark::kMillisecond);

void BM_MergeHostileOverHostile(benchmark::State& state) {
  const auto& image = HostileImage();
  BFRVerUp saved, installed;
  if (!saved.LoadFromBuffer(kApplication, image) || !installed.LoadFromBuffer(kApplication, image)) {
    state.SkipWithError("entry not read");
    return;
  }
  for (auto _ : state) {
    BFRVerUp output;
    output.Merge({frame_kinds::kAll, &saved, &installed, &installed, true});
    benchmark::DoNotOptimize(output.Own()->Serialize());
  }
}
BENCHMARK(BM_MergeHostileOverHostile)->Unit(benchmark::kMillisecond);

}  // namespace
