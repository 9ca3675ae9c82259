// Operations started from the wizard run while every window keeps answering: a progress window
// shows how far they have come, their messages and questions come up as before, and a save can
// be cancelled without loss.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/text.h"
#include "driver/driver.h"
#include "fixtures/host_path.h"
#include "fixtures/installation.h"
#include "resource_ids.h"
#include "win/handle.h"
#include "win/wide.h"

namespace {

using e2e::PropertySheetWindow;
using fixtures::Installation;

const std::string kCaption = "PLANOX 2014 環境保守";
const std::string kVersionKey = Installation::VersionKey("6.00");
constexpr std::uint64_t kMegabyte = 1 << 20;

// What a test saw of the program's windows while an operation ran.
struct Watch {
  int probes = 0;
  int unanswered = 0;
  DWORD slowestMs = 0;
  bool progressWindowSeen = false;
  std::vector<int> positions;  // of the progress bar, as they changed
  std::vector<std::string> steps;  // the step line, as it changed
};

// What the progress window showed while the operation was held at a point of its file data.
struct HeldView {
  bool picture = false;  // whether to take the README's picture of it
  bool seen = false;
  int position = -1;
  std::string step, file, timeLeft;
  std::string screenshot;
};

// Copies files of this machine (its shared libraries: real data, not made-up bytes) into
// `folder` until `bytes` are there, those of the main library folder first in name order, then,
// on a machine with fewer, others found below /usr/lib; the number of files copied.
int CopyMachineFiles(const std::string& folder, std::uint64_t bytes) {
  namespace fs = std::filesystem;
  const fs::path main = win::Wide(fixtures::WindowsPathFromHost("/usr/lib/x86_64-linux-gnu"));
  const fs::path all = win::Wide(fixtures::WindowsPathFromHost("/usr/lib"));
  auto wanted = [](const fs::directory_entry& entry) {
    std::error_code error;
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) return false;
    const std::uint64_t size = entry.file_size(error);
    return !error && size >= 64 * 1024 && size <= 24 * kMegabyte &&
           entry.path().filename().wstring().find(L".so") != std::wstring::npos;
  };
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(main, error))
    if (wanted(entry)) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  Installation::WriteFile(folder, ".keep", "");
  DeleteFileW(win::Wide(folder + ".keep").c_str());
  std::uint64_t copied = 0;
  int count = 0;
  auto copy = [&](const fs::path& source) {
    // A name already copied from another folder is passed over.
    if (!CopyFileW(source.c_str(), (win::Wide(folder) + source.filename().wstring()).c_str(), TRUE)) return;
    copied += fs::file_size(source, error);
    ++count;
  };
  for (const fs::path& source : found) {
    if (copied >= bytes) break;
    copy(source);
  }
  for (fs::recursive_directory_iterator it(all, fs::directory_options::skip_permission_denied, error), end;
       copied < bytes && it != end; it.increment(error)) {
    if (it->path().parent_path() != main && wanted(*it)) copy(it->path());
  }
  if (copied < bytes) ADD_FAILURE() << "only " << copied << " bytes of shared libraries found below /usr/lib";
  return count;
}

// Writes one file of `bytes` joined from this machine's shared libraries, in name order: a file
// large enough that closing and moving it is work of its own.
void JoinMachineFiles(const std::string& path, std::uint64_t bytes) {
  std::vector<std::filesystem::path> sources;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(
           win::Wide(fixtures::WindowsPathFromHost("/usr/lib/x86_64-linux-gnu") + "\\")))) {
    std::error_code error;
    if (entry.is_regular_file(error) && entry.path().filename().wstring().find(L".so") != std::wstring::npos)
      sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  std::ofstream out(std::filesystem::path(win::Wide(path)), std::ios::binary);
  std::vector<char> buffer(1 << 20);
  std::uint64_t written = 0;
  while (out && written < bytes && !sources.empty()) {
    for (const auto& source : sources) {
      std::ifstream in(source, std::ios::binary);
      while (written < bytes && in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())).gcount() > 0) {
        const std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(in.gcount()), bytes - written);
        out.write(buffer.data(), static_cast<std::streamsize>(take));
        written += take;
      }
      if (written >= bytes) break;
    }
  }
  out.close();
  if (written < bytes || !out) ADD_FAILURE() << "could not write " << bytes << " bytes into " << path;
}

// Whether two files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream x(std::filesystem::path(win::Wide(a)), std::ios::binary), y(std::filesystem::path(win::Wide(b)), std::ios::binary);
  if (!x || !y) return false;
  std::vector<char> p(1 << 20), q(1 << 20);
  for (;;) {
    x.read(p.data(), static_cast<std::streamsize>(p.size()));
    y.read(q.data(), static_cast<std::streamsize>(q.size()));
    if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
    if (x.gcount() == 0) return true;
  }
}

