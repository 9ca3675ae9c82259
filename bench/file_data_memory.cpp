// Peak memory of the file data writer and reader on a stream of any size, for /usr/bin/time:
//   file_data_memory save SECTION MIB THREADS   writes MIB MiB of real data (text and shared
//                                                libraries in turn) as one entry into SECTION
//   file_data_memory read SECTION THREADS        decodes SECTION's entries, keeping nothing
// THREADS 0 means every core. Prints the bytes and the seconds taken.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/archive.h"
#include "core/binary_file.h"
#include "core/block_codec.h"
#include "productlibs/file_data_section.h"
#include "real_data.h"

namespace {

// Alternates between the two kinds every 64 MiB, as a folder of documents and programs would.
class MixedRealData : public ByteSource {
 public:
  explicit MixedRealData(std::uint64_t size) : text_(RealDataKind::Text, size), binary_(RealDataKind::Binary, size), left_(size) {}
  std::size_t Read(void* out, std::size_t n) override {
    const std::uint64_t stretch = 64u << 20;
    const std::uint64_t at = read_;
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>({n, left_, stretch - at % stretch}));
    std::size_t got = ((at / stretch) % 2 ? static_cast<ByteSource&>(binary_) : text_).Read(out, take);
    read_ += got;
    left_ -= got;
    return got;
  }
  std::uint64_t Remaining() const override { return left_; }

 private:
  RealDataSource text_, binary_;
  std::uint64_t left_, read_ = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Usage() {
  std::fprintf(stderr, "usage: file_data_memory save SECTION MIB THREADS | read SECTION THREADS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const auto start = std::chrono::steady_clock::now();
  BinaryFile file;
  BlockCodec codec;
  if (std::strcmp(argv[1], "save") == 0 && argc == 5) {
    const std::uint64_t size = std::strtoull(argv[3], nullptr, 10) << 20;
    if (!file.Open(argv[2], BinaryFile::Mode::Create)) return 1;
    FileSink sink(file);
    ArchiveWriter archive(sink, 65536);
    FileDataSectionWriter writer(archive, FileEntryLayout::WithFolderType, codec, static_cast<unsigned>(std::atoi(argv[4])));
    MixedRealData content(size);
    std::string error;
    if (!writer.WriteEntry("data.bin", 3, 0, size, content, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      writer.Abandon();
      return 1;
    }
    writer.Finish();
    archive.Flush();
    std::printf("saved %llu bytes into %llu in %.2f s\n", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(sink.Written()), Seconds(start));
    return file.Close() ? 0 : 1;
  }
  if (std::strcmp(argv[1], "read") == 0 && argc == 4) {
    if (!file.Open(argv[2], BinaryFile::Mode::Read)) return 1;
    FileSource source(file, static_cast<std::uint64_t>(file.Size()));
    FileDataSectionReader reader(source, FileEntryLayout::WithFolderType, codec, static_cast<unsigned>(std::atoi(argv[3])));
    FileEntryHead head;
    DiscardSink discard;
    std::uint64_t total = 0;
    while (reader.NextEntry(head)) {
      std::uint64_t size = 0;
      if (!reader.ReadContent(discard, &size)) break;
      total += size;
    }
    if (!reader.Error().empty()) {
      std::fprintf(stderr, "%s\n", reader.Error().c_str());
      return 1;
    }
    std::printf("read %llu bytes in %.2f s\n", static_cast<unsigned long long>(total), Seconds(start));
    return 0;
  }
  return Usage();
}
