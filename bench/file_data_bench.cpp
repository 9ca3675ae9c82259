// The file data writer and reader against bare zlib working block by block (1 KiB blocks, one
// stream reset per block, the same compression level) on 64 MiB of text-like, incompressible and
// mixed data. Compare the bytes/second of each pair (CPU time: the figures hold on a busy machine).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <map>

#include "core/archive.h"
#include "core/block_codec.h"
#include "fixtures/environment_fixture.h"
#include "productlibs/file_data_section.h"

namespace {

constexpr std::size_t kDataSize = 64u << 20;
constexpr std::size_t kBlock = 1024;

enum DataKind { kText, kIncompressible, kMixed };

const std::vector<std::uint8_t>& Data(int kind) {
  static std::map<int, std::vector<std::uint8_t>> cache;
  auto& d = cache[kind];
  if (d.empty()) {
    if (kind == kText) d = TextLikeBytes(kDataSize);
    if (kind == kIncompressible) d = RandomBytes(kDataSize);
    if (kind == kMixed) {
      // Files as a user has them: stretches of text and of packed data, 64 KiB each.
      auto text = TextLikeBytes(kDataSize), random = RandomBytes(kDataSize);
      d.resize(kDataSize);
      for (std::size_t at = 0; at < kDataSize; at += 65536)
        std::memcpy(d.data() + at, ((at / 65536) % 2 ? random : text).data() + at, 65536);
    }
  }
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
    archive.Flush();
  }
  return out;
}

void Label(benchmark::State& state, int kind) {
  static const char* const kNames[] = {"text", "incompressible", "mixed"};
  state.SetLabel(kNames[kind]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kDataSize));
}

void BM_FileDataWriter(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto& data = Data(kind);
  BlockCodec codec;
  std::uint64_t written = 0;
  for (auto _ : state) {
    CountingSink sink;
    ArchiveWriter archive(sink);
    FileDataSectionWriter writer(archive, FileEntryLayout::WithFolderType, codec);
    MemorySource content(data);
    std::string error;
    writer.WriteEntry("data.bin", 3, 0, data.size(), content, error);
    archive.Flush();
    written = sink.count;
  }
  state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(kDataSize);
  Label(state, kind);
}

void BM_BareDeflatePerBlock(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto& data = Data(kind);
  z_stream z{};
  deflateInit(&z, 6);
  std::vector<std::uint8_t> out(deflateBound(&z, kBlock));
  std::uint64_t written = 0;
  for (auto _ : state) {
    written = 0;
    for (std::size_t at = 0; at < data.size(); at += kBlock) {
      deflateReset(&z);
      z.next_in = const_cast<Bytef*>(data.data() + at);
      z.avail_in = kBlock;
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, Z_FINISH);
      written += out.size() - z.avail_out;
      benchmark::DoNotOptimize(out.data());
    }
  }
  deflateEnd(&z);
  state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(kDataSize);
  Label(state, kind);
}

void BM_FileDataReader(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto section = EncodedSection(kind);
  BlockCodec codec;
  for (auto _ : state) {
    MemorySource in(section);
    FileDataSectionReader reader(in, FileEntryLayout::WithFolderType, codec);
    FileEntryHead head;
    CountingSink sink;
    reader.NextEntry(head);
    if (!reader.ReadContent(sink) || sink.count != kDataSize) state.SkipWithError("decode failed");
  }
  Label(state, kind);
}

void BM_BareInflatePerBlock(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto& data = Data(kind);
  // The blocks as bare per-block deflate made them.
  std::vector<std::vector<std::uint8_t>> blocks;
  {
    z_stream z{};
    deflateInit(&z, 6);
    std::vector<std::uint8_t> out(deflateBound(&z, kBlock));
    for (std::size_t at = 0; at < data.size(); at += kBlock) {
      deflateReset(&z);
      z.next_in = const_cast<Bytef*>(data.data() + at);
      z.avail_in = kBlock;
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, Z_FINISH);
      blocks.emplace_back(out.data(), out.data() + (out.size() - z.avail_out));
    }
    deflateEnd(&z);
  }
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
  Label(state, kind);
}

BENCHMARK(BM_FileDataWriter)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDeflatePerBlock)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileDataReader)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInflatePerBlock)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
