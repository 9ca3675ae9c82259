// The wizard sheet and its pages, run modally in this process and driven by a script of steps
// that a timer checks while the sheet's and the message boxes' own loops run.
#include "win/registry.h"
#include "wizard/sys_property_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/text.h"
#include "definition/definition_data.h"
#include "definition/definition_writer.h"
#include "fixtures/temp_dir.h"
#include "operations/manager/tavora_manage_win.h"
#include "productlibs/std_head.h"
#include "productlibs/system_object.h"
#include "resource_ids.h"
#include "win/dialog_window.h"
#include "win/handle.h"
#include "win/help.h"
#include "win/wide.h"
#include "wizard/page_layout.h"

namespace {

const std::string kCaption = "PLANOX 2014 環境保守";
constexpr int kBackButton = 0x3023, kNextButton = 0x3024, kFinishButton = 0x3025;

// A visible top-level dialog of this thread other than `sheet` and `other`: a message box (or
// a file dialog), not the progress window of an operation that runs.
struct MessageBoxSearch {
  HWND sheet, other, found = nullptr;
};

BOOL CALLBACK TakeMessageBox(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<MessageBoxSearch*>(data);
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  if (window != s->sheet && window != s->other && IsWindowVisible(window) && std::wstring(cls) == L"#32770" &&
      !GetDlgItem(window, IDC_PROGRESS_BAR)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindMessageBox(HWND sheet, HWND other = nullptr) {
  MessageBoxSearch search{sheet, other};
  EnumThreadWindows(GetCurrentThreadId(), TakeMessageBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The data selection page reads the definition file beside the module "Tavora.exe": a copy of
// the probe library under that name, loaded from a folder of the test's own, stands in for the
// program there.
class DefinitionBesideProgram {
 public:
  explicit DefinitionBesideProgram(const std::string& description) {
    wchar_t own[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, own, static_cast<DWORD>(std::size(own)));
    const std::string program = dir_.File("Tavora.exe");
    EXPECT_TRUE(CopyFileW(win::Wide(text::FolderOf(win::Narrow(std::wstring(own, n))) + "locator_probe.dll").c_str(),
                          win::Wide(program).c_str(), TRUE));
    module_.Reset(LoadLibraryW(win::Wide(program).c_str()));
    EXPECT_TRUE(module_);
    EXPECT_TRUE(WriteDefinitionFile(dir_.File("Tavora.tvv"), description));
    TavoraDataManage::ForgetDefinitionFileLocation();
  }
  ~DefinitionBesideProgram() { TavoraDataManage::ForgetDefinitionFileLocation(); }

 private:
  TempDir dir_;
  win::ModuleHandle module_;  // freed before the folder is removed
};

// The text of a message box (its static text control).
std::string MessageBoxText(HWND box) { return win::WindowText(GetDlgItem(box, 0xFFFF)); }

bool ButtonUsable(HWND sheet, int id) {
  HWND button = GetDlgItem(sheet, id);
  return button && IsWindowVisible(button) && IsWindowEnabled(button);
}

struct Step {
  std::string name;
  std::function<bool()> ready;
  std::function<void()> act;
};

// Runs the steps in order, each as soon as it is ready, while the sheet is modal. A step that
// is not ready within the bound fails the test and closes what is open.
class Script {
 public:
  explicit Script(CSysPropertySheet& sheet) : sheet_(sheet) {}
  void Add(std::string name, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(name), std::move(ready), std::move(act)});
  }
  // A step that waits for a message box over the sheet, checks its text (and caption, when one
  // is given) and answers it with `button`.
  void AnswerMessageBox(std::string name, std::string text, int button, std::string caption = {}) {
    Add(std::move(name), [this] { return FindMessageBox(sheet_.Window()) != nullptr; },
        [this, text = std::move(text), button, caption = std::move(caption)] {
          HWND box = FindMessageBox(sheet_.Window());
          EXPECT_EQ(MessageBoxText(box), text);
          if (!caption.empty()) {
            EXPECT_EQ(win::WindowText(box), caption);
          }
          PostMessageW(box, WM_COMMAND, button, 0);
        });
  }
  // The sheet may close once the steps added so far are done (the rest then do not run).
  void MayEndHere() { mayEndAfter_ = steps_.size(); }
  void Run() {
    if (mayEndAfter_ == 0) mayEndAfter_ = steps_.size();
    current_ = this;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, Tick);
    sheet_.DoModal();
    KillTimer(nullptr, timer);
    current_ = nullptr;
    if (!abandoned_) {
      EXPECT_GE(next_, mayEndAfter_) << "stopped before: " << steps_[next_].name;
    }
  }

 private:
  static constexpr int kTicksPerStep = 500;  // 10 s at most for one step
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) current_->Advance();
  }
  void Advance() {
    if (running_ || abandoned_ || next_ >= steps_.size() || !sheet_.Window()) return;
    running_ = true;
    Step& step = steps_[next_];
    if (step.ready()) {
      step.act();
      ++next_;
      ticks_ = 0;
    } else if (++ticks_ > kTicksPerStep) {
      ADD_FAILURE() << "step not reached: " << step.name;
      abandoned_ = true;
      if (HWND box = FindMessageBox(sheet_.Window())) PostMessageW(box, WM_CLOSE, 0, 0);
      PostMessageW(sheet_.Window(), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
    running_ = false;
  }

  static inline Script* current_ = nullptr;
  CSysPropertySheet& sheet_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int ticks_ = 0;
  bool running_ = false;
  bool abandoned_ = false;
  std::size_t mayEndAfter_ = 0;
};

class WizardSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_manage.caption = kCaption;
    g_manage.products = {{"6.00", "PLANOX 2014"}};
    g_manage.version.code = "6.00";
    g_manage.mode = 0;
    g_manage.commandLine = false;
    g_manage.checkRunning = false;
    g_manage.environmentFile.clear();
    g_manage.selectedEquipments = {};
    // A documents folder of the test's own: the log of a save that fails goes there.
    savedDocuments_ = BGB_sCSys.Folder(SystemFolder::UserDocumentFolder);
    BGB_sCSys.PathData().Set(SystemFolder::UserDocumentFolder, win::Narrow(documents_.path().wstring()) + "\\");
  }
  void TearDown() override { BGB_sCSys.PathData().Set(SystemFolder::UserDocumentFolder, savedDocuments_); }

