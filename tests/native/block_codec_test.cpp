#include "core/block_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "fixtures/environment_fixture.h"

namespace {

using Status = BlockCodec::DecodeStatus;

std::vector<std::uint8_t> Zeros(std::size_t n) { return std::vector<std::uint8_t>(n, 0); }

// Decoding with plain zlib proves the stored bytes are ordinary RFC 1950 streams.
std::vector<std::uint8_t> InflateWithZlib(const std::vector<std::uint8_t>& stored, std::size_t plainLength) {
  std::vector<std::uint8_t> out(plainLength + 1);
  uLongf outLength = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &outLength, stored.data(), static_cast<uLong>(stored.size())), Z_OK);
  out.resize(outLength);
  return out;
}

struct RoundTripCase {
  const char* name;
  std::vector<std::uint8_t> plain;
  bool expectStored;  // kept in the stored form
  bool expectShrink;  // deflate must at least halve it
};

TEST(BlockCodec, RoundTripsEveryKindOfBlockAsAStandardZlibStream) {
  const RoundTripCase cases[] = {
      {"empty", {}, false, false},
      {"one byte", {0x41}, false, false},
      {"text 1023", TextLikeBytes(1023), false, true},
      {"text 1024", TextLikeBytes(1024), false, true},
      {"zeros 1024", Zeros(1024), false, true},
      {"random 1024", RandomBytes(1024), true, false},
      {"random 1025", RandomBytes(1025), true, false},
      {"random 65535", RandomBytes(65535), true, false},
      {"text 100000", TextLikeBytes(100000), false, true},
      {"random 100000 (too long for one stored block)", RandomBytes(100000), false, false},
  };
  BlockCodec codec;
  std::vector<std::uint8_t> stored;
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    codec.Compress(c.plain, stored);
    EXPECT_EQ(InflateWithZlib(stored, c.plain.size()), c.plain);
    std::vector<std::uint8_t> back(c.plain.size());
    ASSERT_EQ(codec.Decompress(stored, back), Status::Ok);
    EXPECT_EQ(back, c.plain);
    if (c.expectStored) {
      EXPECT_EQ(stored.size(), c.plain.size() + BlockCodec::kStoredOverhead);
    }
    if (c.expectShrink) {
      EXPECT_LT(stored.size(), c.plain.size() / 2);
    }
  }
}

TEST(BlockCodec, BlocksZlibMadeReadBackLikeItsOwn) {
  // Files saved before the compressor changed hold zlib's streams; they decode the same way.
  BlockCodec codec;
  for (const std::vector<std::uint8_t>& plain : {TextLikeBytes(1024, 5), TextLikeBytes(1000, 6), Zeros(1024)}) {
    for (int level : {1, 6, 9}) {
      SCOPED_TRACE("zlib level " + std::to_string(level));
      std::vector<std::uint8_t> stored(compressBound(static_cast<uLong>(plain.size())));
      uLongf storedLength = static_cast<uLongf>(stored.size());
      ASSERT_EQ(compress2(stored.data(), &storedLength, plain.data(), static_cast<uLong>(plain.size()), level), Z_OK);
      stored.resize(storedLength);
      std::vector<std::uint8_t> back(plain.size());
      ASSERT_EQ(codec.Decompress(stored, back), Status::Ok);
      EXPECT_EQ(back, plain);
      // A stream zlib made whose checksum is damaged is still named for what it is.
      stored.back() ^= 1;
      EXPECT_EQ(codec.Decompress(stored, back), Status::BadChecksum);
    }
  }
}

TEST(BlockCodec, IncompressibleBlocksSkipDeflateButRepetitiveOnesDoNot) {
  EXPECT_TRUE(BlockCodec::LooksIncompressible(RandomBytes(1024)));
  EXPECT_FALSE(BlockCodec::LooksIncompressible(TextLikeBytes(1024)));
  // Evenly spread byte values that repeat as a whole: deflate wins by matches.
  std::vector<std::uint8_t> repeated = RandomBytes(256);
  for (int i = 0; i < 3; ++i) repeated.insert(repeated.end(), repeated.begin(), repeated.begin() + 256);
  EXPECT_FALSE(BlockCodec::LooksIncompressible(repeated));
  BlockCodec codec;
  std::vector<std::uint8_t> stored;
  codec.Compress(repeated, stored);
  EXPECT_LT(stored.size(), 400u);
  EXPECT_EQ(codec.BlocksDeflated(), 1u);
}

