#include "core/block_codec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kChunk = 65536;

// zlib header of a stream made without compression: CM 8, 32 KiB window, FLEVEL 0, FCHECK.
constexpr std::uint8_t kCmf = 0x78, kFlgStored = 0x01;

std::uint32_t Adler(std::span<const std::uint8_t> data) {
  return libdeflate_adler32(1, data.data(), data.size());
}

std::uint32_t GetBigEndian32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// The stored-form layout StoreUncompressed writes, recognised so that decoding it is a copy.
bool IsSimpleStoredForm(std::span<const std::uint8_t> stored, std::size_t plainLength) {
  if (plainLength > BlockCodec::kMaxStoredBlock || stored.size() != plainLength + BlockCodec::kStoredOverhead) return false;
  const std::uint8_t* p = stored.data();
  std::uint16_t len = static_cast<std::uint16_t>(p[3] | (p[4] << 8));
  std::uint16_t nlen = static_cast<std::uint16_t>(p[5] | (p[6] << 8));
  return p[0] == kCmf && p[1] == kFlgStored && p[2] == 0x01 && len == plainLength &&
         static_cast<std::uint16_t>(~nlen) == len;
}

}  // namespace

// libdeflate makes and reads the blocks; zlib's streaming inflater stays for blocks whose stated
// lengths are too large to buffer (no block this program writes) and to name exactly what is
// wrong with a block libdeflate refuses.
struct BlockCodec::Streams {
  libdeflate_compressor* compressor = nullptr;
  libdeflate_decompressor* decompressor = nullptr;
  z_stream inflater{};
  bool inflaterReady = false;
  std::vector<std::uint8_t> in, out;  // chunk buffers of DecompressStream

  ~Streams() {
    libdeflate_free_compressor(compressor);
    libdeflate_free_decompressor(decompressor);
    if (inflaterReady) inflateEnd(&inflater);
  }
};

BlockCodec::BlockCodec(int level) : streams_(std::make_unique<Streams>()), level_(level) {}
BlockCodec::~BlockCodec() = default;

bool BlockCodec::LooksIncompressible(std::span<const std::uint8_t> plain) {
  // Two cheap signs that deflate cannot win on a small block: the byte values are spread evenly
  // (no gain from Huffman codes once the code table is paid for), and almost no 4-byte sequence
  // repeats (no gain from matches). Both are measured over the whole block; a block that only
  // fails one of them is tried with deflate.
  const std::size_t n = plain.size();
  if (n < 256 || n > kMaxStoredBlock) return false;
  std::uint32_t counts[256] = {};
  for (std::uint8_t b : plain) ++counts[b];
  // Sum of c*(c-1) is n(n-1)/256 on average for uniform bytes; text is many times above it.
  std::uint64_t pairs = 0;
  for (std::uint32_t c : counts) pairs += static_cast<std::uint64_t>(c) * (c ? c - 1 : 0);
  const std::uint64_t uniformPairs = static_cast<std::uint64_t>(n) * (n - 1) / 256;
  if (pairs * 4 > uniformPairs * 5) return false;  // more than 25% above uniform

  // Repeated 4-byte sequences, by a small position-free hash set reset per block.
  constexpr std::size_t kTableBits = 12;
  std::uint32_t seen[(1u << kTableBits) / 32] = {};
  std::size_t repeats = 0;
  for (std::size_t i = 0; i + 4 <= n; ++i) {
    std::uint32_t v;
    std::memcpy(&v, plain.data() + i, 4);
    std::uint32_t h = (v * 2654435761u) >> (32 - kTableBits);
    std::uint32_t bit = 1u << (h & 31);
    if (seen[h >> 5] & bit) ++repeats;
    seen[h >> 5] |= bit;
  }
  // Hash collisions alone give about n*n/2/4096 repeats for random data (~128 for 1 KiB).
  const std::size_t expected = n * n / 2 / (1u << kTableBits);
  return repeats <= expected + expected / 2 + 8;
}