  static HWND ActivePageWindow(CSysPropertySheet& sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet.Window(), PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  static bool Shows(CSysPropertySheet& sheet, const win::PropertyPage& page) {
    return page.Window() && ActivePageWindow(sheet) == page.Window();
  }
  static std::string Title(CSysPropertySheet& sheet) { return win::WindowText(sheet.Window()); }
  static void Press(CSysPropertySheet& sheet, int button) { PostMessageW(sheet.Window(), PSM_PRESSBUTTON, button, 0); }
  static std::vector<const win::PropertyPage*> Pages(CSysPropertySheet& sheet) {
    std::vector<const win::PropertyPage*> pages;
    for (int i = 0; i < sheet.GetPageCount(); ++i) pages.push_back(sheet.GetPage(i));
    return pages;
  }

 private:
  TempDir documents_;
  std::string savedDocuments_;
};

TEST_F(WizardSheetTest, StartsWithEveryPageAndSetFunctionKeepsOnlyTheChosenOnes) {
  CSysPropertySheet sheet;
  EXPECT_EQ(sheet.Title(), kCaption + " - 作業項目の選択");
  EXPECT_EQ(Pages(sheet), (std::vector<const win::PropertyPage*>{&sheet.FuncSelPage(), &sheet.InitPage(),
                                                                  &sheet.FromFilePage(), &sheet.DataSelPage(),
                                                                  &sheet.ToFilePage(), &sheet.UndoPage()}));
  EXPECT_TRUE(sheet.SetFunction(2));
  EXPECT_EQ(Pages(sheet), (std::vector<const win::PropertyPage*>{&sheet.FuncSelPage(), &sheet.ToFilePage()}));
  EXPECT_EQ(sheet.Title(), kCaption + " - 保存");
  EXPECT_EQ(g_manage.mode, 2);
  EXPECT_FALSE(g_manage.selectedEquipments[0]);

  // Choosing again leaves nothing of the earlier choice behind.
  EXPECT_TRUE(sheet.SetFunction(3));
  EXPECT_EQ(Pages(sheet), (std::vector<const win::PropertyPage*>{&sheet.FuncSelPage(), &sheet.FromFilePage(),
                                                                  &sheet.DataSelPage()}));
  EXPECT_EQ(sheet.Title(), kCaption + " - 設定");
  EXPECT_TRUE(g_manage.selectedEquipments[0]);

  EXPECT_TRUE(sheet.SetFunction(1));
  EXPECT_EQ(Pages(sheet), (std::vector<const win::PropertyPage*>{&sheet.FuncSelPage(), &sheet.InitPage()}));
  EXPECT_EQ(sheet.Title(), kCaption + " - 初期化");

  EXPECT_TRUE(sheet.SetFunction(4));
  EXPECT_EQ(Pages(sheet), (std::vector<const win::PropertyPage*>{&sheet.FuncSelPage(), &sheet.UndoPage()}));
  EXPECT_EQ(sheet.Title(), kCaption + " - 元に戻す");

  EXPECT_TRUE(sheet.SetFunction(1));
  EXPECT_TRUE(sheet.SetFunction(7));  // not a function: nothing changes
  EXPECT_EQ(sheet.GetPageCount(), 2);
  EXPECT_EQ(g_manage.mode, 1);
}

TEST_F(WizardSheetTest, PageTextsComeFromTheManager) {
  g_manage.environmentFile = "d:\\env\\a.mnt";
  CSysPropertySheet sheet;
  EXPECT_EQ(sheet.FuncSelPage().Description(),
            "PLANOX 2014 の環境情報の保守を行います。\n\n右記の項目を選択し、「次へ」を押してください。");
  EXPECT_EQ(sheet.ToFilePage().FilePath(), "d:\\env\\a.mnt");
  EXPECT_EQ(sheet.FromFilePage().Description(),
            "環境情報が保存されているファイルか環境情報の履歴から、PLANOX 2014 へ環境情報を設定します。\n\n"
            "右記の項目を設定してから、「次へ」を押してください。");
  EXPECT_EQ(g_manage.fromFileText, "右記の項目を設定してから、「次へ」を押してください。");
}

// The width and height `text` takes in `control`'s font, on one line.
SIZE LineExtent(HWND control, const std::string& line) {
  const HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const std::wstring wide = win::Wide(line);
  RECT rect{0, 0, 0, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {rect.right, rect.bottom};
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

// Every control of the page with a text holds it: each line it shows within its width, as the
// system measures it, and all its lines within its height.
void ExpectTextsFit(HWND page, const std::string& name) {
  ASSERT_TRUE(page) << name;
  int checked = 0;
  for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    const std::string text = win::WindowText(control);
    if (!IsWindowVisible(control) || text.empty()) continue;
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    const std::wstring kind = className;
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT client{};
    GetClientRect(control, &client);
    const int id = GetDlgCtrlID(control);
    const std::string where = name + ", control " + std::to_string(id) + ": " + text;
    std::vector<std::string> lines;
    int width = client.right;
    if (kind == L"Button" && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
      // The page breaks a choice's text itself: the system, given lines that fit, breaks none.
      lines = SplitLines(text);
      width = wizard::ChoiceTextWidth(control);
    } else if (kind == L"Static" && (style & SS_PATHELLIPSIS)) {
      lines = {"..."};  // a path is shortened to its width: one line must fit
    } else if (kind == L"Static" && (id == IDC_DESCRIPTION || id == IDC_PAGE_DESCRIPTION ||
                                     id == IDC_UNDO_SNAPSHOT || id == IDC_UNDO_CONTENTS)) {
      lines = wizard::PhraseLines(control, client.right);  // the lines the page draws
    } else if (kind == L"Static" || kind == L"Button") {
      lines = SplitLines(text);  // a label or a push button: its lines as they are
    } else {
      continue;  // an edit scrolls, a tree view scrolls
    }
    int height = 0;
    for (const std::string& line : lines) {
      const SIZE extent = LineExtent(control, line.empty() ? " " : line);
      EXPECT_LE(extent.cx, width) << where << "\nline: " << line;
      height += extent.cy;
    }
    EXPECT_LE(height, client.bottom) << where;
    ++checked;
  }
  EXPECT_GT(checked, 0) << name;
}

TEST_F(WizardSheetTest, EveryPageHoldsItsTextsAtThisScaling) {
  // A run that is meant to be at another scaling checks that it is.
  if (const char* dpi = std::getenv("TAVORA_EXPECT_DPI")) {
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(dpi));
    ReleaseDC(nullptr, screen);
  }
  g_manage.environmentFile = "C:\\Users\\Public\\Documents\\PLANOX\\A folder with a long name\\PlanoxBack.mnt";
  CSysPropertySheet sheet;
  Script script(sheet);
  const struct {
    int choice;
    const win::PropertyPage* page;
    const char* name;
  } functions[] = {{IDC_FUNC_INIT, &sheet.InitPage(), "initialise"},
                   {IDC_FUNC_SAVE, &sheet.ToFilePage(), "save"},
                   {IDC_FUNC_RESTORE, &sheet.FromFilePage(), "set from file"},
                   {IDC_FUNC_UNDO, &sheet.UndoPage(), "undo"}};
  for (const auto& f : functions) {
    script.Add(std::string("function selection before ") + f.name,
               [&] { return Shows(sheet, sheet.FuncSelPage()) && ButtonUsable(sheet.Window(), kNextButton); },
               [&] {
                 ExpectTextsFit(sheet.FuncSelPage().Window(), "function selection");
                 for (int id : {IDC_FUNC_INIT, IDC_FUNC_SAVE, IDC_FUNC_RESTORE, IDC_FUNC_UNDO})
                   sheet.FuncSelPage().CheckButton(id, id == f.choice);
                 Press(sheet, PSBTN_NEXT);
               });
    script.Add(f.name, [&] { return Shows(sheet, *f.page); }, [&] {
      ExpectTextsFit(f.page->Window(), f.name);
      if (f.page == &sheet.ToFilePage()) {
        // The long path shows its end, where the file name is.
        const HWND edit = GetDlgItem(f.page->Window(), IDC_FILE_NAME);
        const LRESULT first = SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(2, 2));
        EXPECT_GT(LOWORD(first), 0) << "the edit shows the start of the path";
      }
      Press(sheet, PSBTN_BACK);
    });
  }
  script.Add("end", [&] { return Shows(sheet, sheet.FuncSelPage()); }, [&] { Press(sheet, PSBTN_CANCEL); });
  script.Run();
}

