// framedump: shows the frame data of a frame file (.FRM) readably, application by application:
// the right-click menu, toolbars, toolboxes, shortcut keys and bar positions.
//
//   framedump FILE.FRM [APPLICATION]
//
// Texts are printed as the file holds them (CP932). Exit status: 0 shown, 1 nothing could be
// read, 2 wrong usage.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/frame_verup.h"

namespace {

void PrintMenu(const Menu& menu, int depth) {
  for (const MenuItem& item : menu.items) {
    std::printf("%*s", depth * 2, "");
    if (item.IsPopup()) {
      std::printf("popup \"%s\"\n", item.text.c_str());
      PrintMenu(*item.submenu, depth + 1);
    } else if (item.flags & menu_flags::kSeparator) {
      std::printf("----\n");
    } else {
      std::printf("%u \"%s\"\n", item.id, item.text.c_str());
    }
  }
}

std::string KeyName(const ShortcutEntry& e) {
  std::string name;
  if (e.flags & shortcut_flags::kControl) name += "Ctrl+";
  if (e.flags & shortcut_flags::kShift) name += "Shift+";
  if (e.flags & shortcut_flags::kAlt) name += "Alt+";
  if ((e.flags & shortcut_flags::kVirtualKey) && e.key >= 0x70 && e.key <= 0x87) return name + "F" + std::to_string(e.key - 0x6F);
  if (e.key >= 0x20 && e.key < 0x7F) return name + static_cast<char>(e.key);
  return name + "key " + std::to_string(e.key);
}

void Print(const BFR_CSysFrameManager& frame) {
  const BCM_CVersion& v = frame.Version();
  std::printf("application %d (frame data version %u.%u.%u.%u)\n", frame.EquipmentNumber(), v.Major(), v.Minor(), v.Sub(),
              v.Build());
  std::printf("  right-click menu:\n");
  if (frame.ContextMenu()) PrintMenu(*frame.ContextMenu(), 2);
  std::printf("  toolbars:\n");
  if (frame.ToolBars())
    for (const ToolBarRef& bar : *frame.ToolBars()) {
      std::printf("    %u \"%s\":", bar->Id(), bar->StoredName().c_str());
      for (const ToolbarButton& button : bar->Buttons()) std::printf(" %u", button.command);
      std::printf("\n");
    }
  std::printf("  toolboxes:\n");
  if (frame.ToolBoxes())
    for (const auto& box : *frame.ToolBoxes()) {
      std::printf("    %u \"%s\", pages:", box->Id(), box->Name().c_str());
      for (const ToolboxPage& page : box->Pages()) std::printf(" %u", page.toolbarId);
      std::printf("\n");
    }
  std::printf("  shortcut keys:\n");
  if (frame.Shortcuts())
    for (const ShortcutEntry& e : *frame.Shortcuts()) std::printf("    %-10s -> %u\n", KeyName(e).c_str(), e.command);
  std::printf("  bar positions:\n");
  if (frame.Dock())
    for (const DockBarInfo& bar : frame.Dock()->Bars()) {
      if (IsFrameworkDockBar(bar.barId) && bar.barId != kFloatingFrameBarId) continue;
      std::printf("    %s %u at (%d, %d)%s\n", bar.barId == kFloatingFrameBarId ? "floating frame" : "bar",
                  bar.barId == kFloatingFrameBarId && bar.containedBars.size() > 1 ? bar.containedBars[1] : bar.barId,
                  bar.position.x, bar.position.y, bar.visible ? "" : ", hidden");
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: framedump FILE.FRM [APPLICATION]\n");
    return 2;
  }
  const int only = argc == 3 ? std::atoi(argv[2]) : 0;
  int shown = 0;
  for (int application = 1; application <= kCommonApplication; ++application) {
    if (only != 0 && application != only) continue;
    BFRVerUp set;
    if (!set.LoadFromFile(application, argv[1])) continue;
    Print(*set.Own());
    ++shown;
  }
  if (shown == 0) std::fprintf(stderr, "framedump: no frame data read from %s\n", argv[1]);
  return shown ? 0 : 1;
}
