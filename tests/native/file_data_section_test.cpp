#include "productlibs/file_data_section.h"

#include <gtest/gtest.h>
#include <stdexcept>

#include "core/binary_file.h"
#include "core/file_bytes.h"
#include "fixtures/environment_fixture.h"
#include "productlibs/environment_file.h"

namespace {

struct Encoded {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> entryOffsets;
};

Encoded Encode(const std::vector<FixtureDataFile>& files, FileEntryLayout layout, unsigned threads = 1) {
  Encoded e;
  VectorSink sink(e.bytes);
  ArchiveWriter archive(sink);
  BlockCodec codec;
  FileDataSectionWriter writer(archive, layout, codec, threads);
  for (const FixtureDataFile& f : files) {
    writer.Finish();
    archive.Flush();
    e.entryOffsets.push_back(e.bytes.size());
    MemorySource content(f.content);
    std::string error;
    EXPECT_TRUE(writer.WriteEntry(f.path, f.folderType, f.modified, f.content.size(), content, error)) << error;
  }
  writer.Finish();
  archive.Flush();
  return e;
}

struct Decoded {
  FileEntryHead head;
  std::vector<std::uint8_t> content;
  bool ok;
};

std::vector<Decoded> Decode(const std::vector<std::uint8_t>& section, FileEntryLayout layout, std::string* error = nullptr,
                            unsigned threads = 1) {
  MemorySource in(section);
  BlockCodec codec;
  FileDataSectionReader reader(in, layout, codec, threads);
  std::vector<Decoded> out;
  Decoded d;
  while (reader.NextEntry(d.head)) {
    d.content.clear();
    VectorSink sink(d.content);
    d.ok = reader.ReadContent(sink);
    out.push_back(d);
    if (!d.ok && error && error->empty()) *error = reader.Error();
    if (!reader.CanContinue()) break;
  }
  if (error && error->empty()) *error = reader.Error();
  return out;
}

std::vector<std::uint8_t> Mixed(std::size_t n) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t i = 0; out.size() < n; ++i) {
    auto part = i % 2 ? RandomBytes(5000, i) : TextLikeBytes(7000, i);
    out.insert(out.end(), part.begin(), part.end());
  }
  out.resize(n);
  return out;
}

TEST(FileDataSection, EntriesOfEverySizeRoundTrip) {
  const std::vector<FixtureDataFile> files = {
      {"empty.txt", 3, 1000, {}},
      {"a\\1023.dat", 1, 1700000000, TextLikeBytes(1023)},
      {"1024.dat", 2, 1, RandomBytes(1024)},
      {"ソフト\\1025.dat", 5, -1, TextLikeBytes(1025)},
      {"big.bin", 4, 0x7FFFFFFFFFFFll, Mixed(3 * 1024 * 1024 + 17)},
  };
  for (FileEntryLayout layout : {FileEntryLayout::WithFolderType, FileEntryLayout::WithoutFolderType}) {
    Encoded enc = Encode(files, layout);
    std::string error;
    std::vector<Decoded> back = Decode(enc.bytes, layout, &error);
    ASSERT_EQ(back.size(), files.size()) << error;
    for (std::size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i].path);
      EXPECT_TRUE(back[i].ok);
      EXPECT_EQ(back[i].head.path, files[i].path);
      EXPECT_EQ(back[i].head.modified, files[i].modified);
      EXPECT_EQ(back[i].head.blockCount, (files[i].content.size() + 1023) / 1024);
      EXPECT_EQ(back[i].content, files[i].content);
      if (layout == FileEntryLayout::WithFolderType) {
        EXPECT_EQ(back[i].head.folderType, files[i].folderType);
      } else {
        EXPECT_FALSE(back[i].head.folderType.has_value());
      }
    }
  }
}

TEST(FileDataSection, EntryLayoutFollowsTheFilesVersion) {
  struct Case {
    const char* code;
    std::uint32_t major, minor;
    FileEntryLayout expected;
  };
  const Case cases[] = {
      {"PLXMNT", 1, 0, FileEntryLayout::WithoutFolderType}, {"PLXMNT", 1, 5, FileEntryLayout::WithFolderType},
      {"PLXMNT", 0, 99, FileEntryLayout::WithoutFolderType}, {"PLXMNT", 6, 0, FileEntryLayout::WithFolderType},
      {"PLXSTD", 2, 12, FileEntryLayout::WithoutFolderType}, {"PLXSTD", 2, 13, FileEntryLayout::WithFolderType},
  };
  for (const Case& c : cases) EXPECT_EQ(FileEntryLayoutFor(c.code, c.major, c.minor), c.expected) << c.code << c.major << "." << c.minor;
}