void BlockCodec::StoreUncompressed(std::span<const std::uint8_t> plain, std::vector<std::uint8_t>& out) {
  const std::size_t n = plain.size();
  out.resize(n + kStoredOverhead);
  std::uint8_t* p = out.data();
  p[0] = kCmf;
  p[1] = kFlgStored;
  p[2] = 0x01;  // BFINAL, stored block
  p[3] = static_cast<std::uint8_t>(n);
  p[4] = static_cast<std::uint8_t>(n >> 8);
  p[5] = static_cast<std::uint8_t>(~n);
  p[6] = static_cast<std::uint8_t>(~n >> 8);
  if (n) std::memcpy(p + 7, plain.data(), n);
  std::uint32_t a = Adler(plain);
  p[7 + n] = static_cast<std::uint8_t>(a >> 24);
  p[8 + n] = static_cast<std::uint8_t>(a >> 16);
  p[9 + n] = static_cast<std::uint8_t>(a >> 8);
  p[10 + n] = static_cast<std::uint8_t>(a);
}

void BlockCodec::Compress(std::span<const std::uint8_t> plain, std::vector<std::uint8_t>& out) {
  const bool storable = plain.size() <= kMaxStoredBlock;
  if (storable && LooksIncompressible(plain)) {
    StoreUncompressed(plain, out);
    ++blocksStored_;
    return;
  }
  Streams& s = *streams_;
  if (!s.compressor && !(s.compressor = libdeflate_alloc_compressor(level_))) throw std::bad_alloc();
  // Full room: libdeflate refuses an output buffer with less than a few bytes to spare, which would
  // turn small blocks that deflate just a little into stored ones.
  out.resize(libdeflate_zlib_compress_bound(s.compressor, plain.size()));
  const std::size_t produced = libdeflate_zlib_compress(s.compressor, plain.data(), plain.size(), out.data(), out.size());
  if (produced == 0 || (storable && produced >= plain.size() + kStoredOverhead)) {
    StoreUncompressed(plain, out);
    ++blocksStored_;
    return;
  }
  out.resize(produced);
  ++blocksDeflated_;
}

namespace {

// Adapts a span to the ByteSource / ByteSink of the streaming decoder.
class SpanSink : public ByteSink {
 public:
  explicit SpanSink(std::span<std::uint8_t> to) : to_(to) {}
  void Write(const void* data, std::size_t n) override {
    // The decoder never hands out more than the plain length it was given.
    std::memcpy(to_.data() + used_, data, n);
    used_ += n;
  }

 private:
  std::span<std::uint8_t> to_;
  std::size_t used_ = 0;
};

}  // namespace

BlockCodec::DecodeStatus BlockCodec::Decompress(std::span<const std::uint8_t> stored, std::span<std::uint8_t> plain) {
  if (IsSimpleStoredForm(stored, plain.size())) {
    if (!plain.empty()) std::memcpy(plain.data(), stored.data() + 7, plain.size());
    return Adler(plain) == GetBigEndian32(stored.data() + 7 + plain.size()) ? DecodeStatus::Ok
                                                                             : DecodeStatus::BadChecksum;
  }
  Streams& s = *streams_;
  if (!s.decompressor && !(s.decompressor = libdeflate_alloc_decompressor())) throw std::bad_alloc();
  std::size_t consumed = 0;
  // Without an out-length pointer libdeflate insists on exactly plain.size() bytes.
  if (libdeflate_zlib_decompress_ex(s.decompressor, stored.data(), stored.size(), plain.data(), plain.size(), &consumed,
                                    nullptr) == LIBDEFLATE_SUCCESS &&
      consumed == stored.size())
    return DecodeStatus::Ok;
  // A bad block: zlib's inflater tells what is wrong with it (checksum, length, trailing bytes).
  MemorySource in(stored);
  SpanSink out(plain);
  DecodeStatus status = DecompressStream(in, stored.size(), plain.size(), out);
  return status == DecodeStatus::Ok ? DecodeStatus::Corrupt : status;
}