std::vector<std::string> FileNames(const std::string& folder, const std::string& pattern = "*") {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  win::FindHandle find(FindFirstFileW(win::Wide(folder + pattern).c_str(), &data));
  if (!find) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(win::Narrow(data.cFileName));
  } while (FindNextFileW(find.Get(), &data));
  std::sort(names.begin(), names.end());
  return names;
}

class ProgressTest : public ::testing::Test {
 protected:
  ProgressTest() : installation_(e2e::CurrentTestName()) {
    installation_.AddVersion("6.00");
    installation_.WriteDefinition(
        "app 1\n"
        "group System default\n"
        "  reg \\System\n"
        "group Data default\n"
        "  file UserDocument \"Data\\*\"\n");
    installation_.InstallBasicPart(Installation::ReadFile(installation_.ProgramPath()));
    data_ = installation_.UserDocumentFolder() + "Data\\";
  }

  // The wizard, up to the page of the function chosen by the radio button `choice`.
  HWND OpenFunction(int choice) {
    tavora_.emplace(e2e::Process::Start(installation_.ProgramPath()));
    e2e::WizardFunctionPage at = e2e::OpenWizardFunction(*tavora_, choice);
    sheet_ = at.sheet;
    return at.page;
  }

  // The save page with `target` typed in.
  bool OpenSavePage(const std::string& target) {
    HWND page = OpenFunction(IDC_FUNC_SAVE);
    return page && e2e::WaitUntil([&] { return sheet_.Buttons().finish; }) &&
           e2e::SetEditText(page, IDC_FILE_NAME, target);
  }

  // The data selection page for a set from `file`, everything ticked as the definition says.
  bool OpenDataSelection(const std::string& file) {
    return e2e::NextToDataSelection(sheet_, OpenFunction(IDC_FUNC_RESTORE), file) != nullptr;
  }

  HWND ProgressWindow(const std::string& function) const {
    const std::vector<HWND> found = e2e::FindWindows(*tavora_, {"#32770", kCaption + " - " + function + "中"});
    return found.empty() ? nullptr : found.front();
  }

