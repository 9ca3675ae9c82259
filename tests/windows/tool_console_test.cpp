// mntcheck and framedump as an administrator runs them on a Japanese system: a console (code
// page 932, as "chcp 932" sets it) shows their Japanese paths and texts as they are, a file gets
// CP932 bytes, and an argument CP932 cannot hold is refused rather than taken for another file.
// extract writes into a folder whose name ends in a character whose second byte is a backslash's.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/file_bytes.h"
#include "fixtures/environment_fixture.h"
#include "fixtures/frame_fixtures.h"
#include "fixtures/host_path.h"
#include "fixtures/start_process.h"
#include "fixtures/temp_dir.h"
#include "mnt_extract.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

namespace fs = std::filesystem;

const std::wstring kMntCheck = win::Wide(fixtures::WindowsPathFromHost(MNTCHECK_EXE));
const std::wstring kFrameDump = win::Wide(fixtures::WindowsPathFromHost(FRAMEDUMP_EXE));

// The exit code of the program, its output gone to `output`.
DWORD RunProgram(const std::wstring& program, const std::wstring& arguments, HANDLE output) {
  PROCESS_INFORMATION process{};
  if (!fixtures::CreateProcessRetrying(program.c_str(), L"\"" + program + L"\" " + arguments, 0, nullptr, process, output))
    return static_cast<DWORD>(-1);
  win::KernelHandle thread(process.hThread), owner(process.hProcess);
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(process.hProcess, &code);
  return code;
}

class ToolConsole : public ::testing::Test {
 protected:
  // A console of this test program's own, its standard handles kept as they were.
  static void SetUpTestSuite() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), error = GetStdHandle(STD_ERROR_HANDLE), in = GetStdHandle(STD_INPUT_HANDLE);
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    SetConsoleOutputCP(932);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, error);
    SetStdHandle(STD_INPUT_HANDLE, in);
  }
  // The console stays until the program ends: freeing it would close the standard handles it
  // was made with, which are the test program's own output again, and every later test would
  // write into nothing.

  // Runs the program into a new screen buffer of the console; `shown` is what the console shows,
  // one line per row without the spaces that fill it.
  static DWORD RunInConsole(const std::wstring& program, const std::wstring& arguments, std::string& shown) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    win::FileHandle buffer(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr));
    EXPECT_TRUE(buffer);
    SetConsoleScreenBufferSize(buffer.Get(), COORD{500, 200});  // rows wide enough that no line wraps
    const DWORD code = RunProgram(program, arguments, buffer.Get());
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(buffer.Get(), &info));
    shown.clear();
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(buffer.Get(), line.data(), info.dwSize.X, COORD{0, row}, &read);
      line.resize(read);
      while (!line.empty() && line.back() == L' ') line.pop_back();
      shown += win::Narrow(line) + "\n";
    }
    return code;
  }

  // Runs the program with its output into a file; gives the file's bytes.
  DWORD RunIntoFile(const std::wstring& program, const std::wstring& arguments, std::string& bytes) const {
    const fs::path path = dir_.path() / "output.txt";
    DWORD code;
    {
      SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
      win::FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
      EXPECT_TRUE(file);
      code = RunProgram(program, arguments, file.Get());
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return code;
  }

  std::string Cp932(const fs::path& path) const { return win::Narrow(path.wstring()); }

  TempDir dir_;
};

