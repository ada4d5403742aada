// The tree of a tree control element in an HTML-defined dialog: a tree view
// with columns whose keys, selection and focus serve the dialog's script.
// Only the arrow keys stay in the tree, so Tab and Enter reach the dialog;
// selection and focus changes reach the element as notices of control 4454,
// rows the user opens or closes and columns he resizes as messages of
// their own.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout/forms/form_tree_view.h"
#include "platform/gdi/afxgdi.h"
#include "shell/controls/trees/tree_list_view.h"

class JSTreeControlView : public CTreeListView, public FormTreeView {
  DECLARE_DYNCREATE(JSTreeControlView)

 public:
  JSTreeControlView() : JSTreeControlView(kTreeId) {}
  explicit JSTreeControlView(int treeId) : CTreeListView(treeId) {}

  static constexpr int kTreeId = 4454;
  // Codes of command messages to the parent.
  static constexpr int kLostFocusCode = 2;
  static constexpr int kGotFocusCode = 3;
  static constexpr int kActivatedCode = 5;

  void SetFont(CFont* font, BOOL redraw = TRUE);
  // The item became selected (7024) or unselected (7025): the parent hears.
  virtual void OnSelectionChanged(int item, bool selected, bool controlKey);

  // FormTreeView.
  bool CreateTreeView(HWND parent, const RECT& rect, bool multiple) override;
  HWND ViewWindow() const override { return m_hWnd; }
  HWND TreeWindow() const override { return Tree() ? Tree()->m_hWnd : nullptr; }
  void FillTree(const std::vector<FormTreeColumn>& columns, const std::vector<FormTreeRow>& rows,
                bool multiple) override;
  void SetTreeFont(HFONT font) override;
  void HideColumnHeaders(bool headersHidden, bool expandButtonsHidden) override;
  int ItemHeight() const override;
  int HeaderHeight() const override;
  std::vector<int> SelectedRows() const override;
  void ExpandRows(const std::vector<FormTreeRow>& rows) override;
  std::vector<int> ColumnWidths() const override;

  // An item with rows below it opened or closed, by its box or the arrow
  // keys: the parent hears which row.
  int ToggleExpand(int item, int keepRedrawOffA, int keepRedrawOffB) override;

  DWORD GetKitStyle() override { return 0x66 | (multiple_ ? kTreeKitMultipleSelection : 0); }
  DWORD GetTreeStyle() override { return WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | GetKitStyle(); }
  int OnKeyToItem(UINT key) override;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void TellParent(int code);
  void OnTreeFocus(bool gained);

  bool multiple_ = false;
  bool headersHidden_ = false;
  std::vector<CString> columnTitles_;
  std::vector<int> itemRows_;  // the row each item was made from
};

std::unique_ptr<FormTreeView> MakeJSTreeControlView();
