#include "win/tree_ctrl_3state.h"

#include "win/wide.h"

namespace {
constexpr int kImageWidth = 13;
}  // namespace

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
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM CTreeCtrl3State::StateIconAt(POINT screen) const {
  TVHITTESTINFO hit{};
  hit.pt = screen;
  if (!ScreenToClient(tree_, &hit.pt)) return nullptr;
  HTREEITEM item = TreeView_HitTest(tree_, &hit);
  return item && (hit.flags & TVHT_ONITEMSTATEICON) ? item : nullptr;
}