TEST_F(WizardSheetTest, FullWizardChoosesAFunctionAndGoesBackToChooseAgain) {
  CSysPropertySheet sheet;
  Script script(sheet);
  script.Add("function selection shown", [&] { return Shows(sheet, sheet.FuncSelPage()) && ButtonUsable(sheet.Window(), kNextButton); },
             [&] {
               EXPECT_EQ(Title(sheet), kCaption + " - 作業項目の選択");
               EXPECT_FALSE(ButtonUsable(sheet.Window(), kBackButton));
               for (int id : {IDC_FUNC_INIT, IDC_FUNC_SAVE, IDC_FUNC_RESTORE, IDC_FUNC_UNDO}) EXPECT_FALSE(sheet.FuncSelPage().IsChecked(id));
               Press(sheet, PSBTN_NEXT);
             });
  script.AnswerMessageBox("warning for no choice", "作業項目を選択してください。", IDOK, kCaption);
  script.Add("save chosen", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    EXPECT_TRUE(Shows(sheet, sheet.FuncSelPage()));
    EXPECT_EQ(sheet.GetPageCount(), 6);
    sheet.FuncSelPage().CheckButton(IDC_FUNC_SAVE, true);
    Press(sheet, PSBTN_NEXT);
  });
  script.Add("save page shown", [&] { return Shows(sheet, sheet.ToFilePage()) && ButtonUsable(sheet.Window(), kFinishButton); },
             [&] {
               EXPECT_EQ(Pages(sheet), (std::vector<const win::PropertyPage*>{&sheet.FuncSelPage(), &sheet.ToFilePage()}));
               EXPECT_EQ(Title(sheet), kCaption + " - 保存");
               EXPECT_TRUE(ButtonUsable(sheet.Window(), kBackButton));
               EXPECT_FALSE(ButtonUsable(sheet.Window(), kNextButton));
               Press(sheet, PSBTN_BACK);
             });
  script.Add("back on function selection", [&] { return Shows(sheet, sheet.FuncSelPage()); }, [&] {
    EXPECT_EQ(Title(sheet), kCaption + " - 作業項目の選択");
    sheet.FuncSelPage().CheckButton(IDC_FUNC_SAVE, false);
    sheet.FuncSelPage().CheckButton(IDC_FUNC_RESTORE, true);
    Press(sheet, PSBTN_NEXT);
  });
  script.Add("set-from-file page shown", [&] { return Shows(sheet, sheet.FromFilePage()) && ButtonUsable(sheet.Window(), kNextButton); },
             [&] {
               EXPECT_EQ(Pages(sheet), (std::vector<const win::PropertyPage*>{&sheet.FuncSelPage(), &sheet.FromFilePage(),
                                                                               &sheet.DataSelPage()}));
               EXPECT_EQ(sheet.ToFilePage().Window(), nullptr);  // its window went with the page
               EXPECT_EQ(Title(sheet), kCaption + " - 設定");
               EXPECT_EQ(g_manage.mode, 3);
               EXPECT_TRUE(ButtonUsable(sheet.Window(), kBackButton));
               Press(sheet, PSBTN_NEXT);  // no file named
             });
  script.AnswerMessageBox("file not found", "ﾌｧｲﾙが見つかりません。\n正しいﾌｧｲﾙ名を指定したか調べてください。", IDOK);
  script.Add("still on the file page", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    EXPECT_TRUE(Shows(sheet, sheet.FromFilePage()));
    Press(sheet, PSBTN_CANCEL);
  });
  script.Run();
  EXPECT_EQ(sheet.Window(), nullptr);
}

