#include "frame/menu_stream.h"

#include <algorithm>

#include "core/archive.h"

namespace {

void WriteMenu(const Menu& menu, std::vector<std::uint8_t>& block) {
  struct Pending {
    std::size_t idPosition;
    const Menu* submenu;
  };
  std::vector<Pending> pending;
  {
    VectorSink sink(block);
    ArchiveWriter out(sink);
    const std::size_t start = block.size();
    for (int i = 0; i < menu.Count(); ++i) {
      const MenuItem& item = menu.items[static_cast<std::size_t>(i)];
      // 0x80 (also the highlight state) marks the last item and 0x10 a popup in this encoding:
      // an item that carried them otherwise would end its menu early or read as a popup.
      std::uint32_t state = item.State() & ~menu_flags::kEnd;
      if (!item.IsPopup()) state &= ~menu_flags::kPopup;
      out.WriteU32(state | (i + 1 == menu.Count() ? menu_flags::kEnd : 0));
      if (item.IsPopup()) {
        pending.push_back({start + static_cast<std::size_t>(out.Written()), item.submenu.get()});
        out.WriteU32(0xFFFFFFFF);
      } else {
        out.WriteU32(item.id);
      }
      out.WriteString(item.text);
    }
    if (menu.Count() == 0) {
      out.WriteU32(menu_flags::kEnd);
      out.WriteU32(kEmptyMenuMarkId);
      out.WriteString("");
    }
    out.Flush();
  }
  for (const Pending& p : pending) {
    bytes::PutU32(block.data() + p.idPosition, static_cast<std::uint32_t>(block.size()));
    WriteMenu(*p.submenu, block);
  }
}

class MenuBlockReader {
 public:
  MenuBlockReader(std::span<const std::uint8_t> block, FrameReadBudget* budget) : block_(block), budget_(budget) {}

  std::optional<Menu> Read(std::uint64_t offset) {
    if (offset > block_.size() || path_.size() >= kMaxMenuDepth) return std::nullopt;
    if (std::find(path_.begin(), path_.end(), offset) != path_.end()) return std::nullopt;
    path_.push_back(offset);
    std::optional<Menu> menu = ReadItems(static_cast<std::size_t>(offset));
    path_.pop_back();
    return menu;
  }

 private:
  std::optional<Menu> ReadItems(std::size_t offset) {
    MemorySource source(block_.subspan(offset));
    ArchiveReader in(source);
    Menu menu;
    struct Popup {
      int position;
      std::uint32_t offset;
    };
    std::vector<Popup> popups;
    for (bool last = false; !last;) {
      if (++itemsRead_ > kMaxMenuItems) return std::nullopt;
      std::uint32_t state = in.ReadU32();
      std::uint32_t id = in.ReadU32();
      std::string text = in.ReadString();
      if (budget_) budget_->Charge(FrameReadBudget::InArray<MenuItem>() + text.size());
      last = (state & menu_flags::kEnd) != 0;
      state &= ~menu_flags::kEnd;
      if (id == kEmptyMenuMarkId) continue;
      if (state & menu_flags::kPopup) {
        if (budget_) budget_->Charge(FrameReadBudget::OnHeap<Menu>() + FrameReadBudget::InArray<Popup>());
        popups.push_back({menu.Count(), id});
        menu.Append(0, 1, std::move(text));  // placeholder until the submenu is read
      } else {
        menu.Append(state, id, std::move(text));
      }
    }
    for (const Popup& popup : popups) {
      std::optional<Menu> submenu = Read(popup.offset);
      if (!submenu) return std::nullopt;
      std::string text = std::move(menu.items[static_cast<std::size_t>(popup.position)].text);
      if (!menu.ReplaceWithPopup(popup.position, std::move(*submenu), std::move(text))) return std::nullopt;
    }
    return menu;
  }

  std::span<const std::uint8_t> block_;
  FrameReadBudget* budget_;
  std::vector<std::uint64_t> path_;
  std::size_t itemsRead_ = 0;
};

}  // namespace

std::vector<std::uint8_t> WriteMenuBlock(const Menu& menu) {
  std::vector<std::uint8_t> block;
  WriteMenu(menu, block);
  return block;
}

std::optional<Menu> ReadMenuBlock(std::span<const std::uint8_t> block, FrameReadBudget* budget) {
  return MenuBlockReader(block, budget).Read(0);
}
