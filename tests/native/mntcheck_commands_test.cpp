// The inspector's commands beside the check: diff, extract and table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/binary_file.h"
#include "core/file_bytes.h"
#include "core/sha256.h"
#include "definition/definition_writer.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/temp_dir.h"
#include "history_list.h"
#include "mnt_diff.h"
#include "mnt_extract.h"
#include "mnt_reader.h"
#include "mntcheck_tool.h"
#include "productlibs/environment_file.h"
#include "table_check.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// An environment file with a little of everything.
EnvironmentFixture Base() {
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.registry->keys[1].values.push_back({"Admin String", 1, Bytes(std::string("secret\0", 7))});
  fx.registry->keys.push_back({"\\General", {{"Frame Name", 1, Bytes(std::string("User.FRM\0", 9))}}});
  fx.frame = MakeSampleFrameFileImage();
  fx.password = std::vector<std::uint8_t>{1, 2, 3};
  fx.files = {{"Table\\a.mtt", 2, 1700000000, TextLikeBytes(3000)},
              {"資料\\ソフト.dat", 5, 1600000000, TextLikeBytes(100, 2)},
              {"empty.dat", 3, 0, {}}};
  return fx;
}

std::vector<std::string> Lines(const std::function<int(const OutputLine&)>& run, int& status) {
  std::vector<std::string> lines;
  status = run([&](const std::string& line) { lines.push_back(line); });
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

RegistryValueRecord* FindValue(EnvironmentFixture& fx, const std::string& key, const std::string& name) {
  for (auto& k : fx.registry->keys)
    if (k.path == key)
      for (auto& v : k.values)
        if (v.name == name) return &v;
  return nullptr;
}

// Each pair: the second file made from the first by one change, and the lines and status a
// comparison gives.
TEST(MntDiff, ReportsEachDifferenceInTheEventStyle) {
  // A long text is shown cut on a character, at most 256 bytes, with its size; a difference past
  // the cut still counts.
  std::string longText, shownLong = "\"";
  for (int i = 0; i < 300; ++i) longText += "ア";
  for (int i = 0; i < 127; ++i) shownLong += "ア";
  shownLong += "... (601 bytes)";
  TempDir dir;
  const std::string a = dir.File("a.mnt"), b = dir.File("b.mnt");
  WriteEnvironmentFixture(a, Base());
  struct Case {
    const char* name;
    std::function<void(EnvironmentFixture&)> change;
    std::vector<std::string> lines;
    int status;
  };
  const Case cases[] = {
      {"the same", [](EnvironmentFixture&) {}, {}, 0},
      {"a changed value",
       [](EnvironmentFixture& fx) { FindValue(fx, "\\System", "Secret File Name")->data = Bytes(std::string("新\0", 3)); },
       {"registry changed \\System\\Secret File Name = \"PWDソフト\" -> \"新\""},
       1},
      {"an added and a removed value",
       [](EnvironmentFixture& fx) {
         fx.registry->keys[0].values.erase(fx.registry->keys[0].values.begin() + 1);  // "Count"
         fx.registry->keys[2].values.push_back({"Dark", 4, {9, 0, 0, 0}});
       },
       {"registry removed \\Count = 7", "registry added \\System\\Colors\\Dark = 9"},
       1},
      {"a long text",
       [&](EnvironmentFixture& fx) { FindValue(fx, "\\System", "Secret File Name")->data = Bytes(longText + '\0'); },
       {"registry changed \\System\\Secret File Name = \"PWDソフト\" -> " + shownLong},
       1},
      {"a protected value", [](EnvironmentFixture& fx) { FindValue(fx, "\\System", "Admin String")->data = {'x', 0}; },
       {"registry changed \\System\\Admin String"},
       1},
      {"a key added with a value",
       [](EnvironmentFixture& fx) { fx.registry->keys.push_back({"\\New", {{"N", 1, Bytes(std::string("v\0", 2))}}}); },
       {"registry key added \\New", "registry added \\New\\N = \"v\""},
       1},
      {"a changed, an added and a removed file",
       [](EnvironmentFixture& fx) {
         fx.files[0].content[10] ^= 1;
         fx.files.erase(fx.files.begin() + 2);
         fx.files.push_back({"new.dat", 0, 5, {1}});
       },
       {"file changed CommonAppData:Table\\a.mtt", "file removed UserAppData:empty.dat", "file added Work:new.dat"},
       1},
      {"a file changed only in time", [](EnvironmentFixture& fx) { fx.files[1].modified = 1600000060; },
       {"file time UserDocument:資料\\ソフト.dat 2020-09-13 12:26:40 UTC -> 2020-09-13 12:27:40 UTC"},
       1},
      {"files in another order", [](EnvironmentFixture& fx) { std::swap(fx.files[0], fx.files[2]); }, {}, 0},
      {"a frame entry changed", [](EnvironmentFixture& fx) { fx.frame = MakeCustomisedFrameFileImage(); },
       {"frame changed 1"},
       1},
      {"the password file and the version",
       [](EnvironmentFixture& fx) {
         fx.password->push_back(4);
         fx.versionCode = "6.10";
         fx.registry->appKeyPath = "Software\\VEVUDAZ\\PLANOX\\6.10";
       },
       {"head version 6.00 -> 6.10", "head key path Software\\VEVUDAZ\\PLANOX\\6.00 -> Software\\VEVUDAZ\\PLANOX\\6.10",
        "password changed"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvironmentFixture fx = Base();
    c.change(fx);
    WriteEnvironmentFixture(b, fx);
    int status = -1;
    const auto lines = Lines([&](const OutputLine& out) { return DiffMntFiles(a, b, out); }, status);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(status, c.status);
  }

  // Two long texts that differ only past the cut, waiting for each other (the other file's
  // values come in the other order): still a change.
  EnvironmentFixture x = Base(), y = Base();
  x.registry->keys[1].values.push_back({"Long", 1, Bytes(longText + "x" + '\0')});
  x.registry->keys[1].values.push_back({"Last", 4, {1, 0, 0, 0}});
  y.registry->keys[1].values.push_back({"Last", 4, {1, 0, 0, 0}});
  y.registry->keys[1].values.push_back({"Long", 1, Bytes(longText + "y" + '\0')});
  WriteEnvironmentFixture(a, x);
  WriteEnvironmentFixture(b, y);
  int status = -1;
  const std::string shownLonger = shownLong.substr(0, shownLong.size() - 8) + "2 bytes)";
  EXPECT_EQ(Lines([&](const OutputLine& out) { return DiffMntFiles(a, b, out); }, status),
            (std::vector<std::string>{"registry changed \\System\\Long = " + shownLonger + " -> " + shownLonger}));
  EXPECT_EQ(status, 1);
}

TEST(MntDiff, FramesAndFilesMissingOnOneSideAndAnOlderLineFile) {
  TempDir dir;
  const std::string a = dir.File("a.mnt"), b = dir.File("b.mnt");
  EnvironmentFixture fx = Base();
  fx.frame.reset();
  fx.password.reset();
  fx.files = {fx.files[0]};
  WriteEnvironmentFixture(a, fx);
  WriteEnvironmentFixture(b, Base());
  int status = -1;
  EXPECT_EQ(Lines([&](const OutputLine& out) { return DiffMntFiles(a, b, out); }, status),
            (std::vector<std::string>{"frame added 1", "frame added 3", "frame added 16", "password added",
                                      "file added UserDocument:資料\\ソフト.dat", "file added UserAppData:empty.dat"}));
  EXPECT_EQ(status, 1);

  // Entries without folder types are set into the common documents, and are named so.
  WriteEnvironmentFixture(b, StandardLineFixture());
  const auto lines = Lines([&](const OutputLine& out) { return DiffMntFiles(a, b, out); }, status);
  const std::string all = Joined(lines);
  EXPECT_NE(all.find("head product code PLXMNT -> PLXSTD\n"), std::string::npos) << all;
  EXPECT_NE(all.find("file added CommonDocument:Std\\drawing.tpl\n"), std::string::npos) << all;
  EXPECT_NE(all.find("registry added \\Std System\\PWD Name = \"old.PWD\"\n"), std::string::npos) << all;
  EXPECT_EQ(status, 1);
}

TEST(MntDiff, ADamagedOrMissingFileIsTrouble) {
  TempDir dir;
  const std::string a = dir.File("a.mnt"), b = dir.File("b.mnt");
  WriteEnvironmentFixture(a, Base());
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(a, bytes));
  bytes[bytes.size() - 40] ^= 0x40;  // inside the last stored block of the first entry... or later ones
  ASSERT_TRUE(WriteFileBytes(b, bytes));
  int status = -1;
  auto lines = Lines([&](const OutputLine& out) { return DiffMntFiles(a, b, out); }, status);
  EXPECT_EQ(status, 2);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("problem: " + b + ": file entry ", 0), 0u) << Joined(lines);

  lines = Lines([&](const OutputLine& out) { return DiffMntFiles(a, dir.File("missing.mnt"), out); }, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(lines, std::vector<std::string>{"problem: " + dir.File("missing.mnt") + ": header: cannot open the file"});
}

TEST(MntDiff, DigestsAreSha256) {
  EXPECT_EQ(HexOf(Sha256Of("abc", 3)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string million(1000000, 'a');
  Sha256 pieces;
  for (std::size_t at = 0; at < million.size(); at += 999) pieces.Write(million.data() + at, std::min<std::size_t>(999, million.size() - at));
  EXPECT_EQ(HexOf(pieces.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int64_t ModifiedTime(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : -1;
}

std::string AsString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(MntExtract, WritesTheChosenEntriesByteForByteWithTheirTimes) {
  TempDir dir;
  const std::string file = dir.File("env.mnt");
  const EnvironmentFixture fx = Base();
  WriteEnvironmentFixture(file, fx);
  const fs::path out = dir.path() / "out";
  int status = -1;
  auto lines = Lines([&](const OutputLine& o) { return ExtractFromMntFile({file, out.string(), {}, false, false, false}, o); },
                     status);
  EXPECT_EQ(status, 0) << Joined(lines);
  // Natively the names are UTF-8.
  const fs::path japanese = out / "UserDocument" / "\xE8\xB3\x87\xE6\x96\x99" / "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.dat";
  EXPECT_EQ(ReadAll(out / "CommonAppData" / "Table" / "a.mtt"), AsString(fx.files[0].content));
  EXPECT_EQ(ModifiedTime(out / "CommonAppData" / "Table" / "a.mtt"), 1700000000);
  EXPECT_EQ(ReadAll(japanese), AsString(fx.files[1].content));
  EXPECT_EQ(ModifiedTime(japanese), 1600000000);
  EXPECT_TRUE(fs::exists(out / "UserAppData" / "empty.dat"));
  EXPECT_EQ(lines.back(), "result: 3 file(s) written");

  // A pattern chooses by stored path, without regard to case; an existing file stays without
  // --force.
  fs::remove_all(out);
  lines = Lines([&](const OutputLine& o) { return ExtractFromMntFile({file, out.string(), {"table\\*.MTT"}, false, false, false}, o); },
                status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"written " + (out / "CommonAppData" / "Table" / "a.mtt").string(),
                                             "result: 1 file(s) written"}));
  EXPECT_FALSE(fs::exists(out / "UserDocument"));
  { std::ofstream(out / "CommonAppData" / "Table" / "a.mtt", std::ios::trunc) << "mine"; }
  lines = Lines([&](const OutputLine& o) { return ExtractFromMntFile({file, out.string(), {"Table\\a.mtt"}, false, false, false}, o); },
                status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(lines.front(), "problem: CommonAppData:Table\\a.mtt: it exists (--force replaces it)");
  EXPECT_EQ(ReadAll(out / "CommonAppData" / "Table" / "a.mtt"), "mine");
  lines = Lines([&](const OutputLine& o) { return ExtractFromMntFile({file, out.string(), {"Table\\a.mtt"}, true, false, false}, o); },
                status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadAll(out / "CommonAppData" / "Table" / "a.mtt"), AsString(fx.files[0].content));
}

TEST(MntExtract, HostilePathsAndDamagedEntriesWriteNothing) {
  TempDir dir;
  const std::string file = dir.File("hostile.mnt");
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.files = {{"..\\..\\escaped.dat", 5, 0, {'x'}},
              {"C:\\drive.dat", 5, 0, {'x'}},
              {"Data\\CON", 5, 0, {'x'}},
              {"Data\\" + std::string(300, 'n'), 5, 0, {'x'}},
              {"Data\\damaged.dat", 5, 0, TextLikeBytes(2000)},
              {"Data\\good.dat", 5, 0, {'g'}}};
  WriteEnvironmentFixture(file, fx);
  // The last byte of the damaged entry (its last block's checksum), just before the good one.
  const MntFileReport report = ReadMntFile(file);
  ASSERT_EQ(report.files.size(), 6u);
  const SectionEntry* section = report.header.Find(static_cast<std::uint32_t>(SectionKind::FileData));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(file, bytes));
  bytes[report.header.Size() + section->offset + report.files[5].offset - 1] ^= 0x55;
  ASSERT_TRUE(WriteFileBytes(file, bytes));

  const fs::path out = dir.path() / "a" / "b" / "out";
  int status = -1;
  const auto lines = Lines([&](const OutputLine& o) { return ExtractFromMntFile({file, out.string(), {}, false, false, false}, o); },
                           status);
  EXPECT_EQ(status, 1);
  const std::string all = Joined(lines);
  for (const char* expected : {"problem: UserDocument:..\\..\\escaped.dat: the stored path could leave its folder",
                               "problem: UserDocument:C:\\drive.dat: the stored path", "problem: UserDocument:Data\\CON: the stored path",
                               "problem: UserDocument:Data\\nnnn", "the path would be too long",
                               "problem: UserDocument:Data\\damaged.dat: file entry 5 (Data\\damaged.dat) at offset",
                               "result: 1 file(s) written, 5 problem(s)"})
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  // Only the good entry is there, and nothing beside DIR or above it.
  std::vector<std::string> written;
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    if (e.is_regular_file()) written.push_back(fs::relative(e.path(), dir.path()).string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"a/b/out/UserDocument/Data/good.dat", "hostile.mnt"}));
}

// DIR may be shared: a link below it, put there by anyone, never takes a file elsewhere.
TEST(MntExtract, NoLinkBelowTheFolderIsFollowed) {
  struct Case {
    const char* link;  // below DIR, pointing outside
    const char* to;    // below the outside folder
    const char* why;
  };
  const Case cases[] = {
      {"UserDocument", "", "UserDocument\" is a link"},
      {"UserDocument/Data", "Data", "Data\" is a link"},
      {"UserDocument/Data/good.dat", "Data/good.dat", "a link or another thing that is no file is in its place"},
  };
  for (const Case& c : cases) {
    for (const bool force : {false, true}) {
      SCOPED_TRACE(std::string(c.link) + (force ? " --force" : ""));
      TempDir dir;
      const std::string file = dir.File("env.mnt");
      EnvironmentFixture fx;
      fx.registry = SampleRegistry();
      fx.files = {{"Data\\good.dat", 5, 0, {'g'}}, {"Other\\fine.dat", 3, 0, {'f'}}};  // beside DIR/UserDocument
      WriteEnvironmentFixture(file, fx);
      const fs::path outside = dir.path() / "outside", out = dir.path() / "out";
      fs::create_directories(outside / "Data");
      { std::ofstream(outside / "Data" / "good.dat") << "theirs"; }
      fs::create_directories((out / c.link).parent_path());
      fs::create_symlink(outside / c.to, out / c.link);
      int status = -1;
      const auto lines =
          Lines([&](const OutputLine& o) { return ExtractFromMntFile({file, out.string(), {}, force, false, false}, o); }, status);
      EXPECT_EQ(status, 1);
      const std::string all = Joined(lines);
      EXPECT_NE(all.find("problem: UserDocument:Data\\good.dat: "), std::string::npos) << all;
      EXPECT_NE(all.find(c.why), std::string::npos) << all;
      EXPECT_NE(all.find("result: 1 file(s) written, 1 problem(s)"), std::string::npos) << all;
      // The outside folder holds what it held, and nothing more.
      EXPECT_EQ(ReadAll(outside / "Data" / "good.dat"), "theirs");
      std::vector<std::string> there;
      for (const auto& e : fs::recursive_directory_iterator(outside)) there.push_back(fs::relative(e.path(), outside).string());
      std::sort(there.begin(), there.end());
      EXPECT_EQ(there, (std::vector<std::string>{"Data", "Data/good.dat"}));
      EXPECT_TRUE(fs::is_symlink(out / c.link));
    }
  }
}

TEST(MntExtract, FrameDataAndRegistryData) {
  TempDir dir;
  const std::string file = dir.File("env.mnt");
  EnvironmentFixture fx = Base();
  fx.registry->keys[0].values.push_back({"", 1, Bytes(std::string("default \"q\" \\\0", 14))});
  fx.registry->keys[0].values.push_back({"Big", 11, {1, 0, 0, 0, 0, 0, 0, 0}});
  WriteEnvironmentFixture(file, fx);
  const fs::path out = dir.path() / "out";
  int status = -1;
  auto lines = Lines([&](const OutputLine& o) { return ExtractFromMntFile({file, out.string(), {}, false, true, true}, o); }, status);
  EXPECT_EQ(status, 0) << Joined(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"written " + (out / "User.FRM").string(), "written " + (out / "registry.reg").string(),
                                             "result: 2 file(s) written"}))
      << "no file entries without a pattern";
  EXPECT_EQ(ReadAll(out / "User.FRM"), AsString(*fx.frame));

  // The .reg file is UTF-16; its ASCII lines read back byte for byte.
  const std::string reg = ReadAll(out / "registry.reg");
  ASSERT_GE(reg.size(), 2u);
  EXPECT_EQ(reg.substr(0, 2), "\xFF\xFE");
  std::string ascii;
  for (std::size_t i = 2; i + 1 < reg.size(); i += 2) ascii += reg[i + 1] == 0 ? reg[i] : '?';
  for (const char* expected : {"Windows Registry Editor Version 5.00\r\n; Left out, as a set never takes them from a file: "
                               "\\System\\Secret File Name, \\System\\Admin String, \\General\\Frame Name\r\n"
                               "\r\n[HKEY_CURRENT_USER\\Software\\VEVUDAZ\\PLANOX\\6.00]\r\n",
                               "\"Install\"=\"C:\\\\Program Files\\\\PLANOX\"\r\n", "\"Count\"=dword:00000007\r\n",
                               "@=\"default \\\"q\\\" \\\\\"\r\n", "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n",
                               "[HKEY_CURRENT_USER\\Software\\VEVUDAZ\\PLANOX\\6.00\\System]\r\n",
                               "\"Bits\"=hex:00,1b,5c,ff\r\n", "\"??\"=hex(7):64,8d,00,00,52,97,00,00,00,00\r\n",
                               "[HKEY_CURRENT_USER\\Software\\VEVUDAZ\\PLANOX\\6.00\\Empty]\r\n"})
    EXPECT_NE(ascii.find(expected), std::string::npos) << expected << "\n" << ascii;

  // A key outside the maker's is never written into a .reg file.
  fx.registry->appKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  WriteEnvironmentFixture(file, fx);
  lines = Lines([&](const OutputLine& o) { return ExtractFromMntFile({file, out.string(), {}, true, false, true}, o); }, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(lines.front(), "problem: registry data: the key \"Software\\Microsoft\\Windows\\CurrentVersion\\Run\" does not lie "
                           "below HKEY_CURRENT_USER\\Software\\VEVUDAZ\\; no .reg file is written");
  EXPECT_NE(ReadAll(out / "registry.reg").find('['), std::string::npos) << "the earlier file stays";
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2) << "no temporary file is left";
}

// Names that differ only in letter case are one file: extract and diff take the first entry, as a
// set does, and name the later one a duplicate; so are two codes of one character. A double-byte
// character whose trail byte is a letter ("ア" is 83 41) is no letter: it names another file than
// "ヂ" (83 61).
TEST(MntExtract, NamesThatDifferInCaseAreOneFile) {
  TempDir dir;
  const std::string a = dir.File("a.mnt"), b = dir.File("b.mnt");
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  // Each pair: the entry taken, then the later one for the same file.
  fx.files = {{"Setting\\CASE.INI", 5, 0, Bytes("first")},   {"setting\\case.ini", 5, 0, Bytes("second")},
              {"\x82\x60.dat", 5, 0, Bytes("wide A")},        {"\x82\x81.dat", 5, 0, Bytes("wide a")},  // Ａ ａ
              {"\x83\x9F.dat", 5, 0, Bytes("Alpha")},         {"\x83\xBF.dat", 5, 0, Bytes("alpha")},   // Α α
              {"\x84\x44.dat", 5, 0, Bytes("De")},            {"\x84\x74.dat", 5, 0, Bytes("de")},      // Д д
              {"\x87\x54.dat", 5, 0, Bytes("I")},             {"\xFA\x40.dat", 5, 0, Bytes("i")},       // Ⅰ ⅰ
              {"\xED\x40.dat", 5, 0, Bytes("NEC")},           {"\xFA\x5C.dat", 5, 0, Bytes("IBM")},     // 纊 twice
              {"\x83\x41.dat", 5, 0, Bytes("A")},             {"\x83\x61.dat", 5, 0, Bytes("a")}};
  WriteEnvironmentFixture(a, fx);
  const fs::path out = dir.path() / "out";
  int status = -1;
  auto lines = Lines([&](const OutputLine& o) { return ExtractFromMntFile({a, out.string(), {}, false, false, false}, o); }, status);
  EXPECT_EQ(status, 0) << Joined(lines);
  const std::string all = Joined(lines);
  for (std::size_t i = 1; i < 12; i += 2)
    EXPECT_NE(all.find("duplicate UserDocument:" + fx.files[i].path + ": an earlier entry names this file"), std::string::npos)
        << fx.files[i].path << "\n" << all;
  EXPECT_NE(all.find("result: 8 file(s) written"), std::string::npos) << all;
  const fs::path user = out / "UserDocument";
  EXPECT_EQ(ReadAll(user / "Setting" / "CASE.INI"), "first");
  EXPECT_FALSE(fs::exists(user / "setting"));
  EXPECT_EQ(ReadAll(user / "\xEF\xBC\xA1.dat"), "wide A");
  EXPECT_EQ(ReadAll(user / "\xCE\x91.dat"), "Alpha");
  EXPECT_FALSE(fs::exists(user / "\xCE\xB1.dat"));
  EXPECT_EQ(ReadAll(user / "\xD0\x94.dat"), "De");
  EXPECT_EQ(ReadAll(user / "\xE2\x85\xA0.dat"), "I");
  EXPECT_EQ(ReadAll(user / "\xE7\xBA\x8A.dat"), "NEC");
  EXPECT_EQ(ReadAll(user / "\xE3\x82\xA2.dat"), "A");        // ア
  EXPECT_EQ(ReadAll(user / "\xE3\x83\x82.dat"), "a");        // ヂ (83 61)

  // The later entries are no difference: a file with the first entries only compares the same.
  EnvironmentFixture firsts = fx;
  firsts.files.clear();
  for (std::size_t i = 0; i < fx.files.size(); ++i)
    if (i % 2 == 0 || i >= 12) firsts.files.push_back(fx.files[i]);
  WriteEnvironmentFixture(b, firsts);
  lines = Lines([&](const OutputLine& o) { return DiffMntFiles(a, b, o); }, status);
  EXPECT_EQ(status, 0) << Joined(lines);
  EXPECT_EQ(lines.size(), 6u) << Joined(lines);
  EXPECT_NE(Joined(lines).find("duplicate " + a + ": UserDocument:setting\\case.ini"), std::string::npos) << Joined(lines);
  EXPECT_NE(Joined(lines).find("duplicate " + a + ": UserDocument:\xFA\x5C.dat"), std::string::npos) << Joined(lines);
  // Where the first entries differ, that is the difference, whatever the later ones hold.
  firsts.files[0].content = Bytes("second");
  firsts.files[2].content = Bytes("alpha");
  WriteEnvironmentFixture(b, firsts);
  lines = Lines([&](const OutputLine& o) { return DiffMntFiles(a, b, o); }, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(Joined(lines).find("file changed UserDocument:Setting\\CASE.INI"), std::string::npos) << Joined(lines);
  EXPECT_NE(Joined(lines).find("file changed UserDocument:\x83\x9F.dat"), std::string::npos) << Joined(lines);
}

TEST(MntTable, ChecksTheTableAndShowsWhereASetPutsEachValue) {
  TempDir dir;
  const std::string table = dir.File("BaseTable.mtt"), file = dir.File("std.mnt");
  WriteEnvironmentFixture(file, StandardLineFixture());
  std::ofstream(table, std::ios::binary) << StandardLineTable() << "key\t\\Std Work\t\r\nkey\t\\Other\t\\Elsewhere\r\n";
  int status = -1;
  auto lines = Lines([&](const OutputLine& o) { return CheckConversionTableFile(table, &file, o); }, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "table: \"" + table + "\" (CP932)",
                       "mappings: 3 key(s), 2 value(s), 2 attribute code(s)",
                       "result: sound",
                       "file: \"" + file + "\"",
                       "keep \\Install (not set: no group)",
                       "move \\Std System\\PWD Name -> \\System\\Old Secret File Name",
                       "move \\Std System\\Mode -> \\System\\Mode",
                       "drop \\Std System\\Obsolete",
                       "move \\Std System\\Colors\\背景 -> \\System\\Colors\\背景",
                       "keep \\TEXT\\Font",
                       "keep \\General\\Start Up Application",
                       "unused key \\Std Work (drop)",
                       "unused key \\Other -> \\Elsewhere",
                   }));

  std::ofstream(table, std::ios::binary | std::ios::trunc) << StandardLineTable() << "rename\t\\A\t\\B\r\nkey\t\\Std System\t\\X\r\n";
  lines = Lines([&](const OutputLine& o) { return CheckConversionTableFile(table, &file, o); }, status);
  EXPECT_EQ(status, 1);
  const std::string sound = StandardLineTable();
  const auto head = std::count(sound.begin(), sound.end(), '\n');
  EXPECT_EQ(lines, (std::vector<std::string>{"table: \"" + table + "\" (CP932)",
                                             "problem: line " + std::to_string(head + 1) + ": unknown record \"rename\"",
                                             "problem: line " + std::to_string(head + 2) + ": the old path is mapped twice",
                                             "result: NOT SOUND (2 problem(s))"}));

  std::ofstream(table, std::ios::binary | std::ios::trunc) << StandardLineTable();
  const std::string missing = dir.File("missing.mnt");
  lines = Lines([&](const OutputLine& o) { return CheckConversionTableFile(table, &missing, o); }, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(lines.back(), "problem: header: cannot open the file");
}

// A history folder as the program leaves it, with a point that cannot be read among its points
// and a stranger beside them; any two points compare with diff.
TEST(MntHistory, ListsThePointsOldestFirstWithWhatChangedSinceThePointBefore) {
  TempDir dir;
  EnvironmentFixture fx = Base();
  WriteEnvironmentFixture(dir.File("20240301-090000-00.mnt"), fx);
  WriteEnvironmentFixture(dir.File("20240302-090000-00.mnt"), fx);
  FindValue(fx, "\\System", "Bits")->data = {1};
  fx.files[0].modified += 60;
  fx.files.pop_back();
  fx.frame = MakeCustomisedFrameFileImage();
  WriteEnvironmentFixture(dir.File("20240305-143012-00.mnt"), fx);
  WriteEnvironmentFixture(dir.File("20240306-100000-00.mnt"), fx);
  fs::resize_file(dir.path() / "20240306-100000-00.mnt", 200);  // its head, and not its sections
  fx.password->push_back(9);
  WriteEnvironmentFixture(dir.File("20240307-100000-00.mnt"), fx);
  std::ofstream(dir.File("20240308-100000-00.mnt")) << "no environment file";
  auto size = [&](const char* name) { return std::to_string(fs::file_size(dir.path() / name)); };

  int status = -1;
  const auto lines = Lines([&](const OutputLine& o) { return ListHistoryFolder(dir.path().string(), o); }, status);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(lines.size(), 5u) << Joined(lines);
  EXPECT_EQ(lines[0], "2024-03-01 09:00:00  " + size("20240301-090000-00.mnt") + " bytes  first point  (20240301-090000-00.mnt)");
  EXPECT_EQ(lines[1], "2024-03-02 09:00:00  " + size("20240302-090000-00.mnt") + " bytes  no change  (20240302-090000-00.mnt)");
  EXPECT_EQ(lines[2], "2024-03-05 14:30:12  " + size("20240305-143012-00.mnt") +
                          " bytes  1 registry value, 1 frame entry, 2 files  (20240305-143012-00.mnt)");
  EXPECT_EQ(lines[3].rfind("2024-03-06 10:00:00  200 bytes  damaged: ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4], "2024-03-07 10:00:00  " + size("20240307-100000-00.mnt") + " bytes  password file  (20240307-100000-00.mnt)");

  std::string out;
  EXPECT_EQ(RunMntCheck("history '" + dir.path().string() + "'", out), 1);
  EXPECT_NE(out.find("bytes  first point"), std::string::npos) << out;
  EXPECT_EQ(RunMntCheck("history '" + dir.File("missing") + "'", out), 0) << "an empty history";
  EXPECT_EQ(out, "");
  EXPECT_EQ(RunMntCheck("history '" + dir.File("20240308-100000-00.mnt") + "'", out), 2) << out;
  EXPECT_EQ(RunMntCheck("history", out), 2);
  EXPECT_EQ(RunMntCheck("diff '" + dir.File("20240302-090000-00.mnt") + "' '" + dir.File("20240305-143012-00.mnt") + "'", out), 1);
  EXPECT_NE(out.find("frame changed 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("file time CommonAppData:Table\\a.mtt"), std::string::npos) << out;
}

TEST(MntCheckTool, CommandsAndTheirExitStatus) {
  TempDir dir;
  const std::string a = dir.File("a.mnt"), b = dir.File("b.mnt"), table = dir.File("t.mtt");
  WriteEnvironmentFixture(a, Base());
  EnvironmentFixture changed = Base();
  changed.files[1].content.push_back('!');
  WriteEnvironmentFixture(b, changed);
  std::ofstream(table, std::ios::binary) << StandardLineTable();
  const std::string definition = dir.File("Tavora.tvv"), cut = dir.File("cut.tvv");
  ASSERT_TRUE(WriteDefinitionFile(definition, "app 1\ngroup \x8A\xEE\x96\x7B default\n  reg \\System\n"));  // 基本
  std::vector<std::uint8_t> bytes = BuildDefinitionFile("app 1\ngroup G\n");
  bytes.resize(bytes.size() - 4);
  ASSERT_TRUE(WriteFixtureBytes(cut, bytes));
  std::string out;
  struct Case {
    std::string args;
    int status;
    std::string output;  // a part of it
  };
  const Case cases[] = {
      {"diff '" + a + "' '" + a + "'", 0, ""},
      // Shown in UTF-8 on a native terminal.
      {"diff '" + a + "' '" + b + "'", 1, "file changed UserDocument:\xE8\xB3\x87\xE6\x96\x99\\\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.dat\n"},
      // Paths are shown as given, in UTF-8.
      {"diff '" + a + "' '" + dir.File("\xE7\x84\xA1\xE3\x81\x84.mnt") + "'", 2,
       "problem: " + dir.File("\xE7\x84\xA1\xE3\x81\x84.mnt") + ": header: cannot open the file\n"},
      {"diff '" + a + "'", 2, "usage:"},
      {"extract '" + a + "' -o '" + dir.File("out") + "' '\xE8\xB3\x87\xE6\x96\x99\\*'", 0, "result: 1 file(s) written"},
      {"extract '" + a + "' -o '" + dir.File("out") + "' '\xE8\xB3\x87\xE6\x96\x99\\*'", 1, "it exists"},
      {"extract '" + a + "'", 2, "usage:"},
      {"table '" + table + "'", 0, "result: sound"},
      {"table '" + a + "'", 1, "result: NOT SOUND"},
      {"table", 2, "usage:"},
      {"definition '" + definition + "'", 0, "\napp 1\ngroup \xE5\x9F\xBA\xE6\x9C\xAC default\n  reg \\System\nresult: sound\n"},
      {"definition '" + cut + "'", 1, "problem: the file ends before its end record"},
      {"definition", 2, "usage:"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunMntCheck(c.args, out), c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.output), std::string::npos) << c.args << "\n" << out;
    if (c.output.empty()) {
      EXPECT_EQ(out, "") << c.args;
    }
  }
}

// The work-management password and the identifier are shown as present and of what length, in
// any letter case of their names, never their data; the help says so.
TEST(MntCheckTool, TheProtectedValuesAreNeverShown) {
  TempDir dir;
  const std::string file = dir.File("env.mnt");
  EnvironmentFixture fx = Base();  // "Admin String" holds "secret"
  fx.registry->keys[1].values.push_back({"RANDAM ID", 1, Bytes(std::string("their id\0", 9))});
  WriteEnvironmentFixture(file, fx);
  std::string out;
  EXPECT_EQ(RunMntCheck("'" + file + "'", out), 0) << out;
  EXPECT_NE(out.find("    \"Admin String\" REG_SZ (protected: 7 bytes, not shown)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("    \"RANDAM ID\" REG_SZ (protected: 9 bytes, not shown)\n"), std::string::npos) << out;
  for (const std::string& command : {"'" + file + "'", "--summary '" + file + "'", "diff '" + file + "' '" + file + "'"}) {
    RunMntCheck(command, out);
    EXPECT_EQ(out.find("secret"), std::string::npos) << command << "\n" << out;
    EXPECT_EQ(out.find("their id"), std::string::npos) << command << "\n" << out;
  }
  EXPECT_EQ(RunMntCheck("--help", out), 0);
  EXPECT_NE(out.find("shown as present and of what length, never their data"), std::string::npos) << out;
}

// An output folder whose name ends in "ソ", "表", "十" or "能" (whose second CP932 byte is a
// backslash's) is that folder, given with a separator after it or without.
TEST(MntCheckTool, ExtractWritesIntoAFolderWhoseNameEndsInAJapaneseCharacter) {
  TempDir dir;
  const std::string file = dir.File("env.mnt");
  WriteEnvironmentFixture(file, Base());
  for (const char* last : {"\xE3\x82\xBD", "\xE8\xA1\xA8", "\xE5\x8D\x81", "\xE8\x83\xBD"}) {
    for (const char* after : {"", "/"}) {
      const std::string name = std::string("\xE5\x87\xBA\xE5\x8A\x9B") + last;  // 出力 and the last character
      std::string output;
      EXPECT_EQ(RunMntCheck("extract --force '" + file + "' -o '" + dir.File(name) + after + "' 'Table/*' --registry", output), 0)
          << output;
      EXPECT_TRUE(fs::exists(dir.path() / name / "CommonAppData" / "Table" / "a.mtt")) << name << "\n" << output;
      EXPECT_TRUE(fs::exists(dir.path() / name / "registry.reg")) << name << "\n" << output;
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 5) << "env.mnt and four folders";
}

// extract as scripts run it: the values a set guards stay out of a .reg file, "/" separates as
// "\\" does, and a pattern that matches nothing is its own exit status.
TEST(MntCheckTool, ExtractGuardedValuesSlashPatternsAndUnmatchedPatterns) {
  TempDir dir;
  const std::string file = dir.File("env.mnt");
  EnvironmentFixture fx = Base();
  fx.registry->keys[1].values.push_back({"Randam ID", 1, Bytes(std::string("their id\0", 9))});
  fx.registry->keys[1].values.push_back({"default directories", 1, Bytes(std::string("C:\\Theirs\0", 10))});
  fx.registry->keys[1].values.push_back({"Kept", 1, Bytes(std::string("plain\0", 6))});
  WriteEnvironmentFixture(file, fx);
  struct Case {
    std::string args;  // after "extract FILE -o DIR"
    int status;
    std::string output;              // a part of it
    std::vector<fs::path> written;   // below DIR
  };
  const Case cases[] = {
      {"'table/*.mtt'", 0, "result: 1 file(s) written", {"CommonAppData/Table/a.mtt"}},
      {"'\xE8\xB3\x87\xE6\x96\x99/*' 'Table\\a.mtt'", 0, "result: 2 file(s) written",
       {"UserDocument/\xE8\xB3\x87\xE6\x96\x99/\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.dat", "CommonAppData/Table/a.mtt"}},
      {"'Table/*' 'Tabel/*'", 3, "unmatched: no file entry matches the pattern \"Tabel/*\"", {"CommonAppData/Table/a.mtt"}},
      // A problem comes first: the file is there already.
      {"'Table/*' 'nothing*'", 1, "it exists", {}},
      {"'nothing*'", 3, "result: 0 file(s) written", {}},
      {"--registry", 0, "result: 1 file(s) written", {"registry.reg"}},  // read below
  };
  for (const Case& c : cases) {
    const fs::path out = dir.path() / "out";
    if (c.status != 1) fs::remove_all(out);
    std::string output;
    EXPECT_EQ(RunMntCheck("extract '" + file + "' -o '" + out.string() + "' " + c.args, output), c.status) << c.args << "\n" << output;
    EXPECT_NE(output.find(c.output), std::string::npos) << c.args << "\n" << output;
    for (const fs::path& written : c.written) EXPECT_TRUE(fs::exists(out / written)) << c.args << " " << written;
  }

  const std::string reg = ReadAll(dir.path() / "out" / "registry.reg");
  std::string ascii;  // the .reg file is UTF-16: its ASCII characters
  for (std::size_t i = 2; i + 1 < reg.size(); i += 2) ascii += reg[i + 1] == 0 ? reg[i] : '?';
  EXPECT_NE(ascii.find("Windows Registry Editor Version 5.00\r\n; Left out, as a set never takes them from a file: "
                       "\\System\\Secret File Name, \\System\\Admin String, \\System\\Randam ID, "
                       "\\System\\Default Directories, \\General\\Frame Name\r\n"),
            std::string::npos)
      << ascii;
  EXPECT_NE(ascii.find("\"Kept\"=\"plain\"\r\n"), std::string::npos) << ascii;
  EXPECT_NE(ascii.find("\"Count\"=dword:00000007"), std::string::npos) << ascii;
  for (const char* absent : {"\"Secret File Name\"=", "\"Admin String\"=", "\"Randam ID\"=", "\"default directories\"=",
                             "\"Frame Name\"=", "secret", "their id", "Theirs", "User.FRM"})
    EXPECT_EQ(ascii.find(absent), std::string::npos) << absent << "\n" << ascii;
}

// Reports are shown in the terminal's encoding, as the locale names it.
TEST(MntCheckTool, WritesInTheTerminalsEncoding) {
  TempDir dir;
  const std::string a = dir.File("a.mnt"), b = dir.File("b.mnt");
  WriteEnvironmentFixture(a, Base());
  EnvironmentFixture changed = Base();
  changed.files[1].content.push_back('!');
  WriteEnvironmentFixture(b, changed);
  const std::string path = "\xE8\xB3\x87\xE6\x96\x99\\";  // 資料 and a backslash
  std::string out;
  EXPECT_EQ(RunMntCheck("diff '" + a + "' '" + b + "'", out), 1);  // the tests' locale, C or UTF-8: UTF-8
  EXPECT_NE(out.find("file changed UserDocument:" + path), std::string::npos) << out;
  EXPECT_EQ(std::system(("LC_ALL=ja_JP.UTF-8 " + std::string(MNTCHECK_PATH) + " diff '" + a + "' '" + b + "' > '" +
                         dir.File("utf8.txt") + "'").c_str()) >> 8, 1);
  EXPECT_NE(ReadAll(dir.File("utf8.txt")).find("file changed UserDocument:" + path), std::string::npos);

  // EUC-JP, with a locale of that set made here (skipped where the system cannot make one).
  const std::string locales = dir.File("locales");
  fs::create_directories(locales);
  if (std::system(("localedef -i ja_JP -f EUC-JP '" + locales + "/ja_JP.EUC-JP' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no EUC-JP locale can be made here";
  EXPECT_EQ(std::system(("LOCPATH='" + locales + "' LC_ALL=ja_JP.EUC-JP " + std::string(MNTCHECK_PATH) + " diff '" + a + "' '" +
                         b + "' > '" + dir.File("euc.txt") + "'").c_str()) >> 8, 1);
  // 資料 is BB F1 CE C1 in EUC-JP.
  EXPECT_NE(ReadAll(dir.File("euc.txt")).find("file changed UserDocument:\xBB\xF1\xCE\xC1\\"), std::string::npos)
      << ReadAll(dir.File("euc.txt"));
}

}  // namespace
