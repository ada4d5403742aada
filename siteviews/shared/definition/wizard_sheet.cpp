/*
 * Keeps a list of wizard pages and swaps them over one area of a host dialog. InitSheet must run
 * first: it creates page 0, takes the area and the sheet's size from it, and records where the
 * sheet lies in the host. SetActivePage then takes the data of the shown page, creates and asks
 * the next one, and only then hides the old. The page windows are siblings of the sheet, not its
 * children, so the sheet shifts them by its own offset, cuts them out of its background and
 * destroys them itself in OnDestroy.
 */
#include "siteviews/shared/definition/wizard_sheet.h"

#include <algorithm>

#include "foundation/drawing/app_colors.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/base/form_keys.h"
#include "siteviews/shared/definition/wizard_page.h"

BEGIN_MESSAGE_MAP(CWizardSheet, CFormView)
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CWizardSheet::CWizardSheet(bool destroyPagesOnLeave) : CFormView(kTemplate), destroyPagesOnLeave(destroyPagesOnLeave) {}

CWizardSheet::~CWizardSheet() {
  if (m_hWnd) DestroyWindow();
  // Pages never shown were never destroyed with the window.
  for (CWizardPage* page : pages) delete page;
}

void CWizardSheet::AddPage(int index, CWizardPage* page) {
  if (!page) return;
  // An index past the end appends and a negative one goes to the front: with two pages, 9 becomes
  // 2 and -1 becomes 0.
  index = std::clamp(index, 0, PageCount());
  pages.insert(pages.begin() + index, page);
}

CWizardPage* CWizardSheet::GetPage(int index) const {
  return index >= 0 && index < PageCount() ? pages[static_cast<size_t>(index)] : nullptr;
}

bool CWizardSheet::EnsurePageCreated(CWizardPage* page) {
  if (page->m_hWnd) return true;
  // pageArea is in the sheet's coordinates but is used here in those of the parent, so a new page
  // lies too far up and left by the sheet's offset until it is placed.
  return page->CreatePage(host ? static_cast<CWnd*>(host) : GetParent(), pageArea) != FALSE;
}

void CWizardSheet::ReleasePageWindow(CWizardPage* page) {
  if (!destroyPagesOnLeave || !page->m_hWnd) return;
  page->DestroyWindow();
  // A window made again starts at the unshifted place, so SetActivePage has to move it once more.
  page->placed = FALSE;
}

void CWizardSheet::ResizeToPage(int w, int h) {
  RECT before{};
  GetWindowRect(&before);
  // The sheet's size includes its offset in the host. For w = 401, offsetX = 30 and a sheet 1
  // wide, the new width is 431 and dx is 430.
  const int dx = w + offsetX - (before.right - before.left);
  const int dy = h + offsetY - (before.bottom - before.top);
  SetWindowPos(nullptr, 0, 0, w + offsetX, h + offsetY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (host) host->ResizeForSheet(before, dx, dy, offsetX, offsetY);
}

BOOL CWizardSheet::InitSheet() {
  // Without the placeholder control pageArea keeps its origin, which is 0, 0 in a new sheet.
  if (const HWND area = ::GetDlgItem(m_hWnd, kPageArea)) {
    ::GetWindowRect(area, &pageArea);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&pageArea), 2);
  }
  CWizardPage* first = GetPage(0);
  // The page must have its window before GetTotalSize is asked; the placeholder's own size is
  // replaced just below.
  if (!first || !EnsurePageCreated(first)) return FALSE;
  const SIZE size = first->GetTotalSize();
  const int w = size.cx + 1;
  const int h = size.cy + 1;
  pageArea.right = pageArea.left + w;
  pageArea.bottom = pageArea.top + h;
  if (host) {
    RECT sheet{};
    GetWindowRect(&sheet);
    ::MapWindowPoints(nullptr, host->m_hWnd, reinterpret_cast<POINT*>(&sheet), 2);
    offsetX = sheet.left;
    offsetY = sheet.top;
  }
  ResizeToPage(w, h);
  ::SetWindowPos(first->m_hWnd, HWND_TOP, pageArea.left + offsetX, pageArea.top + offsetY, w, h, SWP_SHOWWINDOW);
  // The page already lies at its shifted place, so SetActivePage must not add the offset again.
  first->placed = TRUE;
  // With -1 there is no old page to ask for data, and index 0 is not taken for the page already
  // shown.
  current = -1;
  SetActivePage(0);
  return TRUE;
}