// An environment information file head of the given version, and nothing else.
void WriteEnvironmentHead(const std::string& path, std::uint32_t major, std::uint32_t minor) {
  BFL_StdHead head;
  bfileSetHead(head, kFileKindEnvironment, 0);
  head.SetProductCode("PLXMNT");
  head.SetVersion(BCM_CVersion(major, minor));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(head.bytes.data()), head.bytes.size());
}

TEST_F(WizardSheetTest, SetFromFilePageAcceptsOnlyASupportedFileAndTheLastPageAsksForAChoice) {
  TempDir dir;
  const std::string newer = dir.File("newer.mnt"), current = dir.File("current.mnt");
  WriteEnvironmentHead(newer, 6, 10);
  WriteEnvironmentHead(current, 6, 0);
  // No equipment's program is installed here, so the tree offers nothing to choose.
  DefinitionBesideProgram definition("app 1\ngroup G default\n  reg \\G\n");

  CSysPropertySheet sheet;
  Script script(sheet);
  script.Add("function selection shown", [&] { return Shows(sheet, sheet.FuncSelPage()); }, [&] {
    sheet.FuncSelPage().CheckButton(IDC_FUNC_RESTORE, true);
    Press(sheet, PSBTN_NEXT);
  });
  script.Add("set-from-file page shown", [&] { return Shows(sheet, sheet.FromFilePage()); }, [&] {
    sheet.FromFilePage().SetItemText(IDC_FILE_NAME, newer);
    Press(sheet, PSBTN_NEXT);
  });
  script.AnswerMessageBox("newer file refused", "指定されたファイルから環境情報を取得することができません。\n対象外のバージョンのファイルです。", IDOK);
  script.Add("missing file named", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    EXPECT_TRUE(Shows(sheet, sheet.FromFilePage()));
    EXPECT_EQ(g_manage.environmentFile, "");
    sheet.FromFilePage().SetItemText(IDC_FILE_NAME, dir.File("none.mnt"));
    Press(sheet, PSBTN_NEXT);
  });
  script.AnswerMessageBox("missing file refused", dir.File("none.mnt") + "\nﾌｧｲﾙが見つかりません。\n正しいﾌｧｲﾙ名を指定したか調べてください。", IDOK);
  script.Add("current file named", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    sheet.FromFilePage().SetItemText(IDC_FILE_NAME, current);
    Press(sheet, PSBTN_NEXT);
  });
  script.Add("data selection page shown",
             [&] { return Shows(sheet, sheet.DataSelPage()) && ButtonUsable(sheet.Window(), kFinishButton); }, [&] {
               EXPECT_EQ(g_manage.environmentFile, current);
               EXPECT_TRUE(ButtonUsable(sheet.Window(), kBackButton));
               EXPECT_FALSE(ButtonUsable(sheet.Window(), kNextButton));
               EXPECT_EQ(Title(sheet), kCaption + " - 設定");
               Press(sheet, PSBTN_FINISH);
             });
  script.AnswerMessageBox("nothing chosen", "設定する環境情報の項目を選択してください。", IDOK);
  script.Add("the page stays", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    EXPECT_TRUE(Shows(sheet, sheet.DataSelPage()));
    EXPECT_EQ(g_manage.restoreKinds, 0u);
    Press(sheet, PSBTN_BACK);
  });
  script.Add("back keeps the typed file", [&] { return Shows(sheet, sheet.FromFilePage()); }, [&] {
    EXPECT_EQ(sheet.FromFilePage().ItemText(IDC_FILE_NAME), current);
    Press(sheet, PSBTN_CANCEL);
  });
  script.Run();
}

