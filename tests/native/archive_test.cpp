#include "core/archive.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Encode(const std::function<void(ArchiveWriter&)>& write, std::size_t buffer = 4096) {
  std::vector<std::uint8_t> out;
  VectorSink sink(out);
  ArchiveWriter w(sink, buffer);
  write(w);
  w.Flush();
  return out;
}

TEST(Archive, StringLengthForms) {
  struct Case {
    std::size_t length;
    std::vector<std::uint8_t> prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    std::string s(c.length, 'x');
    auto bytes = Encode([&](ArchiveWriter& w) { w.WriteString(s); }, 7);
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
    MemorySource src(bytes);
    ArchiveReader r(src);
    EXPECT_EQ(r.ReadString(), s);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(Archive, ByteArrayCountForms) {
  for (std::size_t n : {std::size_t{0}, std::size_t{3}, std::size_t{0xFFFE}, std::size_t{0xFFFF}, std::size_t{70000}}) {
    std::vector<std::uint8_t> data(n, 0xAB);
    auto bytes = Encode([&](ArchiveWriter& w) { w.WriteByteArray(data); });
    EXPECT_EQ(bytes.size(), n + (n < 0xFFFF ? 2 : 6)) << n;
    MemorySource src(bytes);
    ArchiveReader r(src);
    EXPECT_EQ(r.ReadByteArray(), data);
  }
}

TEST(Archive, NumbersAreLittleEndianAndTimesSigned) {
  auto bytes = Encode([](ArchiveWriter& w) {
    w.WriteU32(0x01020304);
    w.WriteU16(0x0506);
    w.WriteTime(-2);
  });
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{4, 3, 2, 1, 6, 5, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  MemorySource src(bytes);
  ArchiveReader r(src);
  EXPECT_EQ(r.ReadU32(), 0x01020304u);
  EXPECT_EQ(r.ReadU16(), 0x0506);
  EXPECT_EQ(r.ReadTime(), -2);
}

TEST(Archive, TruncatedValuesRaiseEndOfData) {
  // A stored length larger than what remains must fail before anything is allocated for it.
  std::vector<std::vector<std::uint8_t>> inputs = {
      {},
      {0x05, 'a', 'b'},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0xFF},
  };
  for (const auto& in : inputs) {
    MemorySource src(in);
    ArchiveReader r(src);
    EXPECT_THROW(r.ReadString(), ArchiveEndOfData);
  }
  std::vector<std::uint8_t> arr = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80};
  MemorySource src(arr);
  ArchiveReader r(src);
  EXPECT_THROW(r.ReadByteArray(), ArchiveEndOfData);
}

}  // namespace
