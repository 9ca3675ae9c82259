#include "frame/frame_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/byte_io.h"
#include "core/file_bytes.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/temp_dir.h"
#include "productlibs/std_head.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct SlotInfo {
  std::uint32_t offset, size;
};
SlotInfo SlotOf(const Bytes& image, int application) {
  const std::uint8_t* p = image.data() + 64 + 8 * (application - 1);
  return {bytes::GetU32(p), bytes::GetU32(p + 4)};
}

Bytes Entry(int application) {
  BFR_CSysFrameManager frame;
  FillSampleFrameData(frame, application, true);
  return frame.Serialize();
}

}  // namespace

TEST(FrameFile, ReadsEntriesFromFileAndImage) {
  TempDir dir;
  std::string path = dir.File("sample.FRM");
  ASSERT_TRUE(WriteSampleFrameFile(path));
  Bytes image = MakeSampleFrameFileImage();
  for (int application : kSampleApplications) {
    FrameEntryData fromFile, fromImage;
    ASSERT_TRUE(ReadFrameEntryFromFile(path, application, fromFile)) << application;
    ASSERT_TRUE(ReadFrameEntryFromImage(image, application, fromImage)) << application;
    EXPECT_EQ(fromFile.bytes, Entry(application));
    EXPECT_EQ(fromImage.bytes, fromFile.bytes);
    EXPECT_EQ(fromFile.version, BCM_CVersion(6, 0, 1, 17));
  }
  FrameEntryData none;
  EXPECT_FALSE(ReadFrameEntryFromFile(path, 2, none));   // empty slot
  EXPECT_FALSE(ReadFrameEntryFromFile(dir.File("missing.FRM"), 1, none));
  // In memory, an empty slot is no entry; anything else that gives none is damage.
  Bytes cut(image.begin(), image.end() - 1);  // the last entry is not all there
  Bytes foreign = image;
  foreign[8] = 17;  // the head of another kind of file
  const struct {
    std::span<const std::uint8_t> image;
    int application;
    FrameEntryRead read;
  } cases[] = {{image, 2, FrameEntryRead::Absent},
               {std::span(image).first(191), 1, FrameEntryRead::Damaged},
               {cut, 16, FrameEntryRead::Damaged},
               {cut, 1, FrameEntryRead::Read},
               {foreign, 1, FrameEntryRead::Damaged}};
  for (const auto& c : cases) {
    EXPECT_EQ(FindFrameEntryInImage(c.image, c.application, none), c.read) << c.application << " of " << c.image.size();
    EXPECT_EQ(ReadFrameEntryFromImage(c.image, c.application, none), c.read == FrameEntryRead::Read);
  }
}

TEST(FrameFile, OldProductCodeOnlyFromAnImage) {
  Bytes image = MakeSampleFrameFileImage();
  std::memset(image.data(), 0, 8);
  std::memcpy(image.data(), "PLXSTD", 6);
  bytes::PutU32(image.data() + 12, 0);  // the old head records no head size either
  FrameEntryData entry;
  EXPECT_TRUE(ReadFrameEntryFromImage(image, 3, entry));
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("old.FRM"), image));
  EXPECT_FALSE(ReadFrameEntryFromFile(dir.File("old.FRM"), 3, entry));
  image[8] = 17;
  EXPECT_FALSE(ReadFrameEntryFromImage(image, 3, entry));
}

TEST(FrameFile, WriteKeepsOtherEntriesAndPacksThem) {
  TempDir dir;
  std::string path = dir.File("user.FRM");
  ASSERT_TRUE(WriteSampleFrameFile(path));
  Bytes replacement = Entry(1);
  replacement.resize(replacement.size() + 5, 0xAB);
  BCM_CVersion version(7, 1);
  ASSERT_TRUE(WriteFrameEntry(path, 3, replacement, version));

  Bytes image;
  ASSERT_TRUE(ReadFileBytes(path, image));
  BFL_StdHead head;
  std::memcpy(head.bytes.data(), image.data(), 64);
  EXPECT_TRUE(bfileCheckHead(head, kFileKindFrame));
  EXPECT_EQ(head.Version(), version);
  EXPECT_EQ(SlotOf(image, 1).offset, 0u);
  EXPECT_EQ(SlotOf(image, 3).offset, SlotOf(image, 1).size);
  EXPECT_EQ(SlotOf(image, 3).size, replacement.size());
  EXPECT_EQ(SlotOf(image, 16).offset, SlotOf(image, 1).size + replacement.size());
  EXPECT_EQ(image.size(), 192 + SlotOf(image, 16).offset + SlotOf(image, 16).size);
  FrameEntryData read;
  ASSERT_TRUE(ReadFrameEntryFromFile(path, 3, read));
  EXPECT_EQ(read.bytes, replacement);
  ASSERT_TRUE(ReadFrameEntryFromFile(path, 16, read));
  EXPECT_EQ(read.bytes, Entry(16));
}

TEST(FrameFile, FirstAndLastSlots) {
  for (int application : {1, 16}) {
    TempDir dir;
    std::string path = dir.File("new.FRM");  // missing: created
    Bytes entry = Entry(application);
    ASSERT_TRUE(WriteFrameEntry(path, application, entry, BCM_CVersion(6, 0)));
    Bytes image;
    ASSERT_TRUE(ReadFileBytes(path, image));
    EXPECT_EQ(image.size(), 192 + entry.size());
    for (int slot = 1; slot <= 16; ++slot)
      EXPECT_EQ(SlotOf(image, slot).size, slot == application ? entry.size() : 0u) << slot;
  }
}

