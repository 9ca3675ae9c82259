#include "frame/menu_template.h"

#include "core/byte_io.h"

namespace {

// The menu loader marks the separators of a standard template grayed and disabled (those of an
// extended template keep the state the template gives).
constexpr std::uint32_t kSeparatorState = menu_flags::kGrayed | menu_flags::kDisabled;

class TemplateReader {
 public:
  TemplateReader(std::span<const std::uint8_t> data, const MenuTextNarrower& narrow) : in_(data), narrow_(narrow) {}

  std::optional<Menu> Read() {
    std::uint16_t version = in_.U16();
    std::uint16_t offset = in_.U16();
    if (version == 0) {
      in_.Skip(offset);
      return ReadStandard(0);
    }
    if (version == 1) {
      in_.Skip(offset);
      return ReadExtended(0);
    }
    return std::nullopt;
  }

 private:
  std::string Text() {
    std::u16string wide;
    for (std::uint16_t c = in_.U16(); c != 0; c = in_.U16()) wide.push_back(static_cast<char16_t>(c));
    return narrow_(wide);
  }

  void AlignTo4() {
    std::size_t pad = (4 - in_.Position() % 4) % 4;
    in_.Skip(pad);
  }

  std::optional<Menu> ReadStandard(int depth) {
    if (depth >= kMaxTemplateDepth) return std::nullopt;
    Menu menu;
    for (bool last = false; !last;) {
      std::uint16_t option = in_.U16();
      last = (option & menu_flags::kEnd) != 0;
      std::uint32_t flags = option & ~menu_flags::kEnd;
      std::uint16_t id = (flags & menu_flags::kPopup) ? 0 : in_.U16();
      std::string text = Text();
      if (flags & menu_flags::kPopup) {
        std::optional<Menu> submenu = ReadStandard(depth + 1);
        if (!submenu) return std::nullopt;
        menu.AppendPopup(flags, std::move(*submenu), std::move(text));
      } else {
        // An item without text is a separator, as the menu loader makes it.
        if (text.empty()) flags |= menu_flags::kSeparator;
        if (flags & menu_flags::kSeparator) flags |= kSeparatorState;
        menu.Append(flags, id, std::move(text));
      }
    }
    return menu;
  }

  std::optional<Menu> ReadExtended(int depth) {
    if (depth >= kMaxTemplateDepth) return std::nullopt;
    Menu menu;
    for (bool last = false; !last;) {
      std::uint32_t type = in_.U32();
      std::uint32_t state = in_.U32();
      std::uint32_t id = in_.U32();
      std::uint16_t resInfo = in_.U16();
      std::string text = Text();
      AlignTo4();
      last = (resInfo & menu_flags::kEnd) != 0;
      std::uint32_t flags = type | state;
      if (resInfo & 0x01) {
        in_.U32();  // help id
        std::optional<Menu> submenu = ReadExtended(depth + 1);
        if (!submenu) return std::nullopt;
        menu.AppendPopup(flags, std::move(*submenu), std::move(text));
      } else {
        if (text.empty()) flags |= menu_flags::kSeparator;
        menu.Append(flags, id, std::move(text));
      }
    }
    return menu;
  }

  ByteReader in_;
  const MenuTextNarrower& narrow_;
};

}  // namespace

std::optional<Menu> ReadMenuTemplate(std::span<const std::uint8_t> resource, const MenuTextNarrower& narrow) {
  try {
    return TemplateReader(resource, narrow).Read();
  } catch (const ArchiveEndOfData&) {
    return std::nullopt;
  }
}