  // One look at the program: every window of it, shown or not, probed with WM_NULL (one second
  // to answer), the progress window's bar and step read. A program held at its point gets a look
  // of its own.
  void Look(Watch& watch, const std::string& function, e2e::HoldAt* hold = nullptr, HeldView* held = nullptr) {
    for (HWND window : e2e::AllWindows(*tavora_)) {
      const DWORD start = GetTickCount();
      DWORD_PTR result = 0;
      const bool sent = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
      const DWORD took = GetTickCount() - start;
      // A window that closed meanwhile (a message box answered) was no window not answering.
      if (!sent && !IsWindow(window)) continue;
      const bool answered = sent;
      ++watch.probes;
      if (!answered) ++watch.unanswered;
      watch.slowestMs = std::max(watch.slowestMs, took);
    }
    HWND progress = ProgressWindow(function);
    if (!progress) return;
    watch.progressWindowSeen = true;
    const int position = static_cast<int>(e2e::SendBounded(e2e::FindControl(progress, IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0));
    if (watch.positions.empty() || watch.positions.back() != position) watch.positions.push_back(position);
    const std::string step = e2e::ControlText(progress, IDC_PROGRESS_STEP);
    if (watch.steps.empty() || watch.steps.back() != step) watch.steps.push_back(step);
    if (hold && held && !held->seen && hold->Held()) LookWhileHeld(progress, *hold, *held);
  }

  // The window while the operation waits at its point: once the time left shows (it does after
  // the step has run a while, and the step's clock runs on while it is held), what the window
  // shows is read, the README's picture taken if asked for, and the operation goes on.
  void LookWhileHeld(HWND progress, e2e::HoldAt& hold, HeldView& held) {
    const std::string timeLeft = e2e::ControlText(progress, IDC_PROGRESS_TIME);
    if (timeLeft.empty()) return;
    held.seen = true;
    held.position = static_cast<int>(e2e::SendBounded(e2e::FindControl(progress, IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0));
    held.step = e2e::ControlText(progress, IDC_PROGRESS_STEP);
    held.file = e2e::ControlText(progress, IDC_PROGRESS_FILE);
    held.timeLeft = timeLeft;
    const std::string path = e2e::ScreenshotFolder() + "\\" + e2e::CurrentTestName() + ".progress_window.png";
    if (held.picture && e2e::SavePng(e2e::CaptureWindow(progress), path)) held.screenshot = path;
    hold.Release();
  }

  // Watches the program until a message box with the program's caption comes up (the
  // completion message), looking at it all the while.
  std::optional<e2e::MessageBoxWindow> WatchUntilMessage(Watch& watch, const std::string& function,
                                                         e2e::HoldAt* hold = nullptr, HeldView* held = nullptr) {
    std::optional<e2e::MessageBoxWindow> box;
    e2e::WaitUntil(
        [&] {
          Look(watch, function, hold, held);
          box = e2e::WaitForMessageBox(*tavora_, kCaption, e2e::Duration(0));
          return box.has_value();
        },
        e2e::Duration(300000));
    return box;
  }

  static void ExpectAnswering(const Watch& watch) {
    EXPECT_TRUE(watch.progressWindowSeen);
    EXPECT_GT(watch.probes, 10);
    EXPECT_EQ(watch.unanswered, 0) << "of " << watch.probes << " probes";
    EXPECT_LT(watch.slowestMs, 1000u);
    std::printf("probes %d, slowest answer %lu ms, bar positions %s\n", watch.probes,
                static_cast<unsigned long>(watch.slowestMs), ::testing::PrintToString(watch.positions).c_str());
  }

  // Halfway through the file data: the step named, a file named, the bar strictly inside.
  static void ExpectHeldHalfway(const HeldView& held) {
    ASSERT_TRUE(held.seen);
    EXPECT_EQ(held.step, "処理中：ファイルデータ");
    EXPECT_FALSE(held.file.empty());
    EXPECT_GT(held.position, 0);
    EXPECT_LT(held.position, ProgressMeter::kRange);
  }

  Installation installation_;
  std::string data_;
  std::optional<e2e::Process> tavora_;
  PropertySheetWindow sheet_{nullptr};
};

TEST_F(ProgressTest, SaveAndSetOfAFewHundredMegabytesFromTheWizardKeepEveryWindowAnswering) {
  // Many files, and one large one last, whose close and move end the run.
  const int files = CopyMachineFiles(data_, 200 * kMegabyte) + 1;
  JoinMachineFiles(data_ + "zz-large.bin", 300 * kMegabyte);
  const std::string halfway = std::to_string(files / 2);
  const std::string wizardFile = installation_.TestFolder() + "wizard.mnt";
  const std::string commandLineFile = installation_.TestFolder() + "command-line.mnt";

  Watch save;
  HeldView saveHeld;
  {
    e2e::HoldAt hold("save-file:" + halfway);
    ASSERT_TRUE(OpenSavePage(wizardFile));
    ASSERT_TRUE(sheet_.Finish());
    auto saved = WatchUntilMessage(save, "保存", &hold, &saveHeld);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Text(), "PLANOX 2014 の環境情報を保存しました");
    EXPECT_EQ(saved->Icon(), e2e::MessageIcon::none);
    saved->Press(IDOK);
    EXPECT_EQ(tavora_->WaitForExit(), 0u);
  }
  ExpectAnswering(save);
  ExpectHeldHalfway(saveHeld);

  // The same save from the command line writes the same file.
  e2e::Process commandLine =
      e2e::Process::Start(installation_.ProgramPath(), "/func save /file \"" + commandLineFile + "\"");
  ASSERT_EQ(commandLine.WaitForExit(e2e::Duration(300000)), 0u);
  EXPECT_TRUE(SameBytes(wizardFile, commandLineFile));

  // The files go aside, and the set from the wizard brings them back; halfway through, the
  // README's picture of the progress window.
  const std::string aside = installation_.UserDocumentFolder() + "Data.saved\\";
  ASSERT_TRUE(MoveFileW(win::Wide(data_).c_str(), win::Wide(aside).c_str()));
  Installation::WriteFile(data_, "zz-large.bin", "the large file of the week before");  // replaced last
  Watch set;
  HeldView setHeld;
  setHeld.picture = true;
  {
    e2e::HoldAt hold("set-file:" + halfway);
    ASSERT_TRUE(OpenDataSelection(wizardFile));
    ASSERT_TRUE(sheet_.Finish());
    auto done = WatchUntilMessage(set, "設定", &hold, &setHeld);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Text(), "PLANOX 2014 の環境情報を設定しました\n\n元に戻すには、環境保守を起動して「元に戻す」を選択してください。");
    EXPECT_EQ(done->Icon(), e2e::MessageIcon::none);
    done->Press(IDOK);
    EXPECT_EQ(tavora_->WaitForExit(e2e::Duration(300000)), 0u);
  }
  ExpectAnswering(set);
  ExpectHeldHalfway(setHeld);
  EXPECT_FALSE(setHeld.screenshot.empty());
  EXPECT_NE(std::find(save.steps.begin(), save.steps.end(), "処理中：ファイルデータ"), save.steps.end())
      << ::testing::PrintToString(save.steps);

  const std::vector<std::string> names = FileNames(aside);
  EXPECT_EQ(static_cast<int>(names.size()), files);
  EXPECT_EQ(FileNames(data_), names);
  for (const std::string& name : names) EXPECT_TRUE(SameBytes(data_ + name, aside + name)) << name;
}

