// Our menu template reader against the system's menu loader, on menu resources written by others.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>

#include "frame/menu_template.h"
#include "win/module_resources.h"
#include "win/wide.h"

namespace {

struct MenuHandleTraits {
  static HMENU Invalid() { return nullptr; }
  static void Close(HMENU h) { DestroyMenu(h); }
};
using MenuHandle = win::UniqueHandle<HMENU, MenuHandleTraits>;

// The tree of a loaded menu, as GetMenuItemInfoW describes it. GetMenuState by position must give
// what the tree's items say.
Menu TreeOf(HMENU menu) {
  Menu tree;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
    std::wstring text(info.cch + 1, L'\0');
    info.dwTypeData = text.data();
    info.cch += 1;
    EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
    text.resize(wcslen(text.c_str()));
    std::uint32_t flags = info.fType | info.fState;
    if (info.hSubMenu) {
      tree.AppendPopup(flags, TreeOf(info.hSubMenu), win::Narrow(text));
    } else {
      tree.Append(flags, info.wID, win::Narrow(text));
    }
    EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION), tree.items.back().State()) << i;
  }
  return tree;
}

// One line per item, indented by depth, so that a mismatch shows where the trees differ.
void Describe(const Menu& menu, int depth, std::string& out) {
  for (const MenuItem& item : menu.items) {
    char line[64];
    std::snprintf(line, sizeof line, "state=0x%X id=%u ", static_cast<unsigned>(item.State()), static_cast<unsigned>(item.id));
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + line + win::Narrow(win::Wide(item.text)) + "\n";
    if (item.submenu) Describe(*item.submenu, depth + 1, out);
  }
}
std::string Describe(const Menu& menu) {
  std::string out;
  Describe(menu, 0, out);
  return out;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto names = reinterpret_cast<std::vector<std::wstring>*>(param);
  names->push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : name);
  return TRUE;
}

LPCWSTR ResourceName(const std::wstring& name) {
  return name[0] == L'#' ? MAKEINTRESOURCEW(std::stoi(name.substr(1))) : name.c_str();
}

// Compares every menu resource of the program; the number of menus compared.
int CompareMenusOf(const std::string& path) {
  win::DataFileModule module(path);
  if (!module.IsLoaded()) return 0;
  std::vector<std::wstring> names;
  EnumResourceNamesW(module.Get(), MAKEINTRESOURCEW(4) /* RT_MENU */, CollectName, reinterpret_cast<LONG_PTR>(&names));
  int compared = 0;
  for (const std::wstring& name : names) {
    SCOPED_TRACE(path + " menu " + win::Narrow(name));
    std::vector<std::uint8_t> resource;
    if (!module.Resource(ResourceName(name), MAKEINTRESOURCEW(4), resource)) {
      ADD_FAILURE() << "resource not readable";
      continue;
    }
    std::optional<Menu> ours = ReadMenuTemplate(resource, [](std::u16string_view text) {
      return win::Narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
    });
    MenuHandle loaded(LoadMenuW(module.Get(), ResourceName(name)));
    if (!loaded || !ours) {
      ADD_FAILURE() << "loaded by the system: " << bool(loaded) << ", by us: " << bool(ours);
      continue;
    }
    Menu theirs = TreeOf(loaded.Get());
    EXPECT_EQ(Describe(*ours), Describe(theirs));
    EXPECT_EQ(*ours, theirs);
    ++compared;
  }
  return compared;
}

std::string SystemFolder() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return win::Narrow(std::wstring_view(buffer, n)) + "\\";
}

}  // namespace

TEST(MenuResources, SystemProgramsMatchTheMenuLoader) {
  std::string system = SystemFolder();
  EXPECT_GT(CompareMenusOf(system + "notepad.exe"), 0);
  std::string windows = system.substr(0, system.size() - std::string("system32\\").size());
  EXPECT_GT(CompareMenusOf(windows + "regedit.exe"), 0);
  int total = 0, programs = 0;
  for (const std::string& folder : {system, windows}) {
    WIN32_FIND_DATAW found;
    win::FindHandle find(FindFirstFileW(win::Wide(folder + "*.exe").c_str(), &found));
    ASSERT_TRUE(find);
    do {
      int n = CompareMenusOf(folder + win::Narrow(found.cFileName));
      total += n;
      programs += n > 0;
    } while (FindNextFileW(find.Get(), &found));
  }
  for (const char* library : {"comdlg32.dll", "shell32.dll", "comctl32.dll", "user32.dll"})
    total += CompareMenusOf(system + library);
  std::cout << "menus compared: " << total << " in " << programs << " programs\n";
  EXPECT_GT(programs, 2);
}

TEST(MenuResources, FixtureProgramsMatchTheMenuLoader) {
  for (const char* program : {"Planox.exe", "Equip3.exe", "PlanoxCommon.exe"}) {
    std::string path = std::string("Z:") + FIXTURE_PROGRAM_DIR + "/" + program;
    for (char& c : path)
      if (c == '/') c = '\\';
    EXPECT_GT(CompareMenusOf(path), 0) << program;
  }
}
