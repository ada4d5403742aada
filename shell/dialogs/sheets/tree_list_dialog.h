// A resizable settings dialog whose pages group under parent entries in
// its page list: each page's template caption names its parent and order
// (see tree_list_caption.h), a parent that no page supplies stays a
// heading, and the whole dialog, pages included, is laid out by its
// template's markers. Pages are added before the dialog runs and are
// owned (deleted) by it.
#pragma once

#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/resizable_dlg.h"

class CListPage;

struct TreeListEntry {
  CListPage* page = nullptr;  // null for a heading no page has filled
  CString title;
  int order = -1;
  int parent = -1;  // entry index; -1 at the top level
  bool listed = false;
};

class TreeListDialog : public ResizableDlg {
 public:
  static constexpr int kPageList = 1169;
  static constexpr int kPageArea = 17130;
  static constexpr int kHelpButton = 10944;
  // Pages without an order follow those numbered below this, as added.
  static constexpr int kFirstAutomaticOrder = 100;

  TreeListDialog(bool destroyHiddenPages, UINT templateId, CWnd* parent);
  ~TreeListDialog() override;

  void AddPage(CListPage* page);
  // 1 when the row's page (or the next row with a page) is shown or
  // refused to show; 0 when the shown page would not let go or no row has
  // a page.
  int SelectRow(int row);
  CListPage* GetPage(int entry) const;
  CListPage* GetCurrentPage() const { return GetPage(current); }
  // The application's help on the shown page's topic.
  void ShowCurrentPageHelp();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  const std::vector<TreeListEntry>& Entries() const { return entries; }
  CListBox& PageList() { return pageList; }
  int CurrentEntry() const { return current; }
  bool ApplyFailed() const { return applyFailed; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void ListEntry(int index);
  int RowOf(int entry) const;
  void RefreshPageRect();

  CListBox pageList;
  std::vector<TreeListEntry> entries;
  RECT pageRect{};
  int current = -1;
  bool applyFailed = false;
  bool destroyHiddenPages;
  int autoOrderCount = 0;

  DECLARE_MESSAGE_MAP()
};