TEST_F(ToolConsole, JapanesePathsAndTextsShowInAConsoleAndGoToAFileAsCp932) {
  const fs::path folder = dir_.path() / L"表";
  fs::create_directories(folder);
  const fs::path mnt = folder / L"ソ十.mnt", frame = folder / L"ソ十.FRM";
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.files = {{"資料\\ソフト.dat", 5, 1600000000, TextLikeBytes(100)}};
  WriteEnvironmentFixture(Cp932(mnt), fx);
  ASSERT_TRUE(WriteFileBytes(Cp932(frame), MakeCustomisedFrameFileImage()));

  std::string shown;
  EXPECT_EQ(RunInConsole(kMntCheck, L"\"" + mnt.wstring() + L"\"", shown), 0u) << shown;
  EXPECT_NE(shown.find("file: \"" + Cp932(mnt) + "\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("資料\\ソフト.dat"), std::string::npos) << shown;
  EXPECT_EQ(RunInConsole(kFrameDump, L"\"" + frame.wstring() + L"\" 1", shown), 0u) << shown;
  EXPECT_NE(shown.find("popup \"編集\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"ソート\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"マイツール\""), std::string::npos) << shown;

  std::string bytes;
  EXPECT_EQ(RunIntoFile(kMntCheck, L"\"" + mnt.wstring() + L"\"", bytes), 0u) << bytes;
  EXPECT_NE(bytes.find("file: \"" + Cp932(mnt) + "\""), std::string::npos) << bytes;
  EXPECT_EQ(RunIntoFile(kFrameDump, L"\"" + frame.wstring() + L"\" 1", bytes), 0u) << bytes;
  EXPECT_NE(bytes.find("popup \"編集\""), std::string::npos) << bytes;
}

// An argument CP932 cannot hold would name another file ("resume.mnt" for "résumé.mnt", here a
// sound one): both tools refuse it with 2 and say which.
TEST_F(ToolConsole, AnArgumentCp932CannotHoldIsRefused) {
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  WriteEnvironmentFixture(Cp932(dir_.path() / "resume.mnt"), fx);
  ASSERT_TRUE(WriteFileBytes(Cp932(dir_.path() / "resume.FRM"), MakeCustomisedFrameFileImage()));
  const fs::path odd = dir_.path() / L"r\u00E9sum\u00E9";
  const std::string shownOdd = win::Narrow(odd.wstring());
  const struct {
    const std::wstring& program;
    std::wstring arguments;
    const char* tool;
  } cases[] = {
      {kMntCheck, L"\"" + odd.wstring() + L".mnt\"", "mntcheck"},
      {kMntCheck, L"extract \"" + (dir_.path() / "resume.mnt").wstring() + L"\" -o \"" + odd.wstring() + L"\"", "mntcheck"},
      {kFrameDump, L"\"" + odd.wstring() + L".FRM\"", "framedump"},
  };
  for (const auto& c : cases) {
    std::string shown;
    EXPECT_EQ(RunInConsole(c.program, c.arguments, shown), 2u) << shown;
    EXPECT_NE(shown.find(std::string(c.tool) + ": " + shownOdd), std::string::npos) << shown;
    EXPECT_NE(shown.find("the name has characters that CP932 cannot hold"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("file: "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("application"), std::string::npos) << shown;
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "resume"));
}

// A folder whose name ends in "ソ" (83 5C), "表" (95 5C), "十" (8F 5C) or "能" (94 5C) is that
// folder: nothing is written beside it, with or without a backslash after it.
TEST_F(ToolConsole, ExtractWritesIntoAFolderWhoseLastCharacterEndsInABackslashByte) {
  EnvironmentFixture fx;
  fx.registry = SampleRegistry();
  fx.files = {{"Data\\a.dat", 5, 1600000000, {'a'}}};
  const std::string file = Cp932(dir_.path() / "env.mnt");
  WriteEnvironmentFixture(file, fx);
  for (const char* last : {"ソ", "表", "十", "能"}) {
    for (const char* after : {"", "\\"}) {
      const std::string name = std::string("出力") + last;
      const fs::path out = dir_.path() / win::Wide(name);
      std::string lines;
      EXPECT_EQ(ExtractFromMntFile({file, Cp932(dir_.path()) + "\\" + name + after, {"Data\\*"}, true, false, true},
                                   [&](const std::string& l) { lines += l + "\n"; }),
                kExtractAllWritten)
          << lines;
      EXPECT_TRUE(fs::exists(out / "UserDocument" / "Data" / "a.dat")) << name << "\n" << lines;
      EXPECT_TRUE(fs::exists(out / "registry.reg")) << name << "\n" << lines;
      std::vector<fs::path> beside;
      for (const auto& entry : fs::directory_iterator(dir_.path())) beside.push_back(entry.path().filename());
      std::sort(beside.begin(), beside.end());
      EXPECT_TRUE(std::find(beside.begin(), beside.end(), fs::path(win::Wide(name))) != beside.end()) << lines;
      for (const fs::path& entry : beside)
        EXPECT_TRUE(entry == "env.mnt" || (win::Narrow(entry.wstring()).rfind("出力", 0) == 0 &&
                                                win::Narrow(entry.wstring()).size() == name.size()))
            << win::Narrow(entry.wstring()) << " beside the folder";
    }
  }
}

}  // namespace