TEST_F(ProgressTest, CancelStopsASaveAndKeepsTheFileThatWasThere) {
  CopyMachineFiles(data_, 16 * kMegabyte);
  const std::string folder = installation_.TestFolder() + "保存先\\";
  const std::string target = Installation::WriteFile(folder, "env.mnt", "the environment saved the week before");

  // Cancel while the file data is under way: the save waits at its third file meanwhile.
  e2e::HoldAt hold("save-file:3");
  ASSERT_TRUE(OpenSavePage(target));
  ASSERT_TRUE(sheet_.Finish());
  auto overwrite = e2e::WaitForMessageBox(*tavora_, kCaption);
  ASSERT_TRUE(overwrite);
  overwrite->Press(IDYES);
  ASSERT_TRUE(hold.WaitUntilHeld(e2e::Duration(120000)));
  HWND progress = ProgressWindow("保存");
  ASSERT_TRUE(progress);
  EXPECT_TRUE(e2e::IsEnabled(progress, IDCANCEL));
  ASSERT_TRUE(e2e::PressButton(progress, IDCANCEL));
  // The click is posted: the save goes on once the window has taken it (it greys its button).
  ASSERT_TRUE(e2e::WaitUntil([&] { return !e2e::IsEnabled(progress, IDCANCEL); }));
  hold.Release();
  ASSERT_TRUE(e2e::WaitForNoWindow(*tavora_, {"#32770", kCaption + " - 保存中"}, e2e::Duration(60000)));

  // No failure message: the page stays for another try, or for Cancel.
  ASSERT_TRUE(e2e::WaitUntil([&] { return sheet_.Buttons().cancel; }));
  EXPECT_FALSE(e2e::WaitForMessageBox(*tavora_, kCaption, e2e::Duration(0)));
  EXPECT_EQ(Installation::ReadFile(target), "the environment saved the week before");
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"env.mnt"});  // no staging file left
  ASSERT_TRUE(sheet_.Cancel());
  EXPECT_EQ(tavora_->WaitForExit(), 1u);
}

TEST_F(ProgressTest, PasswordQuestionOfAWizardSetComesUpAsBeforeAndItsAnswerIsObeyed) {
  Installation::WriteFile(data_, "a.dat", "data");
  installation_.SetString(kVersionKey + "\\System", "Admin String", "file-pw");
  const std::string file = installation_.TestFolder() + "env.mnt";
  ASSERT_EQ(e2e::Process::Start(installation_.ProgramPath(), "/func save /file \"" + file + "\"").WaitForExit(), 0u);
  installation_.SetString(kVersionKey + "\\System", "Admin String", "current-pw");

  ASSERT_TRUE(OpenDataSelection(file));
  ASSERT_TRUE(sheet_.Finish());
  auto dialog = [&] { return e2e::WaitForWindow(*tavora_, {"#32770", "作業管理パスワード不一致"}); };
  HWND question = dialog();
  ASSERT_TRUE(question);
  // Asked by the wizard, whose operation waits behind its progress window; the wizard answers.
  EXPECT_EQ(GetWindow(question, GW_OWNER), sheet_.Handle());
  EXPECT_TRUE(ProgressWindow("設定"));
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutW(sheet_.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result), 0);
  EXPECT_EQ(e2e::StaticTexts(question),
            std::vector<std::string>{"環境情報ファイルの作業管理情報が現在の設定と異なっています。新しい作業管理パスワードを"
                                     "入力してください。\n\nキャンセルすると現在の設定が保たれます。"});

  ASSERT_TRUE(e2e::SetEditText(question, IDC_PASSWORD_EDIT, "wrong"));
  ASSERT_TRUE(e2e::PressButton(question, IDOK));
  auto wrong = e2e::WaitForMessageBox(*tavora_, "Tavora");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->Text(), "ﾊﾟｽﾜｰﾄﾞが違います。");
  EXPECT_EQ(wrong->Icon(), e2e::MessageIcon::exclamation);
  EXPECT_EQ(GetWindow(wrong->Handle(), GW_OWNER), sheet_.Handle());
  wrong->Press(IDOK);

  question = dialog();
  ASSERT_TRUE(question);
  ASSERT_TRUE(e2e::SetEditText(question, IDC_PASSWORD_EDIT, "file-pw"));
  ASSERT_TRUE(e2e::PressButton(question, IDOK));
  auto done = e2e::WaitForMessageBox(*tavora_, kCaption);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->Text(), "PLANOX 2014 の環境情報を設定しました\n\n元に戻すには、環境保守を起動して「元に戻す」を選択してください。");
  done->Press(IDOK);
  EXPECT_EQ(tavora_->WaitForExit(), 0u);
  std::string value;
  EXPECT_TRUE(Installation::GetString(kVersionKey + "\\System", "Admin String", value));
  EXPECT_EQ(value, "file-pw");
}

}  // namespace
