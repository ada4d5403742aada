// The rule tree of the CSS styles panel: one row per style sheet the page
// uses (linked, imported or inside the page) with its rules one level
// deeper, placeholder rows for sheets without rules, and inert rows for the
// program's own sheets and for hidden sheets. The panel asks it for the
// selected entry as a folder and an index into that folder's children and
// rules.
#pragma once

#include <functional>

#include "shell/controls/trees/tree_list_view.h"

class StyleFolder;

// The record of one row. An inert row stands for a sheet kept in the
// configuration or a hidden sheet; rule rows and the placeholder have no
// folder.
struct StyleTreeItem : TreeItemRecord {
  StyleFolder* sheetFolder = nullptr;
  bool inert = false;
  CString key;
};

class StyleListView : public CTreeListView {
 public:
  static constexpr int kTreeId = 100;
  static constexpr int kSheetImage = 1;
  static constexpr int kRuleImage = 0;
  static constexpr int kSelectorColumnWidth = 85;

  StyleListView() : CTreeListView(kTreeId) { contextMenuName = u"TLStyleContext"; }

  void SetRootFolder(StyleFolder* root) { rootFolder_ = root; }
  StyleFolder* GetRootFolder() const { return rootFolder_; }

  int GetSelectedRow();
  StyleFolder* GetRowFolder(int row);
  bool IsInertRow(int row);
  // A rule row (or the placeholder): a record without folder, not inert.
  bool IsRuleRow(int row);
  // The selected entry: positions below the folder's child count are its
  // sheets, the ones after its rules. -1 with a null folder when nothing
  // usable is selected.
  int GetSelectedEntry(StyleFolder*& folder);
  // Selects the index-th rule row under the folder's row; a null folder
  // clears the selection. False when there is no such row.
  bool SelectRule(StyleFolder* folder, int index, bool ensureVisible);
  // Empties and refills the tree; false when a row could not be inserted.
  bool Rebuild();
  // The row's first-column and second-column texts.
  CString RowText(int row, int column);

  void GetItemKey(int item, CString& out) override;
  int FindItemByKey(int start, const CString& key) override;
  DWORD GetKitStyle() override { return CTreeListView::GetKitStyle() & ~DWORD{0x18}; }

  // Told when the selection changes, and on a double click of a row.
  std::function<void()> selectionChanged;
  std::function<void()> openSelected;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  StyleTreeItem* ItemOf(int row) const { return static_cast<StyleTreeItem*>(RecordOf(row)); }
  bool AddFolder(StyleFolder* folder, const CString& name, const CString& key, int& level, int& index);
  bool AddChildren(StyleFolder& folder, const CString& key, int& level, int& index, bool deeper);
  int Insert(StyleTreeItem* item, int level, int index, const CString& value);
  // The root is a style sheet document shown as a row of its own.
  bool RootIsSheetDocument() const;
  int CountRowsAtLevel(int from, int to, int level);

  StyleFolder* rootFolder_ = nullptr;
};

// The name a folder's child sheet is listed under: its file name, its media
// and the design-time marker.
CString StyleSheetRowName(StyleFolder& parent, int index);
// The key of a folder's child sheet: parentKey|name::n, n counting the
// earlier children of the same name.
CString StyleSheetRowKey(StyleFolder& parent, int index, const CString& parentKey);
// A "qvres:" address, in any letter case.
bool IsConfigurationSheetURL(const CString& url);
// The folder's rules, none when its sheet cannot be read.
int StyleFolderRuleCount(StyleFolder& folder);
