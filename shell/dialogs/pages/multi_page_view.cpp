/*
 * Swaps form pages inside one view and keeps the hosting dialog told which one is current. Pages
 * are added first; InitPages then makes the current one and turns its size into the rectangle
 * shared by all; SelectPage checks the old page, makes the new one if needed and exchanges them.
 * currentId picks the page out of the map, with 0 for none.
 */
#include "shell/dialogs/pages/multi_page_view.h"

#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/pages/page_view.h"

BEGIN_MESSAGE_MAP(CMultiPageView, CFormView)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMultiPageView::CMultiPageView(bool destroyHiddenPages)
    : CFormView(kTemplate), destroyHiddenPages(destroyHiddenPages) {}

// With a window, destroying it runs OnDestroy, which deletes the pages and empties the map. The
// pages are deleted here only if there is no window, so they are never deleted twice.
CMultiPageView::~CMultiPageView() {
  if (m_hWnd) {
    DestroyWindow();
  } else {
    for (auto& [id, page] : pages) delete page;
  }
}

// MultiPageHost is no relation of CWnd, so the cast looks across the owner's full type. An owner
// that is not such a host is passed over.
void CMultiPageView::TellOwner() {
  if (auto* host = dynamic_cast<MultiPageHost*>(owner)) host->currentPageId = currentId;
}

void CMultiPageView::AddPage(unsigned id, CPageView* page) {
  if (!page) return;
  pages[id] = page;
  pageOrder.push_back(page);
  idOrder.push_back(id);
  if (currentId == 0) {
    currentId = id;
    TellOwner();
  }
}

CPageView* CMultiPageView::GetPage(unsigned id) const {
  if (id == 0) return nullptr;
  const auto found = pages.find(id);
  return found == pages.end() ? nullptr : found->second;
}

// The current page is made in an empty rectangle, asked for its size, then view and page are both
// set to it plus one pixel: 300 by 200 gives 301 by 201. The other pages come afterwards so that
// they are made in the final rectangle.
BOOL CMultiPageView::InitPages(bool createAll) {
  pageRect = {};
  if (CPageView* page = GetCurrentPage()) {
    if (page->m_hWnd || page->CreatePage(this, pageRect)) {
      page->ShowWindow(SW_SHOW);
      const SIZE size = page->GetTotalSize();
      pageRect.right = pageRect.left + size.cx + 1;
      pageRect.bottom = pageRect.top + size.cy + 1;
      SetWindowPos(nullptr, 0, 0, size.cx + 1, size.cy + 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      ::SetWindowPos(page->m_hWnd, HWND_TOP, pageRect.left, pageRect.top, pageRect.right - pageRect.left,
                     pageRect.bottom - pageRect.top, SWP_NOACTIVATE);
      page->ShowWindow(SW_SHOW);
      page->positioned = true;
    }
  }
  if (createAll) {
    for (auto& [id, page] : pages) {
      if (!page->m_hWnd) page->CreatePage(this, pageRect);
    }
  }
  return TRUE;
}

int CMultiPageView::SelectPage(unsigned id) {
  if (id == currentId) return 0;
  CPageView* old = GetCurrentPage();
  // Checked before anything changes, so a refusal leaves the old page shown and current.
  if (old && old->m_hWnd && !old->UpdateData(TRUE)) return 0;
  const int result = 1;
  CPageView* page = GetPage(id);
  if (!page || (!page->m_hWnd && !page->CreatePage(this, pageRect))) return result;
  // Asked once the page has its window. The old page is still showing, so a refusal needs no
  // undoing beyond the new window.
  if (!page->CanActivate()) {
    if (destroyHiddenPages) page->DestroyWindow();
    return result;
  }
  if (old && old->m_hWnd) {
    old->ShowWindow(SW_HIDE);
    if (destroyHiddenPages) {
      old->DestroyWindow();
      // The next window of this page has to be placed again.
      old->positioned = false;
    }
  }
  page->ShowWindow(SW_SHOW);
  // Puts a page on top at the position it already has; only its top left corner is converted, as
  // the size is kept.
  if (!page->positioned) {
    RECT place{};
    page->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 1);
    ::SetWindowPos(page->m_hWnd, HWND_TOP, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    page->positioned = true;
  }
  currentId = id;
  TellOwner();
  return result;
}

bool CMultiPageView::FocusFirst() {
  if (!firstFocus) return false;
  ::SetFocus(firstFocus);
  return true;
}

bool CMultiPageView::FocusLast() {
  if (!lastFocus) return false;
  ::SetFocus(lastFocus);
  return true;
}

BOOL CMultiPageView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (owner && owner->m_hWnd) {
    // The high word is 0 for a menu choice or button click and 1 for an accelerator, so only the
    // latter kind becomes a help message.
    if (id == kHelpCommandId && HIWORD(wParam) != 0) {
      owner->SendMessage(kCommandHelpMessage, 0, 0);
      return TRUE;
    }
    if (id == IDOK || id == IDCANCEL) {
      owner->SendMessage(WM_COMMAND, wParam, lParam);
      return TRUE;
    }
  }
  return CFormView::OnCommand(wParam, lParam);
}

// WM_DESTROY reaches a parent before its children, so the pages go while their windows still
// exist. The host is not told and keeps the last page id.
void CMultiPageView::OnDestroy() {
  for (auto& [id, page] : pages) delete page;
  pages.clear();
  pageOrder.clear();
  idOrder.clear();
  currentId = 0;
  CFormView::OnDestroy();
}

bool CMultiPageController::IsCurrentPageComplete() {
  CPageView* page = view ? view->GetCurrentPage() : nullptr;
  return page && page->IsComplete();
}

bool CMultiPageController::ValidatePage() {
  CPageView* page = view ? view->GetCurrentPage() : nullptr;
  return page && page->CanLeave();
}