TEST_F(WizardSheetTest, SetFromFilePageAloneEndsTheWizardWithFinish) {
  TempDir dir;
  const std::string current = dir.File("current.mnt");
  WriteEnvironmentHead(current, 6, 0);
  g_manage.commandLine = true;

  CSysPropertySheet sheet;
  sheet.SetFunction(3);
  sheet.RemovePage(&sheet.FuncSelPage());
  sheet.RemovePage(&sheet.DataSelPage());
  Script script(sheet);
  script.Add("only Finish", [&] { return Shows(sheet, sheet.FromFilePage()) && ButtonUsable(sheet.Window(), kFinishButton); },
             [&] {
               EXPECT_FALSE(ButtonUsable(sheet.Window(), kBackButton));
               EXPECT_FALSE(ButtonUsable(sheet.Window(), kNextButton));
               Press(sheet, PSBTN_FINISH);
             });
  script.AnswerMessageBox("no file named", "ﾌｧｲﾙが見つかりません。\n正しいﾌｧｲﾙ名を指定したか調べてください。", IDOK);
  script.Add("a file named", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    EXPECT_TRUE(Shows(sheet, sheet.FromFilePage()));
    sheet.FromFilePage().SetItemText(IDC_FILE_NAME, current);
    Press(sheet, PSBTN_FINISH);
  });
  // The set runs and the wizard ends whatever it reports.
  script.MayEndHere();
  script.Add("the set's own message", [&] { return FindMessageBox(sheet.Window()) != nullptr; }, [&] {
    EXPECT_EQ(g_manage.environmentFile, current);
    PostMessageW(FindMessageBox(sheet.Window()), WM_COMMAND, IDOK, 0);
  });
  script.Run();
  EXPECT_EQ(sheet.Window(), nullptr);
  EXPECT_EQ(g_manage.environmentFile, current);
}