TEST(FileDataSection, FilesOf4GiBAndMoreCountTheirBlocksIn64Bits) {
  // The content source ends at once: only the head is written, and it must count every block.
  std::vector<std::uint8_t> out;
  VectorSink sink(out);
  ArchiveWriter archive(sink);
  BlockCodec codec;
  FileDataSectionWriter writer(archive, FileEntryLayout::WithFolderType, codec);
  MemorySource nothing({});
  std::string error;
  EXPECT_FALSE(writer.WriteEntry("huge", 1, 0, (std::uint64_t{1} << 32) + 1, nothing, error));
  writer.Finish();
  archive.Flush();
  ASSERT_GE(out.size(), 18u);
  EXPECT_EQ(bytes::GetU32(out.data() + 14), (1u << 22) + 1);
  EXPECT_FALSE(writer.WriteEntry("too big", 1, 0, std::uint64_t{1} << 43, nothing, error));
}

// A section given up after a failure writes nothing of what was in flight, and the writer goes
// on soundly; one left with entries in flight, neither finished nor given up, stops a debug
// build, unless an exception is unwinding it.
TEST(FileDataSection, EntriesInFlightAreWrittenOrGivenUpNeverDroppedSilently) {
  std::vector<std::uint8_t> out;
  VectorSink sink(out);
  ArchiveWriter archive(sink);
  BlockCodec codec;
  std::string error;
  {
    FileDataSectionWriter writer(archive, FileEntryLayout::WithFolderType, codec, 1);
    const std::vector<std::uint8_t> abandoned = TextLikeBytes(5000);
    MemorySource given(abandoned);
    ASSERT_TRUE(writer.WriteEntry("given up", 1, 0, abandoned.size(), given, error));
    EXPECT_TRUE(writer.InFlight());
    writer.Abandon();
    EXPECT_FALSE(writer.InFlight());
    archive.Flush();
    EXPECT_TRUE(out.empty()) << "nothing of the abandoned entry reached the archive";
    const std::vector<std::uint8_t> content = TextLikeBytes(3000, 2);
    MemorySource kept(content);
    ASSERT_TRUE(writer.WriteEntry("kept", 1, 0, content.size(), kept, error));
    writer.Finish();
    archive.Flush();
    const std::vector<Decoded> back = Decode(out, FileEntryLayout::WithFolderType);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].head.path, "kept");
    EXPECT_EQ(back[0].content, content);
  }
  const std::vector<std::uint8_t> small = TextLikeBytes(100);
  EXPECT_THROW(
      {
        FileDataSectionWriter writer(archive, FileEntryLayout::WithFolderType, codec, 1);
        MemorySource content(small);
        writer.WriteEntry("unwound", 1, 0, small.size(), content, error);
        throw std::runtime_error("a failure half way");
      },
      std::runtime_error);
#ifndef NDEBUG
  EXPECT_DEATH(
      {
        FileDataSectionWriter writer(archive, FileEntryLayout::WithFolderType, codec, 1);
        MemorySource content(small);
        writer.WriteEntry("forgotten", 1, 0, small.size(), content, error);
      },
      "inFlight_");
#endif
}

