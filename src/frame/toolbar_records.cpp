#include "frame/toolbar_records.h"

namespace {

template <typename T>
void CopyList(bliCAEAR<T>& target, const bliCAEAR<T>& source) {
  if (&target == &source) return;
  target.RemoveAll();
  for (const T& item : source) target.Add(item);
}

}  // namespace

CSysToolBar::CSysToolBar(const CSysToolBar& other) : id_(other.id_) { AssignContent(other); }

void CSysToolBar::AssignContent(const CSysToolBar& other) {
  if (this == &other) return;
  name_ = other.name_;
  CopyList(buttons_, other.buttons_);
  CopyList(pairs_, other.pairs_);
  commonApp_ = other.commonApp_;
}

void CSysToolBar::AddButton(std::uint32_t command) {
  ToolbarButton button;
  button.command = command;
  buttons_.Add(button);
}

void CSysToolBar::SetStoredName(std::string_view stored) {
  commonApp_ = stored.size() >= kCommonAppSuffix.size() && stored.ends_with(kCommonAppSuffix);
  if (commonApp_) stored.remove_suffix(kCommonAppSuffix.size());
  name_ = std::string(stored);
}

std::string CSysToolBar::StoredName() const { return commonApp_ ? name_ + std::string(kCommonAppSuffix) : name_; }

CSysToolBox::CSysToolBox(const CSysToolBox& other) : id_(other.id_), name_(other.name_) {
  for (const ToolboxPage& page : other.pages_) {
    ToolboxPage copy{page.toolbarId, page.toolbar ? std::make_shared<CSysToolBar>(*page.toolbar) : nullptr,
                     page.reserved};
    pages_.Add(std::move(copy));
  }
  CopyList(pairs_, other.pairs_);
}

void CSysToolBox::AddPage(std::uint32_t value) {
  ToolboxPage page;
  page.toolbarId = (id_ * 256) | value;
  page.toolbar = std::make_shared<CSysToolBar>();
  page.toolbar->SetId(page.toolbarId);
  pages_.Add(std::move(page));
}

bool CSysToolBox::HasPage(std::uint32_t toolbarId) const {
  for (const ToolboxPage& page : pages_)
    if (page.toolbarId == toolbarId) return true;
  return false;
}

void CSysToolBox::SetPage(int index, ToolboxPage page) {
  if (index >= 0 && index < pages_.GetNum()) pages_[index] = std::move(page);
}