TEST_F(WizardSheetTest, InitialisePageAsksFirstThenInitialisesAndSaysSo) {
  // The initialise works on a version key of the test's own.
  const std::string testKey = "Software\\TavoraTests\\InitialisePage\\6.00";
  ASSERT_TRUE(static_cast<bool>(win::RegistryKey::Create(HKEY_CURRENT_USER, testKey + "\\System")));
  const ProductVersionKey savedVersion = g_manage.version;
  g_manage.version.appKeyPath = testKey;
  // The undo snapshot goes into an application data folder of the test's own.
  TempDir appData;
  const std::string savedAppData = BGB_sCSys.Folder(SystemFolder::UserLocalAppDataFolder);
  BGB_sCSys.PathData().Set(SystemFolder::UserLocalAppDataFolder, appData.path().string() + "\\");
  CSysPropertySheet sheet;
  Script script(sheet);
  script.Add("initialise chosen", [&] { return Shows(sheet, sheet.FuncSelPage()); }, [&] {
    sheet.FuncSelPage().CheckButton(IDC_FUNC_INIT, true);
    Press(sheet, PSBTN_NEXT);
  });
  script.Add("initialise page", [&] { return Shows(sheet, sheet.InitPage()) && ButtonUsable(sheet.Window(), kFinishButton); },
             [&] {
               EXPECT_EQ(Title(sheet), kCaption + " - 初期化");
               Press(sheet, PSBTN_FINISH);
             });
  script.AnswerMessageBox("question", "PLANOX 2014 の環境情報を初期化します。\nよろしいですか？", IDNO);
  script.Add("No keeps the page", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    EXPECT_TRUE(Shows(sheet, sheet.InitPage()));
    Press(sheet, PSBTN_FINISH);
  });
  script.Add("question again", [&] { return FindMessageBox(sheet.Window()) != nullptr; },
             [&] { PostMessageW(FindMessageBox(sheet.Window()), WM_COMMAND, IDYES, 0); });
  script.Add("the completion message", [&] {
    HWND box = FindMessageBox(sheet.Window());
    return box && MessageBoxText(box) != "PLANOX 2014 の環境情報を初期化します。\nよろしいですか？";
  }, [&] {
    HWND box = FindMessageBox(sheet.Window());
    EXPECT_EQ(MessageBoxText(box), "PLANOX 2014 の環境情報を初期化しました\n\n元に戻すには、環境保守を起動して「元に戻す」を選択してください。");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  script.Run();
  EXPECT_EQ(sheet.Window(), nullptr);
  g_manage.version = savedVersion;
  BGB_sCSys.PathData().Set(SystemFolder::UserLocalAppDataFolder, savedAppData);
  // A snapshot to undo it was written first.
  int snapshotFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(appData.path() / "Undo")) {
    (void)entry;
    ++snapshotFiles;
  }
  EXPECT_EQ(snapshotFiles, 2);
  // The key was rebuilt empty (nothing to keep in it).
  EXPECT_FALSE(static_cast<bool>(win::RegistryKey::Open(HKEY_CURRENT_USER, testKey + "\\System")));
  win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\TavoraTests");
}

