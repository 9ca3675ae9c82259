// framedump: shows the frame data of a frame file (.FRM) readably, application by application:
// the right-click menu, toolbars, toolboxes, shortcut keys and bar positions.
//
//   framedump FILE.FRM [APPLICATION]
//
// Texts are the file's own (CP932), shown as the terminal shows them (tool_io.h). Exit status:
// 0 shown, 1 nothing could be read, 2 wrong usage (also an argument CP932 cannot hold).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "frame/frame_verup.h"
#include "tool_io.h"

namespace {

// Writes text, CP932 as the frame file holds it.
void Out(const std::string& cp932) { tool::Write(stdout, cp932); }

void PrintMenu(const Menu& menu, int depth) {
  for (const MenuItem& item : menu.items) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    if (item.IsPopup()) {
      Out(indent + "popup \"" + item.text + "\"\n");
      PrintMenu(*item.submenu, depth + 1);
    } else if (item.flags & menu_flags::kSeparator) {
      Out(indent + "----\n");
    } else {
      Out(indent + text::Format("%u \"", item.id) + item.text + "\"\n");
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
  Out(text::Format("application %d (frame data version %u.%u.%u.%u)\n", frame.EquipmentNumber(), v.Major(), v.Minor(),
                   v.Sub(), v.Build()));
  Out("  right-click menu:\n");
  if (frame.ContextMenu()) PrintMenu(*frame.ContextMenu(), 2);
  Out("  toolbars:\n");
  if (frame.ToolBars())
    for (const ToolBarRef& bar : *frame.ToolBars()) {
      std::string line = text::Format("    %u \"", bar->Id()) + bar->StoredName() + "\":";
      for (const ToolbarButton& button : bar->Buttons()) line += text::Format(" %u", button.command);
      Out(line + "\n");
    }
  Out("  toolboxes:\n");
  if (frame.ToolBoxes())
    for (const auto& box : *frame.ToolBoxes()) {
      std::string line = text::Format("    %u \"", box->Id()) + box->Name() + "\", pages:";
      for (const ToolboxPage& page : box->Pages()) line += text::Format(" %u", page.toolbarId);
      Out(line + "\n");
    }
  Out("  shortcut keys:\n");
  if (frame.Shortcuts())
    for (const ShortcutEntry& e : *frame.Shortcuts()) Out(text::Format("    %-10s -> %u\n", KeyName(e).c_str(), e.command));
  Out("  bar positions:\n");
  if (frame.Dock())
    for (const DockBarInfo& bar : frame.Dock()->Bars()) {
      if (IsFrameworkDockBar(bar.barId) && bar.barId != kFloatingFrameBarId) continue;
      Out(text::Format("    %s %u at (%d, %d)%s\n", bar.barId == kFloatingFrameBarId ? "floating frame" : "bar",
                       bar.barId == kFloatingFrameBarId && bar.containedBars.size() > 1 ? bar.containedBars[1] : bar.barId,
                       bar.position.x, bar.position.y, bar.visible ? "" : ", hidden"));
    }
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::vector<std::string>> given = tool::Arguments("framedump", argc, argv);
  if (!given) return 2;
  const std::vector<std::string>& args = *given;
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: framedump FILE.FRM [APPLICATION]\n");
    return 2;
  }
  const int only = args.size() == 2 ? std::atoi(args[1].c_str()) : 0;
  int shown = 0;
  for (int application = 1; application <= kCommonApplication; ++application) {
    if (only != 0 && application != only) continue;
    BFRVerUp set;
    if (!set.LoadFromFile(application, args[0])) continue;
    Print(*set.Own());
    ++shown;
  }
  if (shown == 0) tool::Write(stderr, "framedump: no frame data read from " + tool::ArgumentText(args[0]) + "\n");
  return shown ? 0 : 1;
}
