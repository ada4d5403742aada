// The My Pages list: one owner-drawn row per page, a tooltip per visible
// row and no context menu. It only reports: activating a row broadcasts a
// ClickMsg, and a row's tooltip is collected from the TooltipInfoMsg
// listeners.
#pragma once

#include <memory>

#include "foundation/support/listener.h"
#include "shell/app/sidebar/my_pages_item.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"
#include "shell/controls/trees/tree_list_view.h"

inline constexpr int kMyPagesBrowserIcon = 1026;
inline constexpr int kMyPagesDraftIcon = 1073;
inline constexpr int kMyPagesNewPageIcon = 1077;
inline constexpr int kMyPagesSentDraftIcon = 1098;

class MyPagesTreeView : public CTreeListView {
  DECLARE_DYNCREATE(MyPagesTreeView)

 public:
  struct ClickMsg {
    int section = -1;
    CString address;
    int kind = kMyPagesPage;
    CString extra;
  };
  struct TooltipInfoMsg {
    CString address;
    CString& text;  // listeners append
  };
  using ClickBroadcaster = Broadcaster<MyPagesTreeView*, const ClickMsg*>;
  using TooltipBroadcaster = Broadcaster<MyPagesTreeView*, TooltipInfoMsg*>;

  MyPagesTreeView();
  ~MyPagesTreeView() override;

  ClickBroadcaster& Clicks() { return clicks_; }
  TooltipBroadcaster& TooltipQuestions() { return tooltipQuestions_; }

  using CTreeListView::InsertItem;
  // The row index, -1 when the control refused the row; icon -1: none.
  int InsertItem(const CString& text, int icon, const MyPagesItem& item);
  void SetItemTitle(int row, const CString& text);
  void SelectItemByURL(int section, const CString& address, int kind);
  void SetBackgroundColor(COLORREF color);
  // Nestable; drawing stays off and tooltips wait until the outermost end.
  void BeginUpdate();
  void EndUpdate();
  void DeleteAll();

  virtual void ActivateSelected();
  virtual void SetColumnWidth(int width);
  virtual void RebuildRowTips();

  // What the row's tooltip shows; empty outside the rows.
  CString TooltipText(int row);
  const MyPagesItem* ItemAt(int row) const;
  int RowCount() const;
  int SelectedRow() const { return selectedRow_; }
  void SetSelectedRow(int row) { selectedRow_ = row; }
  int UpdateDepth() const { return updateDepth_; }
  int FirstTipRow() const { return firstTipRow_; }
  int LastTipRow() const { return lastTipRow_; }
  CAutoToolTipCtrl& RowTips() { return *rowTips_; }

  void OnContextMenu(CWnd* window, CPoint screen) override;
  DWORD GetTreeStyle() override { return (CTreeListView::GetTreeStyle() & ~0x0010001Au) | 0x100u; }
  void OnItemCallback(int code, int item) override;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  void OnTipText(UINT id, NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  static BOOL PaintRow(LPARAM view, HDC dc, const RECT& cell, int row, const char16_t* text, BOOL selected);
  int LineHeight() const { return lineHeight_ + externalLeading_; }

  ClickBroadcaster clicks_;
  TooltipBroadcaster tooltipQuestions_;
  std::unique_ptr<CAutoToolTipCtrl> rowTips_;
  int firstTipRow_ = -1;
  int lastTipRow_ = -2;
  CString tipText_;
  int updateDepth_ = 0;
  int lineHeight_ = 0;
  int externalLeading_ = 0;
  int selectedRow_ = -1;
  TreeKitCellPainter painter_{};
};