TEST_F(WizardSheetTest, OnePageSaveWizardAsksBeforeOverwritingATypedFile) {
  TempDir dir;
  const std::string existing = dir.File("old.mnt");
  std::ofstream(existing) << "x";
  g_manage.commandLine = true;
  int helpRequests = 0;
  static int* helpCounter = nullptr;
  helpCounter = &helpRequests;
  win::SetHelpHandler([] { ++*helpCounter; });

  CSysPropertySheet sheet;
  sheet.SetFunction(2);
  sheet.RemovePage(&sheet.FuncSelPage());
  Script script(sheet);
  script.Add("only Finish", [&] { return Shows(sheet, sheet.ToFilePage()) && ButtonUsable(sheet.Window(), kFinishButton); },
             [&] {
               EXPECT_EQ(Title(sheet), kCaption + " - 保存");
               EXPECT_FALSE(ButtonUsable(sheet.Window(), kBackButton));
               EXPECT_FALSE(ButtonUsable(sheet.Window(), kNextButton));
               SendMessageW(sheet.Window(), WM_COMMAND, win::kHelpCommand, 0);
               EXPECT_EQ(helpRequests, 1);
               // F1 on a control of a page reaches the sheet too.
               HELPINFO info{};
               info.cbSize = sizeof info;
               SendMessageW(sheet.ToFilePage().Item(IDC_FILE_NAME), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
               EXPECT_EQ(helpRequests, 2);
               sheet.ToFilePage().SetItemText(IDC_FILE_NAME, dir.path().string() + "\\");
               Press(sheet, PSBTN_FINISH);
             });
  script.AnswerMessageBox("folder only", "ﾌｧｲﾙ名を指定してください。", IDOK);
  script.Add("existing file typed without extension", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    sheet.ToFilePage().SetItemText(IDC_FILE_NAME, dir.File("old"));
    Press(sheet, PSBTN_FINISH);
  });
  script.AnswerMessageBox("overwrite question", existing + " は既に存在します。\n上書きしますか？", IDNO);
  script.Add("No keeps the page", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    EXPECT_TRUE(Shows(sheet, sheet.ToFilePage()));
    EXPECT_EQ(sheet.ToFilePage().ItemText(IDC_FILE_NAME), dir.File("old"));
    EXPECT_EQ(g_manage.environmentFile, "");
    Press(sheet, PSBTN_CANCEL);
  });
  script.Run();
  win::SetHelpHandler(nullptr);
}

