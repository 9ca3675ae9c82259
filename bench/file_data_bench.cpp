// The file data writer and reader against bare zlib working block by block (1 KiB blocks, one
// stream reset per block) on 64 MiB of data a user has: text (system headers and documentation)
// and program files (shared libraries). The writer and reader run on one thread and on every
// core (the argument after the kind: threads, 0 = every core); the figures are wall-clock time,
// since the work spreads over threads. Compare bytes/second: writer against bare deflate at
// level 1, reader against bare inflate.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>

#include "core/archive.h"
#include "core/block_codec.h"
#include "productlibs/file_data_section.h"
#include "real_data.h"

namespace {

constexpr std::size_t kDataSize = 64u << 20;
constexpr std::size_t kBlock = 1024;

const std::vector<std::uint8_t>& Data(int kind) {
  static std::map<int, std::vector<std::uint8_t>> cache;
  auto& d = cache[kind];
  if (d.empty()) d = RealData(kind == 0 ? RealDataKind::Text : RealDataKind::Binary, kDataSize);
  return d;
}

class CountingSink : public ByteSink {
 public:
  void Write(const void*, std::size_t n) override { count += n; }
  std::uint64_t count = 0;
};

std::vector<std::uint8_t> EncodedSection(int kind) {
  static std::map<int, std::vector<std::uint8_t>> cache;
  auto& out = cache[kind];
  if (out.empty()) {
    VectorSink sink(out);
    ArchiveWriter archive(sink);
    BlockCodec codec;
    FileDataSectionWriter writer(archive, FileEntryLayout::WithFolderType, codec);
    MemorySource content(Data(kind));
    std::string error;
    writer.WriteEntry("data.bin", 3, 0, Data(kind).size(), content, error);
    writer.Finish();
    archive.Flush();
  }
  return out;
}

void Label(benchmark::State& state, int kind, const std::vector<std::uint8_t>& data) {
  std::string label = kind == 0 ? "text" : "binaries";
  if (state.range(1) >= 0) label += state.range(1) == 0 ? ", every core" : ", " + std::to_string(state.range(1)) + " thread(s)";
  state.SetLabel(label);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}

void BM_FileDataWriter(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto& data = Data(kind);
  BlockCodec codec;
  std::uint64_t written = 0;
  for (auto _ : state) {
    CountingSink sink;
    ArchiveWriter archive(sink);
    FileDataSectionWriter writer(archive, FileEntryLayout::WithFolderType, codec, static_cast<unsigned>(state.range(1)));
    MemorySource content(data);
    std::string error;
    writer.WriteEntry("data.bin", 3, 0, data.size(), content, error);
    writer.Finish();
    archive.Flush();
    written = sink.count;
  }
  state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(data.size());
  Label(state, kind, data);
}

// zlib at `level`, one stream per block, on one thread.
std::vector<std::vector<std::uint8_t>> DeflatePerBlock(const std::vector<std::uint8_t>& data, int level,
                                                       std::uint64_t& written, bool keep) {
  std::vector<std::vector<std::uint8_t>> blocks;
  z_stream z{};
  deflateInit(&z, level);
  std::vector<std::uint8_t> out(deflateBound(&z, kBlock));
  written = 0;
  for (std::size_t at = 0; at < data.size(); at += kBlock) {
    deflateReset(&z);
    z.next_in = const_cast<Bytef*>(data.data() + at);
    z.avail_in = static_cast<uInt>(std::min(kBlock, data.size() - at));
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    written += out.size() - z.avail_out;
    if (keep) blocks.emplace_back(out.data(), out.data() + (out.size() - z.avail_out));
    benchmark::DoNotOptimize(out.data());
  }
  deflateEnd(&z);
  return blocks;
}

void BM_BareZlibDeflatePerBlock(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  const auto& data = Data(kind);
  std::uint64_t written = 0;
  for (auto _ : state) DeflatePerBlock(data, level, written, false);
  state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(data.size());
  state.counters["level"] = level;
  state.SetLabel(kind == 0 ? "text" : "binaries");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}

void BM_FileDataReader(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto section = EncodedSection(kind);
  BlockCodec codec;
  for (auto _ : state) {
    MemorySource in(section);
    FileDataSectionReader reader(in, FileEntryLayout::WithFolderType, codec, static_cast<unsigned>(state.range(1)));
    FileEntryHead head;
    CountingSink sink;
    reader.NextEntry(head);
    if (!reader.ReadContent(sink) || sink.count != Data(kind).size()) state.SkipWithError("decode failed");
  }
  Label(state, kind, Data(kind));
}

// Bare inflate of the blocks zlib level 6 made (the compressor of files saved so far).
void BM_BareZlibInflatePerBlock(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto& data = Data(kind);
  std::uint64_t written = 0;
  const auto blocks = DeflatePerBlock(data, 6, written, true);
  z_stream z{};
  inflateInit(&z);
  std::vector<std::uint8_t> plain(kBlock);
  for (auto _ : state) {
    for (const auto& b : blocks) {
      inflateReset(&z);
      z.next_in = const_cast<Bytef*>(b.data());
      z.avail_in = static_cast<uInt>(b.size());
      z.next_out = plain.data();
      z.avail_out = kBlock;
      if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(plain.data());
    }
  }
  inflateEnd(&z);
  state.SetLabel(kind == 0 ? "text" : "binaries");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}

// Kinds (0 text, 1 binaries) by threads (1, and 0 = every core).
void KindsByThreads(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int threads : {1, 0}) b->Args({kind, threads});
}

BENCHMARK(BM_FileDataWriter)->Apply(KindsByThreads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareZlibDeflatePerBlock)->ArgsProduct({{0, 1}, {1, 6}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileDataReader)->Apply(KindsByThreads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareZlibInflatePerBlock)->Args({0, -1})->Args({1, -1})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