TEST(BlockCodec, DamagedBlocksAreRecognised) {
  BlockCodec codec;
  std::vector<std::uint8_t> deflated, stored;
  const auto text = TextLikeBytes(1024), random = RandomBytes(1024);
  codec.Compress(text, deflated);
  codec.Compress(random, stored);
  ASSERT_EQ(stored.size(), 1024 + BlockCodec::kStoredOverhead);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t plainLength;
    Status expected;
  };
  auto flip = [](std::vector<std::uint8_t> v, std::size_t at) {
    v[at] ^= 0x01;
    return v;
  };
  auto cut = [](std::vector<std::uint8_t> v, std::size_t n) {
    v.resize(v.size() - n);
    return v;
  };
  auto extended = [](std::vector<std::uint8_t> v) {
    v.push_back(0);
    return v;
  };
  const Case cases[] = {
      {"deflated, checksum byte changed", flip(deflated, deflated.size() - 1), 1024, Status::BadChecksum},
      {"stored, data byte changed", flip(stored, 500), 1024, Status::BadChecksum},
      {"stored, checksum byte changed", flip(stored, stored.size() - 2), 1024, Status::BadChecksum},
      {"deflated, cut short", cut(deflated, 5), 1024, Status::Truncated},
      {"stored, cut short", cut(stored, 5), 1024, Status::Truncated},
      {"deflated, byte after its end", extended(deflated), 1024, Status::Corrupt},
      {"bad header", flip(deflated, 0), 1024, Status::Corrupt},
      {"deflated, plain length too small", deflated, 1000, Status::WrongLength},
      {"deflated, plain length too large", deflated, 1025, Status::WrongLength},
      {"stored, plain length too large", stored, 1025, Status::WrongLength},
      {"not a stream at all", std::vector<std::uint8_t>(16, 0xEE), 1024, Status::Corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> plain(c.plainLength);
    EXPECT_EQ(codec.Decompress(c.bytes, plain), c.expected);
  }
}

TEST(BlockCodec, StreamDecodingConsumesExactlyTheStoredBytesEvenWhenABlockIsBad) {
  BlockCodec codec;
  std::vector<std::uint8_t> first, second;
  codec.Compress(TextLikeBytes(1024, 1), first);
  codec.Compress(TextLikeBytes(1024, 2), second);
  first[first.size() - 1] ^= 0xFF;  // bad checksum
  std::vector<std::uint8_t> both = first;
  both.insert(both.end(), second.begin(), second.end());
  MemorySource in(both);
  std::vector<std::uint8_t> out;
  VectorSink sink(out);
  EXPECT_EQ(codec.DecompressStream(in, first.size(), 1024, sink), Status::BadChecksum);
  EXPECT_EQ(in.Position(), first.size());
  out.clear();
  EXPECT_EQ(codec.DecompressStream(in, second.size(), 1024, sink), Status::Ok);
  EXPECT_EQ(out, TextLikeBytes(1024, 2));
  // A stored length larger than what the source holds.
  MemorySource shortIn(second);
  EXPECT_EQ(codec.DecompressStream(shortIn, second.size() + 10, 1024, sink), Status::Truncated);
}

TEST(BlockCodec, AHugeDeclaredPlainLengthNeedsNoMemoryForIt) {
  // A small stream that claims 4 GiB of plain bytes is decoded in bounded pieces and refused.
  BlockCodec codec;
  std::vector<std::uint8_t> stored;
  codec.Compress(Zeros(200000), stored);
  MemorySource in(stored);
  std::vector<std::uint8_t> out;
  VectorSink sink(out);
  EXPECT_EQ(codec.DecompressStream(in, stored.size(), 0xFFFFFFFFu, sink), Status::WrongLength);
  EXPECT_EQ(out.size(), 200000u);
}

}  // namespace
