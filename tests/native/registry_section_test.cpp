#include "productlibs/registry_section.h"

#include <gtest/gtest.h>

#include "fixtures/environment_fixture.h"

namespace {

std::vector<std::uint8_t> Encode(const RegistrySection& r) {
  std::vector<std::uint8_t> out;
  VectorSink sink(out);
  ArchiveWriter archive(sink);
  RegistrySectionWriter writer(archive, r.appKeyPath);
  for (const RegistryKeyRecord& key : r.keys) {
    if (!key.path.empty()) writer.WriteKey(key.path);
    for (const RegistryValueRecord& v : key.values) writer.WriteValue(v.name, v.type, v.data);
  }
  archive.Flush();
  return out;
}

void ExpectSame(const RegistrySection& a, const RegistrySection& b) {
  EXPECT_EQ(a.appKeyPath, b.appKeyPath);
  ASSERT_EQ(a.keys.size(), b.keys.size());
  for (std::size_t k = 0; k < a.keys.size(); ++k) {
    EXPECT_EQ(a.keys[k].path, b.keys[k].path);
    ASSERT_EQ(a.keys[k].values.size(), b.keys[k].values.size());
    for (std::size_t v = 0; v < a.keys[k].values.size(); ++v) {
      EXPECT_EQ(a.keys[k].values[v].name, b.keys[k].values[v].name);
      EXPECT_EQ(a.keys[k].values[v].type, b.keys[k].values[v].type);
      EXPECT_EQ(a.keys[k].values[v].data, b.keys[k].values[v].data);
    }
  }
}

TEST(RegistrySection, RoundTripsKeysValuesAndCp932Text) {
  RegistrySection r = SampleRegistry();
  std::string longName(300, 'n');
  longName.replace(0, 4, "ソ表");  // trail bytes 0x5C and 0x5C/0x95 inside a long name
  r.keys[1].values.push_back({longName, 3, std::vector<std::uint8_t>(70000, 0xAB)});
  std::vector<std::uint8_t> encoded = Encode(r);

  MemorySource in(encoded);
  RegistrySection back;
  std::string error;
  ASSERT_TRUE(ReadRegistrySection(in, back, error)) << error;
  ExpectSame(back, r);
  EXPECT_EQ(back.keys[3].path, "\\Empty") << "a key without values or subkeys keeps its record";
  EXPECT_EQ(VersionOfKeyPath(back.appKeyPath), "6.00");
}

TEST(RegistrySection, LongValueNamesUseTheEscapedLengthForm) {
  RegistrySection r;
  r.appKeyPath = "K";
  r.keys.push_back({"", {{std::string(255, 'v'), 4, {1, 0, 0, 0}}}});
  std::vector<std::uint8_t> encoded = Encode(r);
  // "K" (2 bytes), then 0xFF and the uint16 length 255.
  ASSERT_GT(encoded.size(), 5u);
  EXPECT_EQ(encoded[2], 0xFF);
  EXPECT_EQ(encoded[3], 255);
  EXPECT_EQ(encoded[4], 0);
}

TEST(RegistrySection, TruncationIsReportedWithItsOffset) {
  std::vector<std::uint8_t> encoded = Encode(SampleRegistry());
  for (std::size_t cut : {std::size_t{1}, std::size_t{3}, encoded.size() / 2}) {
    SCOPED_TRACE(cut);
    std::vector<std::uint8_t> shorter(encoded.begin(), encoded.end() - cut);
    MemorySource in(shorter);
    RegistrySection back;
    std::string error;
    EXPECT_FALSE(ReadRegistrySection(in, back, error));
    EXPECT_NE(error.find("registry section"), std::string::npos) << error;
    EXPECT_NE(error.find("at offset"), std::string::npos) << error;
  }
}

TEST(RegistrySection, VersionPrefixedKeyRecordsOfEarlierESavesAreAccepted) {
  const std::vector<std::uint8_t> dword = {1, 0, 0, 0};
  struct Case {
    const char* name;
    RegistrySection in;
    std::vector<std::string> paths;  // after acceptance
    std::size_t rootValues;
  };
  const Case cases[] = {
      {"old form: the version key is a record of its own",
       {"Software\\VEVUDAZ\\PLANOX_TE\\6.00",
        {{"", {}}, {"\\6.00", {{"Top", 4, dword}}}, {"\\6.00\\System", {{"v", 4, dword}}}, {"\\6.00\\System\\Deep", {}}}},
       {"", "\\System", "\\System\\Deep"},
       1},
      {"current form is kept",
       {"Software\\VEVUDAZ\\PLANOX_T\\6.00", {{"", {{"Top", 4, dword}}}, {"\\System", {}}, {"\\6.00", {}}}},
       {"", "\\System", "\\6.00"},
       1},
      {"a subkey named like the version among others is kept",
       {"Software\\VEVUDAZ\\PLANOX_T\\6.00", {{"", {}}, {"\\6.00", {}}, {"\\System", {}}}},
       {"", "\\6.00", "\\System"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegistrySection section = c.in;
    AcceptVersionPrefixedKeyRecords(section);
    std::vector<std::string> paths;
    for (const auto& key : section.keys) paths.push_back(key.path);
    EXPECT_EQ(paths, c.paths);
    EXPECT_EQ(section.keys[0].values.size(), c.rootValues);
  }
}

}  // namespace