TEST(FrameFile, ShortFileIsTakenAsEmpty) {
  TempDir dir;
  std::string path = dir.File("short.FRM");
  Bytes junk(191, 0x11);
  ASSERT_TRUE(WriteFileBytes(path, junk));
  Bytes entry = Entry(3);
  ASSERT_TRUE(WriteFrameEntry(path, 3, entry, BCM_CVersion(6, 0)));
  Bytes image;
  ASSERT_TRUE(ReadFileBytes(path, image));
  EXPECT_EQ(image.size(), 192 + entry.size());
  EXPECT_EQ(SlotOf(image, 3).offset, 0u);
  EXPECT_EQ(SlotOf(image, 1).size, 0u);
}

TEST(FrameFile, OldEntriesNotAllThereLeaveTheFileUntouched) {
  TempDir dir;
  std::string path = dir.File("broken.FRM");
  Bytes image = MakeSampleFrameFileImage();
  // Sizes that add up past the end of the file.
  Bytes longer = image;
  bytes::PutU32(longer.data() + 64 + 8 * 15 + 4, SlotOf(image, 16).size + 1);
  // Sizes that fit in total, but one slot's bytes run past the end of the file.
  Bytes misplaced = image;
  bytes::PutU32(misplaced.data() + 64, SlotOf(image, 16).offset + SlotOf(image, 16).size);
  for (const Bytes& bad : {longer, misplaced}) {
    ASSERT_TRUE(WriteFileBytes(path, bad));
    EXPECT_FALSE(WriteFrameEntry(path, 3, Entry(3), BCM_CVersion(6, 0)));
    Bytes after;
    ASSERT_TRUE(ReadFileBytes(path, after));
    EXPECT_EQ(after, bad);
  }
}

TEST(FrameFile, OnlyAMissingFileStartsAnew) {
  TempDir dir;
  // A path that exists but cannot be read as a file: the write fails and the path stays as it was.
  std::string folder = dir.File("folder.FRM");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  EXPECT_FALSE(WriteFrameEntry(folder, 3, Entry(3), BCM_CVersion(6, 0)));
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // An empty entry is refused, and the file keeps its entries.
  std::string path = dir.File("user.FRM");
  ASSERT_TRUE(WriteSampleFrameFile(path));
  EXPECT_FALSE(WriteFrameEntry(path, 3, {}, BCM_CVersion(6, 0)));
  Bytes after;
  ASSERT_TRUE(ReadFileBytes(path, after));
  EXPECT_EQ(after, MakeSampleFrameFileImage());
}

// Entries need not lie back to back: each is read where its slot puts it, and an image written
// back packs them. An entry that runs past the end of the file is missing, the others are taken.
TEST(FrameFile, EntriesAreReadWhereTheirSlotsPutThem) {
  const Bytes packed = MakeSampleFrameFileImage();
  const Bytes spaced = WithGapsBetweenEntries(packed, 37);
  ASSERT_NE(SlotOf(spaced, 1).offset, 0u);
  FrameFileImage image;
  ASSERT_TRUE(image.Load(spaced));
  for (int application : kSampleApplications) {
    const auto entry = image.Entry(application);
    EXPECT_EQ(Bytes(entry.begin(), entry.end()), Entry(application)) << application;
    FrameEntryData read;
    EXPECT_TRUE(ReadFrameEntryFromImage(spaced, application, read)) << application;
  }
  FrameFileImage fromPacked;
  ASSERT_TRUE(fromPacked.Load(packed));
  EXPECT_EQ(image.Bytes(), fromPacked.Bytes());

  Bytes cut(spaced.begin(), spaced.end() - 1);
  EXPECT_FALSE(image.LoadEntries(cut));
  EXPECT_TRUE(image.EntryMissing(16));
  EXPECT_TRUE(image.Entry(16).empty());
  EXPECT_FALSE(image.EntryMissing(1));
  EXPECT_EQ(Bytes(image.Entry(1).begin(), image.Entry(1).end()), Entry(1));
  EXPECT_FALSE(image.Load(cut));
  EXPECT_TRUE(image.Entry(1).empty()) << "all or nothing";

  // A write into such a file keeps the other entries and packs them.
  TempDir dir;
  const std::string path = dir.File("spaced.FRM");
  ASSERT_TRUE(WriteFileBytes(path, spaced));
  ASSERT_TRUE(WriteFrameEntry(path, 3, Entry(3), BCM_CVersion(6, 0, 1, 17)));
  Bytes after;
  ASSERT_TRUE(ReadFileBytes(path, after));
  EXPECT_EQ(after, fromPacked.Bytes());
}

TEST(FrameFile, OnlyAFrameFileHeadIsFollowedByADirectory) {
  const Bytes image = MakeSampleFrameFileImage();
  Bytes older = image;
  std::memset(older.data(), 0, 8);
  std::memcpy(older.data(), "PLXSTD", 6);
  Bytes foreign = image;
  foreign[8] = 17;
  const struct {
    const char* what;
    Bytes bytes;
    bool directory;
  } cases[] = {{"ours", image, true},
               {"the older line's", older, true},
               {"another kind of file", foreign, false},
               {"shorter than a head", Bytes(image.begin(), image.begin() + 191), false},
               {"empty", Bytes(), false}};
  for (const auto& c : cases) EXPECT_EQ(HasFrameDirectory(c.bytes), c.directory) << c.what;
}
