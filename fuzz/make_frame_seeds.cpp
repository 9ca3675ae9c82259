// Seed corpora for the frame harnesses, written by our own writers.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/file_bytes.h"
#include "fixtures/frame_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::filesystem::path root(argv[1]);
  std::filesystem::create_directories(root / "frame_entry");
  std::filesystem::create_directories(root / "menu_template");
  bool ok = true;
  for (int application : kSampleApplications) {
    for (bool withMenus : {false, true}) {
      BFR_CSysFrameManager frame;
      FillSampleFrameData(frame, application, withMenus);
      std::string name = "app" + std::to_string(application) + (withMenus ? "_menus" : "");
      ok &= WriteFileBytes((root / "frame_entry" / name).string(), frame.Serialize());
    }
  }
  // Entries whose stored counts ask for far more memory than their size allows: each is refused,
  // and mutations of them probe the readers' memory bound.
  const struct {
    AmplifyingFrameData kind;
    const char* name;
    std::size_t size;
  } amplifying[] = {{AmplifyingFrameData::ToolBoxPages, "amplifying_pages", 128 << 10},
                    {AmplifyingFrameData::ToolBarButtons, "amplifying_buttons", 512 << 10},
                    {AmplifyingFrameData::SharedSubmenu, "amplifying_submenu", 128 << 10},
                    {AmplifyingFrameData::Commands, "amplifying_commands", 128 << 10}};
  for (const auto& a : amplifying)
    ok &= WriteFileBytes((root / "frame_entry" / a.name).string(), MakeAmplifyingFrameEntry(a.kind, a.size));
  Menu sub;
  sub.Append(0, 40001, "&Open");
  sub.Append(0x800, 0, "");
  sub.Append(1, 40002, "Save");
  Menu inner;
  inner.Append(8, 40003, "Deep");
  sub.AppendPopup(0, std::move(inner), "More");
  Menu menu;
  menu.AppendPopup(0, std::move(sub), "&File");
  menu.Append(0, 40010, "Help");
  ok &= WriteFileBytes((root / "menu_template" / "standard").string(), WriteMenuTemplate(menu, false));
  ok &= WriteFileBytes((root / "menu_template" / "extended").string(), WriteMenuTemplate(menu, true));
  return ok ? 0 : 1;
}
