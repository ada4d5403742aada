// The sheet of a list-driven settings dialog: a form with the page list on
// the left (10511), the page area (frame 10512), and an optional title of
// the selected page (10513 with its rule 10514). The pages themselves are
// children of the dialog, placed over the page area; the sheet owns (and
// deletes) them, creates each when first shown and validates the page
// being left.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/form_view.h"

class CListPage;
class CListSheetDialog;

class CListSheet : public CFormView {
 public:
  static constexpr int kPageList = 10511;
  static constexpr int kPageArea = 10512;
  static constexpr int kPageTitle = 10513;
  static constexpr int kTitleRule = 10514;
  static constexpr int kTitleExtra = 22007;

  CListSheet(bool destroyHiddenPages, UINT templateId);
  ~CListSheet() override;

  // Adds the page under its template caption at index (-1: at the end).
  void InsertPageEntry(int index, CListPage* page);
  int PageCount() const;
  CListPage* PageAt(int index) const;
  // Makes the window of every page not made yet (hidden) in the page area.
  void CreateAllPages();

  // The sheet's part of the dialog's initialisation: fits the dialog to
  // page 0 and shows it.
  BOOL InitSheet();
  // 1 when the page changed or was refused, 0 when the page being left
  // would not let go; an index out of range is page 0.
  int SelectPage(int index);
  void Layout();
  // Grows the sheet (and with it the dialog) to a page area of w by h.
  void FitToPage(int w, int h);
  // Validates and applies every created page; see applyFailed.
  void Apply();
  // The sheet's theme part over target's client area, leaving out the
  // shown page and the page list; false when the sheet is not themed.
  bool EraseThemed(CDC* dc, HWND target);
  // Passes the caption on to the dialog.
  void SetTitle(const CString& text);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  int marginY = -1;
  int marginX = -1;
  CListBox pageList;
  int current = -1;
  bool destroyHiddenPages;
  RECT pageRect{};  // in the dialog's client coordinates, where pages live
  bool applyFailed = false;
  CListSheetDialog* owner = nullptr;
  int ownerOffsetX = 0;
  int ownerOffsetY = 0;
  bool showTitle = true;
  RECT initialRect{};
  HANDLE theme = nullptr;
  int themePart = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

 private:
  bool CreatePageIfNeeded(CListPage* page);
  RECT ChildRect(int id) const;

  DECLARE_MESSAGE_MAP()
};
