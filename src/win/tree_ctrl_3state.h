// A tree view whose items carry a check box of three states (unchecked, checked, partial),
// shown through a state image list of the program's own pictures rather than the tree's
// check-box style. Which state an item takes is its owner's business.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/handle.h"

namespace win {

// Image lists made with ImageList_Create or ImageList_LoadImage.
struct ImageListTraits {
  static HIMAGELIST Invalid() { return nullptr; }
  static void Close(HIMAGELIST h) { ImageList_Destroy(h); }
};

using ImageList = UniqueHandle<HIMAGELIST, ImageListTraits>;

}  // namespace win

class CTreeCtrl3State {
 public:
  // State image indexes.
  static constexpr int kUnchecked = 1;
  static constexpr int kChecked = 2;
  static constexpr int kPartial = 3;

  // `bitmapId`: a bitmap resource of the program holding the pictures of state images 0 to 3,
  // 13 pixels wide each, white where the background shows.
  explicit CTreeCtrl3State(int bitmapId) : bitmapId_(bitmapId) {}
  ~CTreeCtrl3State();
  CTreeCtrl3State(const CTreeCtrl3State&) = delete;
  CTreeCtrl3State& operator=(const CTreeCtrl3State&) = delete;

  // The tree view window (the control of a dialog, whose window may be made anew). Items are
  // to be added through InsertItem only, and deleted through DeleteAllItems, which the window
  // also gets when it is destroyed.
  void Attach(HWND tree);
  HWND Window() const { return tree_; }

  // Makes the state image list on first use and gives it to the tree; false when it cannot.
  bool SetupStateImages();

  // Checked is state image 2; a partial item is not checked.
  bool GetCheck(HTREEITEM item) const { return GetStateImage(item) == kChecked; }
  void SetCheck(HTREEITEM item, bool checked) { SetStateImage(item, checked ? kChecked : kUnchecked); }
  int GetStateImage(HTREEITEM item) const;
  void SetStateImage(HTREEITEM item, int index);

  // A new last child of `parent` (TVI_ROOT for the top level); nullptr on failure.
  HTREEITEM InsertItem(HTREEITEM parent, const std::string& text, LPARAM data, int stateImage);
  HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(tree_); }
  // Deletes every item. The tree view deletes an item's children by recursion, as deep as
  // they go; so the deepest items go first, a bounded number of levels at a time.
  void DeleteAllItems();
  void Expand(HTREEITEM item) { TreeView_Expand(tree_, item, TVE_EXPAND); }

  // The item whose state image lies under the screen point, or nullptr.
  HTREEITEM StateIconAt(POINT screen) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
  void Detach();

  int bitmapId_;
  HWND tree_ = nullptr;
  win::ImageList stateImages_;
  // Every item inserted, in order (so each after its parent), with its level (0: top level).
  struct Inserted {
    HTREEITEM item;
    std::size_t level;
  };
  std::vector<Inserted> inserted_;
  std::unordered_map<HTREEITEM, std::size_t> levels_;
};
