/*
 * Swaps the pages of a settings dialog in and out as the user moves through a list box. A list row
 * carries its page's pointer as item data, so a row number is also the page's index. InitSheet has
 * to run first: it measures page 0 and has FitToPage record the margins that Layout needs. From
 * then on SelectPage stores the page being left, makes the new one and calls Layout to size and
 * show it, while Apply goes through the pages in list order.
 */
#include "shell/dialogs/sheets/list_sheet.h"

#include "foundation/drawing/app_colors.h"
#include "platform/dlg/ddx.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/base/form_keys.h"
#include "shell/dialogs/base/theme_background.h"
#include "shell/dialogs/sheets/list_page.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"

namespace {

// The height of a caption button: a caption without its border line.
int CaptionButtonHeight() { return ::GetSystemMetrics(SM_CYCAPTION) - 1; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

BEGIN_MESSAGE_MAP(CListSheet, CFormView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CListSheet::CListSheet(bool destroyHiddenPages, UINT templateId)
    : CFormView(templateId), destroyHiddenPages(destroyHiddenPages) {}

CListSheet::~CListSheet() {
  // Destroyed here, while the object is still a CListSheet, so that OnDestroy runs and deletes the
  // pages.
  if (m_hWnd) DestroyWindow();
  CloseThemeBackground(theme);
}

void CListSheet::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, kPageList, pageList); }

RECT CListSheet::ChildRect(int id) const {
  RECT r{};
  const HWND child = ::GetDlgItem(m_hWnd, id);
  if (!child) return r;
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void CListSheet::InsertPageEntry(int index, CListPage* page) {
  CString caption;
  page->ScanDialogTemplate(caption);
  const int row = index < 0 ? pageList.AddString(caption) : pageList.InsertString(index, caption);
  if (row < 0) return;
  if (pageList.SetItemDataPtr(row, page) == LB_ERR) pageList.DeleteString(row);
}

int CListSheet::PageCount() const { return pageList.m_hWnd ? pageList.GetCount() : 0; }

CListPage* CListSheet::PageAt(int index) const {
  // Index -1 gives null, so callers can pass current before a page has been chosen.
  if (index < 0 || index >= PageCount()) return nullptr;
  return static_cast<CListPage*>(pageList.GetItemDataPtr(index));
}

bool CListSheet::CreatePageIfNeeded(CListPage* page) {
  if (page->m_hWnd) return true;
  RECT r = pageRect;
  r.bottom -= CaptionButtonHeight();
  // The dialog is the parent, in whose coordinates pageRect is kept. The height given here is
  // provisional, as Layout sizes the page before showing it.
  if (!page->CreatePage(owner, r)) return false;
  if (pageRect.right <= pageRect.left || pageRect.bottom <= pageRect.top) {
    const SIZE size = page->GetTotalSize();
    pageRect.right = pageRect.left + size.cx;
    pageRect.bottom = pageRect.top + size.cy;
  }
  return true;
}

void CListSheet::CreateAllPages() {
  for (int i = 0; i < PageCount(); ++i) CreatePageIfNeeded(PageAt(i));
}

BOOL CListSheet::InitSheet() {
  if (!owner || !m_hWnd) return TRUE;
  // Pages are the dialog's children: the page area is kept in its
  // coordinates, so a sheet placed away from the corner places them right.
  RECT sheetRect{};
  GetWindowRect(&sheetRect);
  ::MapWindowPoints(nullptr, owner->m_hWnd, reinterpret_cast<POINT*>(&sheetRect), 2);
  ownerOffsetX = sheetRect.left;
  ownerOffsetY = sheetRect.top;
  if (::GetDlgItem(m_hWnd, kPageArea)) {
    const RECT area = ChildRect(kPageArea);
    pageRect = {area.left + ownerOffsetX, area.top + ownerOffsetY, area.left + ownerOffsetX, area.top + ownerOffsetY};
  }
  CListPage* first = PageAt(0);
  if (first && CreatePageIfNeeded(first)) {
    const SIZE size = first->GetTotalSize();
    pageRect.right = pageRect.left + size.cx + 1;
    pageRect.bottom = pageRect.top + size.cy + 1;
    FitToPage(size.cx + 1, size.cy + 1);
    // Forgetting the current page keeps SelectPage(0) from returning early as already there.
    // FitToPage comes before it because Layout does nothing until the margins are set.
    current = -1;
    SelectPage(0);
    Layout();
  }
  pageList.SetFocus();
  GetWindowRect(&initialRect);
  // FALSE tells the dialog manager that the focus has been set already, here to the page list.
  return FALSE;
}

void CListSheet::FitToPage(int w, int h) {
  const RECT area = ChildRect(kPageArea);
  RECT sheet{};
  GetWindowRect(&sheet);
  // The margins are the part of the sheet outside the page area. With a sheet 460 wide and an area
  // from 150 to 450, marginX is 150 + 10 = 160; for w = 351 dx is 51, the sheet becomes 511 wide,
  // and Layout gets 511 - 160 = 351 back.
  marginX = area.left + (Width(sheet) - area.right);
  marginY = area.top + (Height(sheet) - area.bottom);
  const int dx = w - Width(area);
  const int dy = h - Height(area);
  SetWindowPos(nullptr, 0, 0, Width(sheet) + dx, Height(sheet) + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (const HWND rule = ::GetDlgItem(m_hWnd, kTitleRule)) {
    if (showTitle) {
      const RECT r = ChildRect(kTitleRule);
      ::MoveWindow(rule, r.left, r.top, Width(r) + dx, Height(r), TRUE);
    } else {
      ::ShowWindow(rule, SW_HIDE);
    }
  }
  // The rectangle still holds the size from before the change, so the dialog adds dx and dy
  // itself.
  if (owner) owner->ResizeForSheet(sheet, dx, dy, ownerOffsetX, ownerOffsetY);
}

int CListSheet::SelectPage(int index) {
  if (index < 0 || index >= PageCount()) index = 0;
  if (index == current) return 0;
  CListPage* old = PageAt(current);
  // Validation comes before anything changes, so a refusal leaves the old page shown. It also
  // stores the old page's data, which must happen before its window may be destroyed below.
  if (old && old->m_hWnd && !old->UpdateData(TRUE)) return 0;
  const int result = 1;
  CListPage* page = PageAt(index);
  if (!page || !CreatePageIfNeeded(page)) return result;
  if (!page->CanActivate()) {
    if (destroyHiddenPages) page->DestroyWindow();
    // The list goes back to the page that stays shown.
    if (current >= 0) pageList.SetCurSel(current);
    return result;
  }
  if (old && old->m_hWnd) {
    old->ShowWindow(SW_HIDE);
    old->shown = FALSE;
    if (destroyHiddenPages) old->DestroyWindow();
  }
  // Needed when the change came from code rather than the list; SetCurSel sends no LBN_SELCHANGE,
  // so this does not call back into SelectPage.
  if (pageList.GetCurSel() != index) pageList.SetCurSel(index);
  const HWND title = ::GetDlgItem(m_hWnd, kPageTitle);
  if (showTitle) {
    if (title) {
      CString text;
      pageList.GetText(index, text);
      ::ShowWindow(title, SW_HIDE);
      ::SetWindowTextW(title, text);
      ::ShowWindow(title, SW_SHOW);
      ::UpdateWindow(title);
    }
  } else {
    if (title) ::ShowWindow(title, SW_HIDE);
    if (const HWND extra = ::GetDlgItem(m_hWnd, kTitleExtra)) ::ShowWindow(extra, SW_HIDE);
  }
  current = index;
  Layout();
  return result;
}

void CListSheet::Layout() {
  if (marginX < 0 || !m_hWnd) return;
  RECT sheet{};
  GetWindowRect(&sheet);
  if (pageList.m_hWnd) {
    RECT list{};
    pageList.GetWindowRect(&list);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
    pageList.MoveWindow(list.left, list.top, Width(list), Height(sheet) - marginY);
  }
  CListPage* page = PageAt(current);
  if (!page || !page->m_hWnd) return;
  const int cx = Width(sheet) - marginX;
  const int cy = Height(sheet) - marginY;
  // Pages are the dialog's children over the sheet: the shown one stays above it.
  ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOACTIVATE);
  // SetWindowPos sends WM_SIZE only when the size changes, so the page is told its size
  // explicitly.
  page->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
  page->ShowWindow(SW_SHOW);
  page->shown = TRUE;
}

void CListSheet::Apply() {
  applyFailed = false;
  CListPage* shownPage = PageAt(current);
  // Hidden pages stored their data when SelectPage left them, so only the shown one is read here.
  if (shownPage && shownPage->m_hWnd && !shownPage->UpdateData(TRUE)) {
    applyFailed = true;
    return;
  }
  const int count = PageCount();
  for (int i = 0; i < count; ++i) {
    if (CListPage* page = PageAt(i); page->m_hWnd) page->invalid = FALSE;
  }
  // Pages without a window are skipped, among them those destroyed on hiding. If the third of five
  // refuses, the first two have already been applied and the last two are not asked.
  for (int i = 0; i < count; ++i) {
    CListPage* page = PageAt(i);
    if (!page->m_hWnd) continue;
    page->OnApply();
    if (page->invalid) {
      applyFailed = true;
      SelectPage(i);
      return;
    }
  }
}

void CListSheet::SetTitle(const CString& text) {
  if (owner) owner->SetTitle(text);
}

BOOL CListSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kPageList && code == LBN_SELCHANGE) {
    if (SelectPage(pageList.GetCurSel()) == 0) pageList.SetCurSel(current);
    return TRUE;
  }
  if ((id == IDOK || id == IDCANCEL) && owner) {
    owner->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  if (id == kHelpCommandId && code != 0 && owner) {
    owner->ShowPageHelp();
    return TRUE;
  }
  return CFormView::OnCommand(wParam, lParam);
}

void CListSheet::OnSize(UINT type, int cx, int cy) {
  CFormView::OnSize(type, cx, cy);
  Layout();
}

// WM_DESTROY reaches the sheet before its child windows go, so the list can still be read. The
// pages are children of the dialog, not of the sheet, and have to be deleted here. Each row's
// pointer is cleared first, so that PageAt gives null for a page on its way out.
void CListSheet::OnDestroy() {
  for (int i = PageCount() - 1; i >= 0; --i) {
    CListPage* page = PageAt(i);
    pageList.SetItemDataPtr(i, nullptr);
    try {
      delete page;
    } catch (...) {
      // One page failing to go must not keep the others.
    }
  }
  current = -1;
  CFormView::OnDestroy();
}

bool CListSheet::EraseThemed(CDC* dc, HWND target) {
  if (!dc || !IsThemedBackground(theme)) return false;
  const int saved = dc->SaveDC();
  CListPage* page = PageAt(current);
  // Both rectangles are cut out of the clip region in target's coordinates, since target may be
  // the sheet or the dialog; RestoreDC brings the old region back.
  for (const HWND left : {page ? page->m_hWnd : nullptr, pageList.m_hWnd}) {
    if (!left || !::IsWindow(left)) continue;
    RECT r{};
    ::GetWindowRect(left, &r);
    ::MapWindowPoints(nullptr, target, reinterpret_cast<POINT*>(&r), 2);
    dc->ExcludeClipRect(&r);
  }
  RECT client{};
  ::GetClientRect(target, &client);
  DrawThemedBackground(theme, themePart, dc, client, nullptr);
  dc->RestoreDC(saved);
  return true;
}

BOOL CListSheet::OnEraseBkgnd(CDC* pDC) {
  if (EraseThemed(pDC, m_hWnd)) return TRUE;
  RECT client{};
  GetClientRect(&client);
  FillRectWithColor(pDC, &client, 0, static_cast<COLORREF>(-1));
  return TRUE;
}

HBRUSH CListSheet::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (HBRUSH transparent = TransparentControlBrush(theme, pDC, pWnd, nCtlColor)) return transparent;
  return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CListSheet::PreTranslateMessage(MSG* pMsg) {
  if (CFormView::PreTranslateMessage(pMsg)) return TRUE;
  if (HandleAltF4InChildForm(this, pMsg)) return TRUE;
  FormKeys keys;
  keys.commandTarget = owner ? owner->m_hWnd : ::GetParent(m_hWnd);
  keys.dialogInput = [this](MSG* msg) { return PreTranslateInput(msg); };
  return TranslateFormKey(pMsg, keys);
}