TEST(FileDataSection, DamagedBlocksFailTheirEntryOnly) {
  const std::vector<FixtureDataFile> files = {
      {"one", 1, 0, TextLikeBytes(3000, 1)}, {"two", 1, 0, TextLikeBytes(3000, 2)}, {"three", 1, 0, RandomBytes(2000)}};
  Encoded enc = Encode(files, FileEntryLayout::WithFolderType);
  // Entry "two": path(4) + type(1) + time(8) + count(4), then block 1's lengths (8).
  const std::size_t firstBlock = enc.entryOffsets[1] + 17;
  const std::uint32_t storedLength = bytes::GetU32(&enc.bytes[firstBlock + 4]);

  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t value;  // written as uint32 at `at`, or the byte at `at` flipped when 0
    std::size_t entriesRead;
    bool laterEntriesGood;
    const char* message;
  };
  const Case cases[] = {
      {"bad checksum", firstBlock + 8 + storedLength - 1, 0, 3, true, "checksum"},
      {"plain length that does not match", firstBlock, 1000, 3, true, "plain length"},
      {"stored length past the section", firstBlock + 4, 0x7FFFFFFF, 2, false, "runs past the section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bad = enc.bytes;
    if (c.value)
      bytes::PutU32(&bad[c.at], c.value);
    else
      bad[c.at] ^= 0xFF;
    std::string error;
    std::vector<Decoded> back = Decode(bad, FileEntryLayout::WithFolderType, &error);
    ASSERT_EQ(back.size(), c.entriesRead);
    EXPECT_TRUE(back[0].ok);
    EXPECT_FALSE(back[1].ok);
    if (c.laterEntriesGood) {
      EXPECT_TRUE(back[2].ok && back[2].content == files[2].content);
    }
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("file entry 2 (two)"), std::string::npos) << error;
  }

  // The same damage inside an entry large enough to be decoded on several threads.
  const std::vector<FixtureDataFile> large = {{"big", 1, 0, Mixed(300 * 1024)}, {"after", 1, 0, TextLikeBytes(5000)}};
  Encoded big = Encode(large, FileEntryLayout::WithFolderType);
  // Block 200 of "big": walk the block lengths from its first block.
  std::size_t at = big.entryOffsets[0] + 3 + 1 + 1 + 8 + 4;
  for (int b = 0; b < 199; ++b) at += 8 + bytes::GetU32(&big.bytes[at + 4]);
  struct ThreadedCase {
    const char* name;
    std::size_t at;
    std::uint32_t value;
    bool laterEntryRead;
    const char* message;
  };
  const ThreadedCase threaded[] = {
      {"bad checksum", at + 8 + bytes::GetU32(&big.bytes[at + 4]) - 1, 0, true, "block 200 of 300"},
      {"stored length past the section", at + 4, 0x7FFFFFFF, false, "runs past the section"},
  };
  for (const ThreadedCase& c : threaded) {
    for (unsigned threads : {2u, 4u}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      std::vector<std::uint8_t> bad = big.bytes;
      if (c.value)
        bytes::PutU32(&bad[c.at], c.value);
      else
        bad[c.at] ^= 0xFF;
      std::string error;
      std::vector<Decoded> back = Decode(bad, FileEntryLayout::WithFolderType, &error, threads);
      ASSERT_EQ(back.size(), c.laterEntryRead ? 2u : 1u);
      EXPECT_FALSE(back[0].ok);
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
      if (c.laterEntryRead) {
        EXPECT_TRUE(back[1].ok && back[1].content == large[1].content);
        // What reached the sink before the bad block is the file's beginning, and nothing after it.
        EXPECT_EQ(back[0].content, std::vector<std::uint8_t>(large[0].content.begin(), large[0].content.begin() + 199 * 1024));
      }
    }
  }

  // A section cut inside an entry's head.
  std::vector<std::uint8_t> cut(enc.bytes.begin(), enc.bytes.begin() + enc.entryOffsets[2] + 6);
  std::string error;
  EXPECT_EQ(Decode(cut, FileEntryLayout::WithFolderType, &error).size(), 2u);
  EXPECT_NE(error.find("its head runs past"), std::string::npos) << error;
}

struct Checked {
  std::size_t entries = 0;  // heads read
  bool sound = false;
  std::string error;
  std::uint32_t failedEntry = 0;
};

// Lists a section as a set's first pass does: every head, every block checked, nothing handed out.
Checked Check(const std::vector<std::uint8_t>& section, unsigned threads) {
  MemorySource in(section);
  BlockCodec codec;
  FileDataSectionReader reader(in, FileEntryLayout::WithFolderType, codec, threads);
  Checked c;
  FileEntryHead head;
  bool going = true;
  while (going && reader.NextEntry(head)) {
    ++c.entries;
    going = reader.CheckContent();
  }
  c.sound = reader.FinishChecks() && going && reader.AtEnd();
  c.error = reader.Error();
  c.failedEntry = reader.FailedEntry();
  return c;
}

