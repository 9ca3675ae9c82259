// Application libraries on Windows: the program file loaded as a data file.
#include "frame/frame_library.h"

#include "frame/menu_template.h"
#include "win/module_resources.h"
#include "win/wide.h"

namespace {

class DataFileFrameLibrary : public FrameLibrary {
 public:
  explicit DataFileFrameLibrary(const std::string& path) : module_(path) {}
  bool IsLoaded() const { return module_.IsLoaded(); }

  bool FrameData(std::vector<std::uint8_t>& out) override { return module_.Resource(L"FrameData", L"FRAME", out); }

  std::optional<Menu> MenuResource(std::uint32_t id) override {
    std::vector<std::uint8_t> resource;
    if (!module_.Resource(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(4) /* RT_MENU */, resource)) return std::nullopt;
    return ReadMenuTemplate(resource, [](std::u16string_view text) {
      return win::Narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
    });
  }

 private:
  win::DataFileModule module_;
};

}  // namespace

std::unique_ptr<FrameLibrary> OpenFrameLibrary(const std::string& path) {
  auto library = std::make_unique<DataFileFrameLibrary>(path);
  if (!library->IsLoaded()) return nullptr;
  return library;
}
