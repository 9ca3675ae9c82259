// Loading a conversion table of 10,000, 80,000 and about 220,000 lines (the last one close to the
// 8 MiB a table may have), and moving the registry data of an older file through it. The lines
// are what a maker's table holds: value and key mappings between the two lines' item paths, with
// Japanese names, some dropped, and attribute codes.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/text.h"
#include "productlibs/conversion_table.h"

namespace {

const char* const kGroups[] = {"Std", "TEXT", "General", "Equip"};
const char* const kNewGroups[] = {"System", "TEXT", "General", "Equip"};

// A table of `lines` lines: four value mappings in five, one key mapping in ten, the rest
// attribute codes.
std::string TableText(int lines) {
  std::string out = text::Format("%s\t%u\r\n", ConversionTable::kMagic, ConversionTable::kFormatVersion);
  for (int i = 1; i < lines; ++i) {
    const char* group = kGroups[i % 4];
    const char* newGroup = kNewGroups[i % 4];
    if (i % 10 == 0) {
      out += text::Format("key\t\\%s\\図%06d\t\\%s\\図\\%06d\r\n", group, i, newGroup, i);
    } else if (i % 5 == 0) {
      out += text::Format("attr\t%d\t%d\r\n", i, 100000 + i);
    } else if (i % 17 == 0) {
      out += text::Format("value\t\\%s\\線%06d\t\r\n", group, i);
    } else {
      out += text::Format("value\t\\%s\\線%06d\t\\%s\\線%06d\r\n", group, i, newGroup, i);
    }
  }
  return out;
}

const std::string& Table(int lines) {
  static std::map<int, std::string> tables;
  std::string& table = tables[lines];
  if (table.empty()) table = TableText(lines);
  return table;
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

void LoadTable(benchmark::State& state) {
  const std::string& table = Table(static_cast<int>(state.range(0)));
  if (table.size() > ConversionTable::kMaxFileBytes) state.SkipWithError("the table is larger than a table may be");
  for (auto _ : state) {
    ConversionTable t;
    std::string error;
    if (!ParseConversionTable(Bytes(table), t, error)) state.SkipWithError(error.c_str());
    ConversionLookup lookup(t);
    benchmark::DoNotOptimize(lookup.Attribute(5));
  }
  state.counters["lines"] = static_cast<double>(state.range(0));
  state.counters["MiB"] = static_cast<double>(table.size()) / (1 << 20);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
}
BENCHMARK(LoadTable)->Arg(10000)->Arg(80000)->Arg(220000)->Unit(benchmark::kMillisecond);

// A table saved as UTF-8 with a byte-order mark, close to 8 MiB: it is turned into CP932 first.
void LoadUtf8Table(benchmark::State& state) {
  const std::string utf8 = "\xEF\xBB\xBF" + text::Cp932ToUtf8(Table(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    ConversionTable t;
    std::string error;
    if (!ParseConversionTable(Bytes(utf8), t, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(t.values.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf8.size()));
}
BENCHMARK(LoadUtf8Table)->Arg(200000)->Unit(benchmark::kMillisecond);

// An older file's registry data of 20,000 values, a part of them under mapped keys and values,
// moved through the loaded table.
void ConvertRegistry(benchmark::State& state) {
  ConversionTable t;
  std::string error;
  if (!ParseConversionTable(Bytes(Table(static_cast<int>(state.range(0)))), t, error)) state.SkipWithError(error.c_str());
  std::vector<RegistryKeyRecord> records;
  for (int i = 1; i <= 20000; ++i) {
    const char* group = kGroups[i % 4];
    if (i % 3) {
      records.push_back({text::Format("\\%s", group), {{text::Format("線%06d", i), 1, {'x', 0}}}});
    } else {
      records.push_back({text::Format("\\%s\\図%06d\\詳細", group, i), {{"名", 1, {'x', 0}}, {"Other", 4, {1, 0, 0, 0}}}});
    }
  }
  for (auto _ : state) {
    ConversionLookup lookup(t);
    benchmark::DoNotOptimize(ConvertRegistryRecords(lookup, records).size());
  }
}
BENCHMARK(ConvertRegistry)->Arg(10000)->Arg(80000)->Arg(220000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