// The checks decode blocks of many entries together on the workers, yet find what a reading of
// each entry finds, in the section's order: the first damaged block, named the same way.
TEST(FileDataSection, ChecksFindTheFirstDamageInTheSectionsOrderOnAnyThreadCount) {
  std::vector<FixtureDataFile> files;
  for (std::uint32_t i = 0; i < 150; ++i)
    files.push_back({"f" + std::to_string(i), 1, 0, i % 3 ? TextLikeBytes(2500 + i * 7, i) : RandomBytes(1800, i)});
  files.push_back({"big", 1, 0, Mixed(300 * 1024)});
  files.push_back({"last", 1, 0, TextLikeBytes(900, 7)});
  const Encoded enc = Encode(files, FileEntryLayout::WithFolderType);
  // The start of entry `e`'s block `b`: past the path (a short one: its length in a byte), type,
  // time and count, then b blocks.
  auto blockAt = [&](std::size_t e, int b) {
    std::size_t at = enc.entryOffsets[e] + 1 + files[e].path.size() + 1 + 8 + 4;
    for (int i = 0; i < b; ++i) at += 8 + bytes::GetU32(&enc.bytes[at + 4]);
    return at;
  };
  auto lastByteOf = [&](std::size_t at) { return at + 8 + bytes::GetU32(&enc.bytes[at + 4]) - 1; };

  for (unsigned threads : {1u, 2u, 4u}) {
    const Checked sound = Check(enc.bytes, threads);
    EXPECT_TRUE(sound.sound) << sound.error;
    EXPECT_EQ(sound.entries, files.size());
  }

  struct Damage {
    std::size_t at;
    std::uint32_t value;  // written at `at`, or the byte flipped when 0
  };
  struct Case {
    const char* name;
    std::vector<Damage> damage;
    std::uint32_t entry;  // the entry named, from 1
  };
  const Case cases[] = {
      {"checksum of an early entry", {{lastByteOf(blockAt(3, 1)), 0}}, 4},
      {"checksums of two entries close together", {{lastByteOf(blockAt(3, 1)), 0}, {lastByteOf(blockAt(5, 0)), 0}}, 4},
      {"checksum, then a stored length past the end soon after", {{lastByteOf(blockAt(3, 1)), 0}, {blockAt(5, 0) + 4, 0x7FFFFFF}}, 4},
      {"plain length of a block", {{blockAt(40, 0), 1000}}, 41},
      {"inside the entry decoded on several threads", {{lastByteOf(blockAt(150, 200)), 0}}, 151},
      {"stored length past the end only", {{blockAt(120, 1) + 4, 0x7FFFFFF}}, 121},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = enc.bytes;
    for (const Damage& d : c.damage) {
      if (d.value) bytes::PutU32(&bad[d.at], d.value);
      else bad[d.at] ^= 0xFF;
    }
    std::string readError;
    Decode(bad, FileEntryLayout::WithFolderType, &readError, 1);
    for (unsigned threads : {1u, 2u, 4u}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      const Checked checked = Check(bad, threads);
      EXPECT_FALSE(checked.sound);
      EXPECT_EQ(checked.error, readError);
      EXPECT_EQ(checked.failedEntry, c.entry);
    }
  }
}

}  // namespace

#include "fixtures/temp_dir.h"

namespace {

TEST(FileDataSection, FilesOnDiskAreWrittenWithTheirTimeAndMissingOnesSkipped) {
  TempDir dir;
  const std::vector<std::uint8_t> content = TextLikeBytes(2500);
  const std::string present = dir.File("a.dat");
  {
    BinaryFile f;
    ASSERT_TRUE(f.Open(present, BinaryFile::Mode::Create) && f.Write(content.data(), content.size()));
    ASSERT_TRUE(f.SetModifiedTime(1600000000) && f.Close());
  }
  std::vector<std::uint8_t> section;
  VectorSink sink(section);
  ArchiveWriter archive(sink);
  BlockCodec codec;
  FileDataSectionWriter writer(archive, FileEntryLayout::WithFolderType, codec);
  std::uint64_t size = 99;
  std::string error;
  EXPECT_EQ(WriteFileEntryFromDisk(writer, dir.File("missing.dat"), "missing.dat", 3, size, error),
            DiskEntryResult::Skipped);
  EXPECT_EQ(size, 0u);
  ProgressState progress;
  EXPECT_EQ(WriteFileEntryFromDisk(writer, present, "sub\\a.dat", 3, size, error, &progress), DiskEntryResult::Written);
  EXPECT_EQ(size, content.size());
  EXPECT_EQ(progress.Read().done, content.size());  // told of every byte as it was read
  writer.Finish();
  archive.Flush();

  std::vector<Decoded> back = Decode(section, FileEntryLayout::WithFolderType);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].head.path, "sub\\a.dat");
  EXPECT_EQ(back[0].head.modified, 1600000000);
  EXPECT_EQ(back[0].content, content);
}

// A sink whose disk fills up after a while.
class FailingSink : public ByteSink {
 public:
  explicit FailingSink(std::size_t room) : room_(room) {}
  void Write(const void*, std::size_t n) override {
    if (n > room_) throw StandardError(112, "disk full");
    room_ -= n;
  }

 private:
  std::size_t room_;
};

