// Toolbars and toolboxes of one application's frame data. In the CAD product they are windows;
// here they are only records that are built, copied, compared, stored and destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "productlibs/bli_caear.h"

struct FramePair {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  bool operator==(const FramePair&) const = default;
};

// A 92-byte button record. Only the command id is ours; the rest are run-time fields of the CAD
// product, zero for a button made here and copied whole otherwise.
struct ToolbarButton {
  std::uint32_t command = 0;
  std::array<std::uint8_t, 88> runtime{};
  bool operator==(const ToolbarButton&) const = default;
};
static_assert(sizeof(ToolbarButton) == 92);

// The suffix of a stored toolbar name that marks a toolbar shared by the applications.
inline constexpr std::string_view kCommonAppSuffix = "#@AppCom";

class CSysToolBar {
 public:
  CSysToolBar() = default;
  CSysToolBar(const CSysToolBar& other);
  CSysToolBar& operator=(const CSysToolBar&) = delete;

  // Takes name, buttons, pairs and flag from `other`; keeps its own id.
  void AssignContent(const CSysToolBar& other);
  void AddButton(std::uint32_t command);
  void ClearButtons() { buttons_.RemoveAll(); }
  void AddPair(FramePair pair) { pairs_.Add(pair); }

  // A trailing "#@AppCom" is cut off and sets the common-application flag.
  void SetStoredName(std::string_view stored);
  std::string StoredName() const;

  std::uint32_t Id() const { return id_; }
  void SetId(std::uint32_t id) { id_ = id; }
  const std::string& Name() const { return name_; }
  bool IsCommonApp() const { return commonApp_; }
  bliCAEAR<ToolbarButton>& Buttons() { return buttons_; }
  const bliCAEAR<ToolbarButton>& Buttons() const { return buttons_; }
  bliCAEAR<FramePair>& Pairs() { return pairs_; }
  const bliCAEAR<FramePair>& Pairs() const { return pairs_; }

 private:
  std::uint32_t id_ = 0;
  std::string name_;
  bliCAEAR<ToolbarButton> buttons_;
  bliCAEAR<FramePair> pairs_;
  bool commonApp_ = false;
};

// Toolbars are shared between the frame data's toolbar list and the toolbox pages that hold them.
using ToolBarRef = std::shared_ptr<CSysToolBar>;

struct ToolboxPage {
  std::uint32_t toolbarId = 0;
  ToolBarRef toolbar;
  std::uint32_t reserved = 0;
};

class CSysToolBox {
 public:
  CSysToolBox() = default;
  // Same id and name; each page with a copy of its toolbar; the pairs.
  CSysToolBox(const CSysToolBox& other);
  CSysToolBox& operator=(const CSysToolBox&) = delete;

  // Appends a page whose toolbar id is (toolbox id x 256) | value, with a new empty toolbar.
  void AddPage(std::uint32_t value);
  bool HasPage(std::uint32_t toolbarId) const;
  // Replaces the page at `index`; nothing when out of range.
  void SetPage(int index, ToolboxPage page);
  void AddPair(FramePair pair) { pairs_.Add(pair); }

  std::uint32_t Id() const { return id_; }
  void SetId(std::uint32_t id) { id_ = id; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bliCAEAR<ToolboxPage>& Pages() { return pages_; }
  const bliCAEAR<ToolboxPage>& Pages() const { return pages_; }
  bliCAEAR<FramePair>& Pairs() { return pairs_; }
  const bliCAEAR<FramePair>& Pairs() const { return pairs_; }
  int CurrentPage() const { return currentPage_; }
  std::uint32_t RuntimeWord() const { return runtimeWord_; }

 private:
  std::uint32_t id_ = 0;
  std::string name_;
  bliCAEAR<ToolboxPage> pages_;
  bliCAEAR<FramePair> pairs_;
  int currentPage_ = -1;
  std::uint32_t runtimeWord_ = 0;
};
