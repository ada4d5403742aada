// A settings dialog whose pages are named in a list beside the shown page
// (no tabs): it hosts one CListSheet (child 100), sizes itself to the
// first page and carries OK, Cancel, Help and one further button. Pages
// are added before the dialog runs (or while it initialises) and are owned
// by the sheet from then on.
#pragma once

#include <utility>
#include <vector>

#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/sheets/list_sheet.h"

class CListSheetDialog : public CorvelDialog {
 public:
  static constexpr int kSheetId = 100;
  static constexpr int kExtraButton = 12321;
  static constexpr int kHelpButton = 57670;
  static constexpr int kSeparator = 11123;
  static constexpr int kSheetPlace = 17129;

  // A null parent: the active window. The flag is kept for derived dialogs.
  CListSheetDialog(CWnd* parent, bool destroyHiddenPages, UINT templateId, bool flag, UINT sheetTemplateId);
  ~CListSheetDialog() override;

  void AddPage(CListPage* page);
  void InsertPage(int index, CListPage* page);
  // The first page of that id, else page 0.
  void SelectPageById(int id);
  CListPage* GetCurrentPage() const;
  // Hides the extra button: Cancel takes its place and OK Cancel's.
  void CollapseButtonRow();
  // The sheet's apply, then the dialog's own data; false when refused.
  virtual bool Apply();

  void SetTitle(const CString& text) override;
  void ResizeForSheet(const RECT& sheetRect, int dx, int dy, int offsetX, int offsetY) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CListSheet& Sheet() { return sheet; }
  HWND PageListWindow() const { return sheet.pageList.m_hWnd; }
  // The help of the page selected in the list.
  void ShowPageHelp();

  bool flag;

 protected:
  LRESULT OnCommandHelp(WPARAM, LPARAM);
  BOOL OnEraseBkgnd(CDC* pDC) override;

 private:
  void EnsureSheet();

  CListSheet sheet;
  CString pendingTitle;
  // Pages added before the dialog has a window, listed when the sheet is made.
  std::vector<std::pair<int, CListPage*>> waitingPages;

  DECLARE_MESSAGE_MAP()
};