TEST(FileDataSection, TheBytesDoNotDependOnTheThreadCountAndReadBackOnAny) {
  struct Case {
    const char* name;
    std::vector<FixtureDataFile> files;
  };
  std::vector<FixtureDataFile> many;  // more entries than batches in flight, most of them small
  for (std::uint32_t i = 0; i < 200; ++i) many.push_back({"f" + std::to_string(i), 3, i, TextLikeBytes(i * 97 % 9000, i)});
  const Case cases[] = {
      {"empty", {{"empty", 3, 0, {}}}},
      {"text 1023", {{"t", 3, 0, TextLikeBytes(1023)}}},
      {"text 1024", {{"t", 3, 0, TextLikeBytes(1024)}}},
      {"incompressible 1025", {{"r", 3, 0, RandomBytes(1025)}}},
      {"text 3 MiB", {{"t", 3, 0, TextLikeBytes(3 * 1024 * 1024 + 1)}}},
      {"incompressible 2 MiB", {{"r", 3, 0, RandomBytes(2 * 1024 * 1024)}}},
      {"mixed 2 MiB between empty files", {{"a", 3, 0, {}}, {"m", 3, 0, Mixed(2 * 1024 * 1024 - 1)}, {"b", 3, 0, {}}}},
      {"200 files", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Encoded one = Encode(c.files, FileEntryLayout::WithFolderType, 1);
    for (unsigned threads : {1u, 2u, 4u, 8u}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      EXPECT_TRUE(Encode(c.files, FileEntryLayout::WithFolderType, threads).bytes == one.bytes);
      std::string error;
      std::vector<Decoded> back = Decode(one.bytes, FileEntryLayout::WithFolderType, &error, threads);
      ASSERT_EQ(back.size(), c.files.size()) << error;
      for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_TRUE(back[i].ok);
        EXPECT_EQ(back[i].head.path, c.files[i].path);
        EXPECT_TRUE(back[i].content == c.files[i].content) << c.files[i].path;
      }
    }
  }
}

TEST(FileDataSection, ASinkThatFailsOnAThreadedReadLeavesNoWorkBehind) {
  const std::vector<FixtureDataFile> files = {{"big", 1, 0, Mixed(2 * 1024 * 1024)}};
  const Encoded enc = Encode(files, FileEntryLayout::WithFolderType);
  MemorySource in(enc.bytes);
  BlockCodec codec;
  FileDataSectionReader reader(in, FileEntryLayout::WithFolderType, codec, 4);
  FileEntryHead head;
  ASSERT_TRUE(reader.NextEntry(head));
  FailingSink sink(300 * 1024);
  EXPECT_THROW(reader.ReadContent(sink), StandardError);
  // The reader (and its threads) go out of scope here with batches that were still in flight.
}

TEST(FileDataSection, AFileSavedByTheZlibWriterStillReadsBack) {
  const std::string dir = TAVORA_FIXTURE_DIR "/mnt_before_libdeflate/";
  auto contentOf = [&](const char* name) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(dir + name, bytes)) << name;
    return bytes;
  };
  const std::vector<FixtureDataFile> expected = {
      {"Data\\text.txt", 3, 1700000000, contentOf("text.txt")},
      {"Data\\random.bin", 3, 1700000001, contentOf("random.bin")},
      {"Data\\empty.dat", 3, 1700000002, {}},
      {"Data\\exact.dat", 4, 1700000003, contentOf("exact.dat")},
  };
  ASSERT_EQ(expected[0].content.size(), 5000u);
  for (unsigned threads : {1u, 2u}) {
    EnvironmentSection section;
    ASSERT_EQ(OpenEnvironmentSection(dir + "saved_before_libdeflate.mnt", SectionKind::FileData, section), SectionOpen::Opened);
    FileSource source(section.file, section.size);
    BlockCodec codec;
    FileDataSectionReader reader(source, FileEntryLayout::WithFolderType, codec, threads);
    FileEntryHead head;
    for (const FixtureDataFile& f : expected) {
      SCOPED_TRACE(f.path);
      ASSERT_TRUE(reader.NextEntry(head)) << reader.Error();
      EXPECT_EQ(head.path, f.path);
      EXPECT_EQ(head.folderType, f.folderType);
      EXPECT_EQ(head.modified, f.modified);
      std::vector<std::uint8_t> content;
      VectorSink sink(content);
      EXPECT_TRUE(reader.ReadContent(sink)) << reader.Error();
      EXPECT_TRUE(content == f.content);
    }
    EXPECT_TRUE(reader.AtEnd());
  }
}

}  // namespace
