#include "win/tree_ctrl_3state.h"

#include "win/wide.h"

namespace {
constexpr int kImageWidth = 13;
// Levels the tree view's own deletion may recurse through at most.
constexpr std::size_t kDeletionLevels = 256;
constexpr UINT_PTR kSubclassId = 1;
}  // namespace

CTreeCtrl3State::~CTreeCtrl3State() { Detach(); }

void CTreeCtrl3State::Attach(HWND tree) {
  if (tree == tree_) return;
  Detach();
  tree_ = tree;
  // Seen before the tree view's own handling: its items must go before it destroys them.
  if (tree_) SetWindowSubclass(tree_, WindowProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void CTreeCtrl3State::Detach() {
  if (tree_) RemoveWindowSubclass(tree_, WindowProc, kSubclassId);
  tree_ = nullptr;
  inserted_.clear();
  levels_.clear();
}

LRESULT CALLBACK CTreeCtrl3State::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self) {
  auto* tree = reinterpret_cast<CTreeCtrl3State*>(self);
  if (message == WM_DESTROY) {
    tree->DeleteAllItems();
  } else if (message == WM_NCDESTROY) {
    tree->Detach();
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

void CTreeCtrl3State::DeleteAllItems() {
  if (!tree_) return;
  // Children come after their parents: from the end, every item at a multiple of the bound
  // goes with the few levels below it that are left, then the rest from the top.
  for (auto it = inserted_.rbegin(); it != inserted_.rend(); ++it)
    if (it->level != 0 && it->level % kDeletionLevels == 0) TreeView_DeleteItem(tree_, it->item);
  TreeView_DeleteAllItems(tree_);
  inserted_.clear();
  levels_.clear();
}

bool CTreeCtrl3State::SetupStateImages() {
  if (!stateImages_) {
    stateImages_.Reset(ImageList_LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmapId_), kImageWidth, 1,
                                            RGB(255, 255, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION));
    if (!stateImages_) return false;
  }
  // The tree does not own the list: it stays ours, and outlives any window it is given to.
  TreeView_SetImageList(tree_, stateImages_.Get(), TVSIL_STATE);
  return true;
}

int CTreeCtrl3State::GetStateImage(HTREEITEM item) const {
  return static_cast<int>((TreeView_GetItemState(tree_, item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12);
}

void CTreeCtrl3State::SetStateImage(HTREEITEM item, int index) {
  TreeView_SetItemState(tree_, item, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
}

HTREEITEM CTreeCtrl3State::InsertItem(HTREEITEM parent, const std::string& text, LPARAM data, int stateImage) {
  std::wstring wide = win::Wide(text);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  insert.item.pszText = wide.data();
  insert.item.lParam = data;
  insert.item.state = INDEXTOSTATEIMAGEMASK(stateImage);
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  const auto item =
      reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (item) {
    const auto above = levels_.find(parent);
    const std::size_t level = above == levels_.end() ? 0 : above->second + 1;
    inserted_.push_back({item, level});
    levels_.emplace(item, level);
  }
  return item;
}

HTREEITEM CTreeCtrl3State::StateIconAt(POINT screen) const {
  TVHITTESTINFO hit{};
  hit.pt = screen;
  if (!ScreenToClient(tree_, &hit.pt)) return nullptr;
  HTREEITEM item = TreeView_HitTest(tree_, &hit);
  return item && (hit.flags & TVHT_ONITEMSTATEICON) ? item : nullptr;
}
