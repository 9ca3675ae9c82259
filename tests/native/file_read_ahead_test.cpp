#include "core/file_read_ahead.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ContentOf(FileReadAhead::File& file) {
  if (!file.open) return std::string(file.content.begin(), file.content.end());
  std::string bytes(static_cast<std::size_t>(file.size), '\0');
  EXPECT_TRUE(file.open->ReadExact(bytes.data(), bytes.size()));
  return bytes;
}

// More files than may wait at once, a large one among them and names that do not exist: each
// comes in the list's order with its own bytes, size and time, as a reading of it here would give.
TEST(FileReadAhead, DeliversEveryFileInOrderWithItsBytesSizeAndTime) {
  TempDir dir;
  std::vector<std::string> paths, expected;
  for (int i = 0; i < static_cast<int>(FileReadAhead::kAheadFiles) * 2 + 7; ++i) {
    std::string bytes = "file " + std::to_string(i);
    if (i == 5) bytes = std::string(FileReadAhead::kWholeFile + 1, 'L');  // left open, streamed
    if (i == 6) bytes.clear();
    const bool missing = i % 50 == 3;
    paths.push_back(dir.File("f" + std::to_string(i)));
    expected.push_back(missing ? "<missing>" : bytes);
    if (!missing) Write(paths.back(), bytes);
  }
  paths.push_back(dir.path().string());  // a folder is no file

  FileReadAhead ahead(paths);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    FileReadAhead::File file = ahead.Next();
    if (expected[i] == "<missing>") {
      EXPECT_FALSE(file.opened) << i;
      continue;
    }
    ASSERT_TRUE(file.opened) << i;
    EXPECT_EQ(file.open.has_value(), expected[i].size() > FileReadAhead::kWholeFile) << i;
    EXPECT_EQ(file.size, expected[i].size()) << i;
    EXPECT_EQ(ContentOf(file), expected[i]) << i;
    const FileReadAhead::File here = FileReadAhead::Read(paths[i]);
    EXPECT_EQ(file.modified, here.modified) << i;
  }
  FileReadAhead::File folder = ahead.Next();
  EXPECT_FALSE(folder.opened);
  EXPECT_FALSE(folder.end) << "the folder is a file of the list";
  EXPECT_TRUE(ahead.Next().end) << "past the end";
  EXPECT_TRUE(ahead.Next().end) << "and after";
}

// Paths from a source are asked for one at a time as the reading goes, and the files come in
// the source's order until its end.
TEST(FileReadAhead, ReadsWhatASourceGivesUntilItsEnd) {
  TempDir dir;
  for (int i = 0; i < 3; ++i) Write(dir.File("s" + std::to_string(i)), "source " + std::to_string(i));
  int asked = 0;
  FileReadAhead ahead([&]() -> std::optional<std::string> {
    if (asked == 4) return std::nullopt;
    return dir.File("s" + std::to_string(asked++));  // s3 does not exist
  });
  for (int i = 0; i < 4; ++i) {
    FileReadAhead::File file = ahead.Next();
    ASSERT_FALSE(file.end) << i;
    if (i == 3) {
      EXPECT_FALSE(file.opened);
      continue;
    }
    ASSERT_TRUE(file.opened) << i;
    EXPECT_EQ(ContentOf(file), "source " + std::to_string(i));
  }
  EXPECT_TRUE(ahead.Next().end);
  EXPECT_EQ(asked, 4);
}

// A user who stops early (a cancelled save) does not wait for the rest of the list.
TEST(FileReadAhead, StopsWithFilesNobodyTook) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < static_cast<int>(FileReadAhead::kAheadFiles) * 3; ++i) {
    paths.push_back(dir.File("f" + std::to_string(i)));
    Write(paths.back(), "small");
  }
  FileReadAhead ahead(paths);
  EXPECT_TRUE(ahead.Next().opened);
}

}  // namespace