TEST_F(WizardSheetTest, OnlyTheFileChosenInTheSaveDialogIsSparedTheOverwriteQuestion) {
  TempDir dir;
  const std::string browsed = dir.File("browsed.mnt"), typed = dir.File("typed.mnt");
  std::ofstream(browsed) << "x";
  std::ofstream(typed) << "x";
  g_manage.commandLine = true;

  CSysPropertySheet sheet;
  sheet.SetFunction(2);
  sheet.RemovePage(&sheet.FuncSelPage());
  HWND fileDialog = nullptr;
  Script script(sheet);
  script.Add("browse", [&] { return Shows(sheet, sheet.ToFilePage()); }, [&] {
    PostMessageW(sheet.ToFilePage().Item(IDC_BROWSE), BM_CLICK, 0, 0);
  });
  script.Add("save dialog", [&] { return (fileDialog = FindMessageBox(sheet.Window())) != nullptr; }, [&] {
    EXPECT_EQ(win::WindowText(fileDialog), kCaption);
    // The file name field of the system's dialog.
    constexpr int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;
    HWND field = GetDlgItem(fileDialog, kFileNameCombo) ? GetDlgItem(fileDialog, kFileNameCombo) : GetDlgItem(fileDialog, kFileNameEdit);
    ASSERT_TRUE(field);
    win::SetWindowTextCp932(field, browsed);
    PostMessageW(fileDialog, WM_COMMAND, IDOK, 0);
  });
  script.Add("the dialog's own overwrite question", [&] { return FindMessageBox(sheet.Window(), fileDialog) != nullptr; },
             [&] { PostMessageW(FindMessageBox(sheet.Window(), fileDialog), WM_COMMAND, IDYES, 0); });
  script.Add("chosen path in the field", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    EXPECT_EQ(sheet.ToFilePage().ItemText(IDC_FILE_NAME), browsed);
    sheet.ToFilePage().SetItemText(IDC_FILE_NAME, typed);
    Press(sheet, PSBTN_FINISH);
  });
  script.AnswerMessageBox("a typed file is asked about", typed + " は既に存在します。\n上書きしますか？", IDNO);
  script.Add("the browsed file again", [&] { return !FindMessageBox(sheet.Window()); }, [&] {
    sheet.ToFilePage().SetItemText(IDC_FILE_NAME, browsed);
    Press(sheet, PSBTN_FINISH);
  });
  // The save runs now, without the page's question: the wizard ends, or stays after the save's
  // own message.
  script.MayEndHere();
  script.Add("no question from the page", [&] { return FindMessageBox(sheet.Window()) != nullptr; }, [&] {
    HWND box = FindMessageBox(sheet.Window());
    EXPECT_EQ(MessageBoxText(box).find("既に存在します"), std::string::npos) << MessageBoxText(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  script.Add("close", [&] { return !FindMessageBox(sheet.Window()); }, [&] { Press(sheet, PSBTN_CANCEL); });
  script.Run();
}

}  // namespace