BlockCodec::DecodeStatus BlockCodec::DecompressStream(ByteSource& in, std::uint64_t storedLength,
                                                      std::uint64_t plainLength, ByteSink& out) {
  Streams& s = *streams_;
  if (s.in.empty()) {
    s.in.resize(kChunk);
    s.out.resize(kChunk);
  }
  std::uint64_t left = storedLength;
  bool truncated = false;
  auto fill = [&]() -> std::size_t {
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
    std::size_t n = in.Read(s.in.data(), take);
    left -= n;
    if (n < take) truncated = true;
    return n;
  };
  DecodeStatus status = DecodeInflating(fill, plainLength, out, left, truncated);
  // A failed block still consumes its stored bytes, so that a reader can go on to the next one.
  while (left && !truncated) fill();
  return truncated ? DecodeStatus::Truncated : status;
}

template <typename Fill>
BlockCodec::DecodeStatus BlockCodec::DecodeInflating(Fill& fill, std::uint64_t plainLength,
                                                     ByteSink& out, const std::uint64_t& left, const bool& truncated) {
  Streams& s = *streams_;
  std::size_t got = fill();
  if (truncated) return DecodeStatus::Truncated;
  // Small blocks (all those this program writes) arrive whole in one chunk; the stored form
  // then decodes by a copy.
  if (left == 0 && plainLength <= kMaxStoredBlock &&
      IsSimpleStoredForm({s.in.data(), got}, static_cast<std::size_t>(plainLength))) {
    std::span<const std::uint8_t> data(s.in.data() + 7, got - kStoredOverhead);
    if (Adler(data) != GetBigEndian32(s.in.data() + 7 + data.size())) return DecodeStatus::BadChecksum;
    if (!data.empty()) out.Write(data.data(), data.size());
    return DecodeStatus::Ok;
  }

  if (!s.inflaterReady) {
    if (inflateInit(&s.inflater) != Z_OK) throw std::bad_alloc();
    s.inflaterReady = true;
  } else {
    inflateReset(&s.inflater);
  }
  z_stream& z = s.inflater;
  z.next_in = s.in.data();
  z.avail_in = static_cast<uInt>(got);
  std::uint64_t produced = 0;
  for (;;) {
    z.next_out = s.out.data();
    z.avail_out = static_cast<uInt>(kChunk);
    int rc = inflate(&z, Z_NO_FLUSH);
    std::size_t chunk = kChunk - z.avail_out;
    if (chunk) {
      if (produced + chunk > plainLength) return DecodeStatus::WrongLength;
      out.Write(s.out.data(), chunk);
      produced += chunk;
    }
    if (rc == Z_STREAM_END) {
      // Bytes after the end of the stream belong to no block: the stored length is wrong.
      if (z.avail_in != 0 || left != 0) return DecodeStatus::Corrupt;
      return produced == plainLength ? DecodeStatus::Ok : DecodeStatus::WrongLength;
    }
    if (rc == Z_DATA_ERROR) {
      return z.msg && std::strcmp(z.msg, "incorrect data check") == 0 ? DecodeStatus::BadChecksum
                                                                      : DecodeStatus::Corrupt;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) return DecodeStatus::Corrupt;
    if (z.avail_in == 0) {
      if (left == 0) return DecodeStatus::Truncated;
      std::size_t n = fill();
      if (n == 0) return DecodeStatus::Truncated;
      z.next_in = s.in.data();
      z.avail_in = static_cast<uInt>(n);
    }
  }
}

const char* BlockCodec::Describe(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::Ok: return "ok";
    case DecodeStatus::Corrupt: return "not a valid zlib stream";
    case DecodeStatus::BadChecksum: return "Adler-32 checksum mismatch";
    case DecodeStatus::WrongLength: return "does not inflate to its plain length";
    case DecodeStatus::Truncated: return "stored bytes end before the stream does";
  }
  return "unknown";
}
