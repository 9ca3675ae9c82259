// The history's rules: which points a run keeps, which point a set takes for a time, the names
// of new points, and what the history says changed between two environments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fixtures/environment_fixture.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/temp_dir.h"
#include "history/history_folder.h"
#include "history/point_choice.h"
#include "history/point_folder.h"
#include "history/point_summary.h"
#include "history/thinning.h"

namespace {

using history::Point;

constexpr std::uint64_t kUnlimited = ~0ull;

// A point taken at `time` ("yyyymmdd-hhmmss"), with `size` bytes.
Point At(const std::string& time, std::uint64_t size = 1) {
  const std::string name = time + "-00.mnt";
  return {name, *history::PointTimeOf(name), size};
}

std::vector<std::string> Names(const std::vector<history::Removal>& removals) {
  std::vector<std::string> names;
  for (const auto& removal : removals) names.push_back(removal.name.substr(0, 15));
  return names;
}

// Saturday 15 June 2024, noon: 7 days back is 8 June noon, 37 days back 9 May noon, 26 weeks back
// 16 December 2023 noon.
const LocalTime kNow{2024, 6, 15, 12, 0, 0};

TEST(HistoryThinning, KeepsEveryPointOfAWeekTheNewestOfEachDayThenOfEachWeek) {
  const std::vector<Point> points = {
      At("20231201-120000"),  // older than 26 weeks: goes
      At("20231216-130000"),  // 26 weeks back less an hour; the newest of its week (Mon 11 Dec) in the band
      At("20240415-090000"),  // Monday, and
      At("20240421-180000"),  // Sunday of the same week: only Sunday's stays
      At("20240422-080000"),  // the next Monday: a week of its own
      At("20240508-100000"),  // Wednesday of the week of Monday 6 May, weekly band
      At("20240509-110000"),  // Thursday of that week, the newest of it in the weekly band: stays,
      At("20240510-090000"),  // although Friday of the same week is newer (daily band, its day's only point)
      At("20240601-080000"),  // two points of one day, daily band: only the newer stays
      At("20240601-200000"),
      At("20240608-100000"),  // 8 June: 7 days and 2 hours back,
      At("20240608-110000"),  // 7 days and 1 hour back, the newest of its day in the daily band,
      At("20240608-130000"),  // 6 days and 23 hours back: every point of the week stays
      At("20240609-120001"),
      At("20240614-090000"),
      At("20240615-110000"),
  };
  const auto removed = history::PointsToRemove(points, kNow, kUnlimited);
  EXPECT_EQ(Names(removed), (std::vector<std::string>{"20231201-120000", "20240415-090000", "20240508-100000",
                                                      "20240601-080000", "20240608-100000"}));
  for (const auto& removal : removed) EXPECT_EQ(removal.reason, history::RemovalReason::Thinned);
}

TEST(HistoryThinning, TheNewestPointStaysHoweverOldAndTheBudgetTakesTheOldestFirst) {
  const struct {
    const char* what;
    std::vector<Point> points;
    std::uint64_t budget;
    std::vector<std::string> removed;
    std::size_t overBudget;  // how many of them for the budget (the last ones)
  } cases[] = {
      {"no point", {}, 0, {}, 0},
      {"only old points: the newest stays",
       {At("20220101-000000"), At("20230301-000000")},
       kUnlimited,
       {"20220101-000000"},
       0},
      {"a point dated after now counts as new",
       {At("20240614-000000"), At("20250101-000000")},
       kUnlimited,
       {},
       0},
      {"under the budget", {At("20240613-000000", 40), At("20240614-000000", 40), At("20240615-000000", 40)}, 120, {}, 0},
      {"over it: the oldest go until the rest fit",
       {At("20240613-000000", 40), At("20240614-000000", 40), At("20240615-000000", 40)},
       100,
       {"20240613-000000"},
       1},
      {"never the newest, even alone over the budget",
       {At("20240613-000000", 40), At("20240614-000000", 40), At("20240615-000000", 400)},
       100,
       {"20240613-000000", "20240614-000000"},
       2},
      {"thinned points do not count against it",
       {At("20230101-000000", 500), At("20240614-000000", 40), At("20240615-000000", 40)},
       80,
       {"20230101-000000"},
       0},
  };
  for (const auto& c : cases) {
    const auto removed = history::PointsToRemove(c.points, kNow, c.budget);
    EXPECT_EQ(Names(removed), c.removed) << c.what;
    for (std::size_t i = 0; i < removed.size(); ++i)
      EXPECT_EQ(removed[i].reason, i + c.overBudget >= removed.size() ? history::RemovalReason::OverBudget
                                                                       : history::RemovalReason::Thinned)
          << c.what << ": " << removed[i].name;
  }
}

TEST(HistoryChoice, TakesTheNewestPointAtOrBeforeTheTime) {
  const std::vector<Point> points = {At("20240301-090000"), At("20240305-143012"), At("20240305-180000"),
                                     At("20240310-000000")};
  const struct {
    const char* when;
    const char* chosen;  // nullptr: none
  } cases[] = {
      {"latest", "20240310-000000"},         {"2024-03-05", "20240305-180000"},
      {"2024-03-05 14:30", "20240305-143012"}, {"2024-03-05 14:29", "20240301-090000"},
      {"2024-03-09", "20240305-180000"},     {"2024-03-10", "20240310-000000"},
      {"2024-02-29", nullptr},               {"2099-12-31 23:59", "20240310-000000"},
  };
  for (const auto& c : cases) {
    const std::optional<history::When> when = history::ParseWhen(c.when);
    ASSERT_TRUE(when) << c.when;
    const std::optional<std::size_t> chosen = history::ChoosePoint(points, *when);
    ASSERT_EQ(chosen.has_value(), c.chosen != nullptr) << c.when;
    if (chosen) {
      EXPECT_EQ(points[*chosen].name.substr(0, 15), c.chosen) << c.when;
    }
  }
  EXPECT_FALSE(history::ChoosePoint({}, *history::ParseWhen("latest")));
  for (const char* wrong : {"", "2024-3-05", "2024-03-05T14:30", "2024-03-32", "2024-03-05 14:60", "20240305"})
    EXPECT_FALSE(history::ParseWhen(wrong)) << wrong;
}

TEST(HistoryNames, ANewPointIsNamedAfterTheNewestAndAfterNoNameInUse) {
  const LocalTime now{2024, 6, 15, 12, 0, 0};
  const struct {
    const char* what;
    std::vector<Point> points;
    std::vector<std::string> names;
    const char* expected;
  } cases[] = {
      {"an empty folder", {}, {}, "20240615-120000-00.mnt"},
      {"a point of the same second", {At("20240615-120000")}, {"20240615-120000-00.mnt"}, "20240615-120000-01.mnt"},
      {"a clock set back", {At("20250101-000000")}, {"20250101-000000-00.mnt"}, "20250101-000000-01.mnt"},
      {"a point staged by a run that was killed", {}, {"20240615-120000-00.mnt.saving"}, "20240615-120000-01.mnt"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> name = history::NextPointName(now, c.points, c.names);
    ASSERT_TRUE(name) << c.what;
    EXPECT_EQ(*name, c.expected) << c.what;
    EXPECT_TRUE(history::PointTimeOf(*name)) << c.what;
  }
  EXPECT_EQ(history::PointTimeText(*history::PointTimeOf("20240305-143012-07.MNT")), "2024-03-05 14:30:12");
  for (const char* notPoint : {"20240305-143012.mnt", "20240305-143012-07.txt", "20241305-143012-07.mnt",
                               "x0240305-143012-07.mnt", "20240305-143012-07.mnt.saving"})
    EXPECT_FALSE(history::PointTimeOf(notPoint)) << notPoint;
}

TEST(HistoryFolder, TheSettingsFolderOrTheLocalOneWithTheVersionBelowIt) {
  const struct {
    std::optional<std::string> configured;
    const char* local;
    const char* folder;  // nullptr: refused
  } cases[] = {
      {std::nullopt, "C:\\Users\\u\\AppData\\Local\\VEVUDAZ\\PLANOX\\",
       "C:\\Users\\u\\AppData\\Local\\VEVUDAZ\\PLANOX\\History\\6.00e\\"},
      {std::string("\\\\server\\history\\u"), "C:\\L\\", "\\\\server\\history\\u\\6.00e\\"},
      {std::string("D:\\ソ\\"), "", "D:\\ソ\\6.00e\\"},
      {std::string("relative\\history"), "C:\\L\\", nullptr},
      {std::string(""), "C:\\L\\", nullptr},
      {std::string("\\\\?\\C:\\history"), "C:\\L\\", nullptr},
      {std::nullopt, "", nullptr},
  };
  for (const auto& c : cases) {
    std::string problem;
    const std::optional<std::string> folder = history::VersionHistoryFolder(c.configured, c.local, "6.00e", problem);
    ASSERT_EQ(folder.has_value(), c.folder != nullptr) << c.configured.value_or("(none)");
    if (folder) {
      EXPECT_EQ(*folder, c.folder);
    } else {
      EXPECT_FALSE(problem.empty());
    }
  }
}

// Files named as points that are no environment file of this program, folders so named and any
// other name are no points: never listed as such, so never chosen or removed.
TEST(HistoryFolder, ListsOnlyEnvironmentFilesOfItsOwnNamedAsPoints) {
  TempDir dir;
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  WriteEnvironmentFixture(dir.File("20240614-090000-00.mnt"), fixture);
  WriteEnvironmentFixture(dir.File("20240615-110000-00.MNT"), fixture);
  WriteEnvironmentFixture(dir.File("office.mnt"), fixture);
  std::ofstream(dir.File("20240613-090000-00.mnt")) << "a stranger's notes";
  std::ofstream(dir.File("20240612-090000-00.mnt.saving")) << "half";
  std::filesystem::create_directory(dir.path() / "20240611-090000-00.mnt");

  const std::optional<history::PointFolder> folder = history::ListPointFolder(dir.path().string());
  ASSERT_TRUE(folder);
  std::vector<std::string> points;
  for (const Point& point : folder->points) points.push_back(point.name);
  EXPECT_EQ(points, (std::vector<std::string>{"20240614-090000-00.mnt", "20240615-110000-00.MNT"}));
  EXPECT_EQ(folder->points[0].size, std::filesystem::file_size(dir.path() / "20240614-090000-00.mnt"));
  EXPECT_EQ(folder->names.size(), 6u);
  // Thinned to nothing but the newest, the strangers are still not named.
  EXPECT_EQ(Names(history::PointsToRemove(folder->points, LocalTime{2030, 1, 1, 0, 0, 0}, 0)),
            (std::vector<std::string>{"20240614-090000"}));

  const std::optional<history::PointFolder> missing = history::ListPointFolder(dir.File("not there"));
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->points.empty());
}

// A point with a little of each kind.
EnvironmentFixture BasePoint() {
  EnvironmentFixture fixture;
  fixture.registry = SampleRegistry();
  fixture.frame = MakeSampleFrameFileImage();
  fixture.password = std::vector<std::uint8_t>{'P', 'W', 'D', 1, 2, 3};
  fixture.files = {{"Settings\\a.ini", 3, 1700000000, TextLikeBytes(3000)},
                   {"Settings\\b.ini", 3, 1700000000, TextLikeBytes(10, 2)},
                   {"Templates\\c.tpl", 4, 1700000000, {}}};
  return fixture;
}

// The applications' entries the sample frame file holds.
std::size_t SampleFrameEntries() {
  const FrameDigests digests = DigestFrameData(MakeSampleFrameFileImage());
  return static_cast<std::size_t>(std::count_if(digests.applications.begin(), digests.applications.end(),
                                                [](const auto& digest) { return digest.has_value(); }));
}

history::ChangeCounts Between(const EnvironmentFixture& before, const EnvironmentFixture& after) {
  TempDir dir;
  WriteEnvironmentFixture(dir.File("a.mnt"), before);
  WriteEnvironmentFixture(dir.File("b.mnt"), after);
  history::EnvironmentSummary a, b;
  std::string error;
  EXPECT_TRUE(history::ReadPointSummary(dir.File("a.mnt"), a, error)) << error;
  EXPECT_TRUE(history::ReadPointSummary(dir.File("b.mnt"), b, error)) << error;
  return Compare(a, b);
}

TEST(HistorySummary, CountsWhatChangedBetweenTwoPoints) {
  using Change = void (*)(EnvironmentFixture&);
  const struct {
    const char* what;
    Change change;
    history::ChangeCounts counts;
  } cases[] = {
      {"nothing", [](EnvironmentFixture&) {}, {}},
      {"a value's data", [](EnvironmentFixture& f) { f.registry->keys[0].values[1].data = {8, 0, 0, 0}; }, {1, 0, false, 0}},
      {"a value's type", [](EnvironmentFixture& f) { f.registry->keys[0].values[1].type = 3; }, {1, 0, false, 0}},
      {"a value added and one removed",
       [](EnvironmentFixture& f) {
         f.registry->keys[1].values.pop_back();
         f.registry->keys[2].values.push_back({"New", 4, {1, 0, 0, 0}});
       },
       {2, 0, false, 0}},
      {"a key added", [](EnvironmentFixture& f) { f.registry->keys.push_back({"\\Added", {}}); }, {1, 0, false, 0}},
      {"a value's name in another case only",
       [](EnvironmentFixture& f) { f.registry->keys[0].values[1].name = "COUNT"; },
       {}},
      {"the basic part's frame entry", [](EnvironmentFixture& f) { f.frame = MakeCustomisedFrameFileImage(); }, {0, 1, false, 0}},
      {"the frame file gone", [](EnvironmentFixture& f) { f.frame.reset(); }, {0, SampleFrameEntries(), false, 0}},
      {"the password file", [](EnvironmentFixture& f) { f.password->push_back(4); }, {0, 0, true, 0}},
      {"a file's time", [](EnvironmentFixture& f) { f.files[0].modified += 2; }, {0, 0, false, 1}},
      {"a file's size", [](EnvironmentFixture& f) { f.files[1].content.push_back('x'); }, {0, 0, false, 1}},
      {"a file added and one removed",
       [](EnvironmentFixture& f) {
         f.files.pop_back();
         f.files.push_back({"Settings\\d.ini", 3, 1700000000, {}});
       },
       {0, 0, false, 2}},
      {"the same path in another folder type", [](EnvironmentFixture& f) { f.files[2].folderType = 5; }, {0, 0, false, 2}},
      {"a file's path in another case only", [](EnvironmentFixture& f) { f.files[0].path = "SETTINGS\\A.INI"; }, {}},
  };
  for (const auto& c : cases) {
    EnvironmentFixture after = BasePoint();
    c.change(after);
    EXPECT_EQ(Between(BasePoint(), after), c.counts) << c.what;
  }
}

TEST(HistorySummary, AFileOfTheSameSizeAndTimeIsTheSameWhateverItsBytes) {
  // The run finds a change by a file's name, size and time; the history list says the same.
  EnvironmentFixture after = BasePoint();
  after.files[0].content = TextLikeBytes(3000, 99);
  EXPECT_FALSE(Between(BasePoint(), after).Any());
}

TEST(HistorySummary, ADamagedPointCannotBeRead) {
  TempDir dir;
  WriteEnvironmentFixture(dir.File("a.mnt"), BasePoint());
  const auto size = std::filesystem::file_size(dir.path() / "a.mnt");
  std::filesystem::resize_file(dir.path() / "a.mnt", size - 500);
  history::EnvironmentSummary summary;
  std::string error;
  EXPECT_FALSE(history::ReadPointSummary(dir.File("a.mnt"), summary, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(history::ReadPointSummary(dir.File("missing.mnt"), summary, error));
}

}  // namespace