BOOL CWizardSheet::SetActivePage(int index) {
  if (index < 0 || index >= PageCount()) index = 0;
  if (index == current) return FALSE;
  CWizardPage* old = GetActivePage();
  // The old page is asked before anything changes, so a refusal leaves it shown and current.
  if (old && old->m_hWnd && !old->UpdateData(TRUE)) return FALSE;
  const BOOL result = TRUE;
  CWizardPage* page = GetPage(index);
  if (!page || !EnsurePageCreated(page)) return result;
  // The page has its window by the time it is asked. If it refuses, the old page stays current,
  // yet the answer is TRUE; a caller that needs to know which page shows must look at current.
  if (!page->OnSetActive()) {
    ReleasePageWindow(page);
    return result;
  }
  if (old && old->m_hWnd) {
    old->ShowWindow(SW_HIDE);
    ReleasePageWindow(old);
  }
  page->ShowWindow(SW_SHOW);
  // Done once per window: a page made at 12, 20 in a sheet that lies at 30, 40 moves to 42, 60.
  if (!page->placed) {
    RECT own{};
    page->GetWindowRect(&own);
    ::MapWindowPoints(nullptr, ::GetParent(page->m_hWnd), reinterpret_cast<POINT*>(&own), 2);
    ::SetWindowPos(page->m_hWnd, HWND_TOP, own.left + offsetX, own.top + offsetY, 0, 0, SWP_NOSIZE);
    page->placed = TRUE;
  }
  if (const HWND title = ::GetDlgItem(m_hWnd, kPageTitle)) {
    CString caption;
    page->ScanDialogTemplate(caption);
    ::SetWindowTextW(title, caption.GetString());
  }
  current = index;
  return result;
}

BOOL CWizardSheet::Finish() {
  validationFailed = false;
  CWizardPage* shown = GetActivePage();
  if (shown && shown->m_hWnd && !shown->UpdateData(TRUE)) {
    validationFailed = true;
    return FALSE;
  }
  for (CWizardPage* page : pages) {
    // Pages the user never reached, or whose window was released on leaving, have no window and
    // are skipped.
    if (page->m_hWnd) page->OnFinish();
  }
  return TRUE;
}

void CWizardSheet::ShowHelp() {
  CWizardPage* page = GetActivePage();
  ShowDialogHelp(kPageHelpBase + static_cast<DWORD>(page ? page->GetHelpID() : 0), kHelpContextCommand);
}

BOOL CWizardSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // An accelerator puts 1 in the high word; a menu choice or a button click puts 0 there and goes
  // on to the base class.
  if (LOWORD(wParam) == kHelpCommandId && HIWORD(wParam) != 0) {
    ShowHelp();
    return TRUE;
  }
  if ((wParam == IDOK || wParam == IDCANCEL) && host) host->SendMessage(WM_COMMAND, wParam, lParam);
  return CFormView::OnCommand(wParam, lParam);
}

void CWizardSheet::OnDestroy() {
  CFormView::OnDestroy();
  // The pages are children of the host and would outlive the sheet's window. Clearing the list
  // afterwards keeps the destructor from deleting them twice.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    try {
      if ((*it)->m_hWnd) (*it)->DestroyWindow();
      delete *it;
    } catch (...) {
      // One page failing to go must not keep the others.
    }
  }
  pages.clear();
  current = -1;
}

BOOL CWizardSheet::OnEraseBkgnd(CDC* pDC) {
  const int saved = pDC->SaveDC();
  if (CWizardPage* page = GetActivePage(); page && page->m_hWnd) {
    RECT r{};
    page->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // The page paints its own background, so leaving its rectangle out avoids painting it twice;
    // RestoreDC lifts the clipping again.
    pDC->ExcludeClipRect(&r);
  }
  if (IsXPThemeActive() != 2) {
    RECT client{};
    GetClientRect(&client);
    FillRectWithColor(pDC, &client, 0, static_cast<COLORREF>(-1));
  }
  pDC->RestoreDC(saved);
  return TRUE;
}

BOOL CWizardSheet::PreTranslateMessage(MSG* pMsg) {
  if (CFormView::PreTranslateMessage(pMsg)) return TRUE;
  FormKeys keys;
  keys.commandTarget = ::GetParent(m_hWnd);
  keys.onlyWithButton = true;
  keys.dialogInput = [this](MSG* msg) { return PreTranslateInput(msg); };
  return TranslateFormKey(pMsg, keys);
}
