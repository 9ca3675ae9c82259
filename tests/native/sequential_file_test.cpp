#include "productlibs/sequential_file.h"

#include <gtest/gtest.h>

#include "fixtures/environment_fixture.h"

namespace {

// One block through the calls the save makes; returns the stored bytes.
std::vector<std::uint8_t> SaveBlock(B_CMFIL& mem, BlockCodec* codec, const std::vector<std::uint8_t>& plain) {
  mem.Init(nullptr, 0);
  B_CFSEQ seq;
  B_CMFIL::Handle h = mem.BorrowHandle();
  EXPECT_TRUE(seq.Create(2, h, 0x10000, codec));
  EXPECT_TRUE(seq.StartWriteCompress());
  EXPECT_TRUE(seq.Write(plain.data(), plain.size()));
  std::uint32_t count = 0;
  EXPECT_TRUE(seq.EndWriteCompress(&count));
  std::uint32_t storedLength = count + seq.GetDataSize();
  EXPECT_EQ(storedLength, mem.GetLength());
  std::vector<std::uint8_t> stored(mem.Data(), mem.Data() + storedLength);
  mem.ReturnHandle(h);
  seq.Destroy();
  return stored;
}

// One block through the calls the set makes; the Read result.
int RestoreBlock(const std::vector<std::uint8_t>& stored, std::size_t plainLength, std::vector<std::uint8_t>& out) {
  B_CMFIL mem(1024, 1024);
  EXPECT_TRUE(mem.Init(stored.data(), stored.size()));
  EXPECT_TRUE(mem.Seek(0, 0));
  B_CFSEQ seq;
  B_CMFIL::Handle h = mem.BorrowHandle();
  EXPECT_TRUE(seq.Create(2, h, 0x10000));
  EXPECT_TRUE(seq.StartReadCompress(static_cast<std::uint32_t>(stored.size())));
  out.assign(plainLength, 0);
  std::uint32_t got = 0;
  int rc = seq.Read(out.data(), out.size(), &got);
  if (rc != -1) {
    EXPECT_EQ(got, plainLength);
  }
  EXPECT_TRUE(seq.EndReadCompress());
  mem.ReturnHandle(h);
  return rc;
}

TEST(SequentialFile, BlocksSavedThroughOneMemoryFileAndCodecRestore) {
  B_CMFIL mem(1024, 1024);
  BlockCodec codec;
  const std::vector<std::uint8_t> blocks[] = {TextLikeBytes(1024), RandomBytes(1024), TextLikeBytes(17, 3), {}};
  for (const auto& plain : blocks) {
    std::vector<std::uint8_t> stored = SaveBlock(mem, &codec, plain), back;
    EXPECT_EQ(RestoreBlock(stored, plain.size(), back), 1);
    EXPECT_EQ(back, plain);
  }
  // The shared codec made every block: libdeflate keeps blocks of a few dozen bytes in the stored
  // form, so only the text block of 1 KiB is deflated.
  EXPECT_EQ(codec.BlocksDeflated(), 1u);
  EXPECT_EQ(codec.BlocksStored(), 3u);
}

TEST(SequentialFile, ReadFailsOnDamageOrAWrongPlainLength) {
  B_CMFIL mem;
  std::vector<std::uint8_t> stored = SaveBlock(mem, nullptr, TextLikeBytes(1024)), back;
  EXPECT_EQ(RestoreBlock(stored, 1000, back), -1);
  stored[stored.size() - 1] ^= 0x55;
  EXPECT_EQ(RestoreBlock(stored, 1024, back), -1);
}

TEST(SequentialFile, MisuseIsRefused) {
  B_CMFIL mem;
  B_CMFIL::Handle h = mem.BorrowHandle();
  EXPECT_EQ(mem.BorrowHandle(), nullptr) << "lent to one sequential file at a time";
  B_CFSEQ seq;
  EXPECT_FALSE(seq.Create(1, h, 0x10000));
  EXPECT_FALSE(seq.StartWriteCompress()) << "not created";
  ASSERT_TRUE(seq.Create(2, h, 0x10000));
  EXPECT_FALSE(seq.StartReadCompress(1)) << "more stored bytes than the memory file holds";
  EXPECT_FALSE(mem.Seek(1, 0));
  mem.ReturnHandle(h);
  EXPECT_NE(mem.BorrowHandle(), nullptr);
}

}  // namespace
