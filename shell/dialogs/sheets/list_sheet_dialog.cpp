/*
 * Runs the frame around a list sheet: it makes the sheet, hands it the pages, grows to fit it and
 * drives OK, Cancel and Help. Pages added before there is a window wait in waitingPages until
 * EnsureSheet makes the sheet and lists them. OnInitDialog then has the sheet fit itself to page
 * 0, which comes back here through ResizeForSheet. OK ends the dialog only if the sheet's pages
 * and then the dialog's own data accept.
 */
#include "shell/dialogs/sheets/list_sheet_dialog.h"

#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/sheets/list_page.h"

namespace {

void MoveItemBy(HWND dialog, int id, int dx, int dy, int grow) {
  const HWND item = ::GetDlgItem(dialog, id);
  if (!item) return;
  const RECT r = dialog_geometry::ItemRect(dialog, id);
  ::SetWindowPos(item, nullptr, r.left + dx, r.top + dy, r.right - r.left + grow, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CListSheetDialog, CorvelDialog)
ON_MESSAGE(kCommandHelpMessage, OnCommandHelp)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CListSheetDialog::CListSheetDialog(CWnd* parent, bool destroyHiddenPages, UINT templateId, bool flag,
                                   UINT sheetTemplateId)
    : CorvelDialog(templateId, ActiveWindowOr(parent)), flag(flag), sheet(destroyHiddenPages, sheetTemplateId) {}

CListSheetDialog::~CListSheetDialog() {
  // While the sheet is still whole, so that it deletes its pages.
  if (m_hWnd) DestroyWindow();
  // Pages still waiting never got to the sheet, so they are deleted here; EnsureSheet empties the
  // vector on handing them over, so no page is deleted twice.
  for (auto& waiting : waitingPages) delete waiting.second;
}

void CListSheetDialog::EnsureSheet() {
  if (sheet.m_hWnd || !m_hWnd) return;
  RECT r{};
  GetClientRect(&r);
  if (::GetDlgItem(m_hWnd, kSheetPlace)) {
    const RECT place = dialog_geometry::ItemRect(m_hWnd, kSheetPlace);
    ::OffsetRect(&r, place.left, place.top);
  }
  if (!sheet.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, this, kSheetId)) return;
  sheet.owner = this;
  UpdateData(FALSE);
  // The list must be attached before pages can be listed; the sheet's own data exchange does that
  // through DDX_Control.
  if (!sheet.pageList.m_hWnd) sheet.UpdateData(FALSE);
  for (auto& waiting : waitingPages) sheet.InsertPageEntry(waiting.first, waiting.second);
  waitingPages.clear();
}

void CListSheetDialog::AddPage(CListPage* page) { InsertPage(-1, page); }

void CListSheetDialog::InsertPage(int index, CListPage* page) {
  if (!page) return;
  EnsureSheet();
  if (!sheet.pageList.m_hWnd) {
    waitingPages.emplace_back(index, page);
    return;
  }
  sheet.InsertPageEntry(index, page);
}

// Before the list exists there are no pages to find and nothing is selected. InitSheet later
// starts on page 0, so another page is to be chosen after that.
void CListSheetDialog::SelectPageById(int id) {
  for (int i = 0; i < sheet.PageCount(); ++i) {
    if (sheet.PageAt(i)->GetPageId() == id) {
      sheet.SelectPage(i);
      return;
    }
  }
  sheet.SelectPage(0);
}

CListPage* CListSheetDialog::GetCurrentPage() const { return sheet.PageAt(sheet.current); }

void CListSheetDialog::CollapseButtonRow() {
  const HWND extra = ::GetDlgItem(m_hWnd, kExtraButton);
  const HWND ok = ::GetDlgItem(m_hWnd, IDOK);
  const HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
  if (!extra || !ok || !cancel) return;
  // Both places are read before anything moves. With OK at 100, Cancel at 200 and the extra button
  // at 300, Cancel goes to 300 and OK to 200.
  const RECT extraPlace = dialog_geometry::ItemRect(m_hWnd, kExtraButton);
  const RECT cancelPlace = dialog_geometry::ItemRect(m_hWnd, IDCANCEL);
  ::ShowWindow(extra, SW_HIDE);
  ::EnableWindow(extra, FALSE);
  ::MoveWindow(cancel, extraPlace.left, extraPlace.top, extraPlace.right - extraPlace.left,
               extraPlace.bottom - extraPlace.top, TRUE);
  ::MoveWindow(ok, cancelPlace.left, cancelPlace.top, cancelPlace.right - cancelPlace.left,
               cancelPlace.bottom - cancelPlace.top, TRUE);
}

bool CListSheetDialog::Apply() {
  sheet.Apply();
  if (sheet.applyFailed) return false;
  return UpdateData(TRUE) != FALSE;
}

void CListSheetDialog::SetTitle(const CString& text) {
  if (m_hWnd) {
    SetWindowText(text);
  } else {
    pendingTitle = text;
  }
}

// The dialog keeps the sheet's margins: it grows with the sheet, and the
// buttons under it move along.
void CListSheetDialog::ResizeForSheet(const RECT& sheetRect, int dx, int dy, int offsetX, int offsetY) {
  // The height of Cancel is the room left under the sheet. A 400 by 300 sheet with dx 50, dy 20,
  // both offsets 10 and a button 25 high needs a client area of 460 by 355, to which
  // AdjustWindowRectEx adds the frame.
  const RECT cancel = dialog_geometry::ItemRect(m_hWnd, IDCANCEL);
  RECT client{0, 0, sheetRect.right - sheetRect.left + dx + offsetX,
              sheetRect.bottom - sheetRect.top + offsetY + dy + (cancel.bottom - cancel.top)};
  ::AdjustWindowRectEx(&client, GetStyle(), FALSE, GetExStyle());
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  SetWindowPos(nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2,
               width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // OK, Cancel and the extra button move by offsetX as well as dx; Help only moves down, and the
  // separator moves down and widens by dx.
  for (const int id : {IDOK, IDCANCEL, kExtraButton}) MoveItemBy(m_hWnd, id, dx + offsetX, dy, 0);
  MoveItemBy(m_hWnd, kHelpButton, 0, dy, 0);
  MoveItemBy(m_hWnd, kSeparator, 0, dy, dx);
  // OK, Cancel, the extra button, Help, the separator: the tab order.
  HWND after = HWND_TOP;
  for (const int id : {IDOK, IDCANCEL, kExtraButton, kHelpButton, kSeparator}) {
    if (const HWND item = ::GetDlgItem(m_hWnd, id)) {
      ::SetWindowPos(item, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      after = item;
    }
  }
}

BOOL CListSheetDialog::OnInitDialog() {
  EnsureSheet();
  CorvelDialog::OnInitDialog();
  if (!pendingTitle.IsEmpty()) SetWindowText(pendingTitle);
  return sheet.InitSheet();
}

void CListSheetDialog::OnOK() {
  if (Apply()) EndDialog(IDOK);
}

void CListSheetDialog::OnCancel() {
  for (int i = 0; i < sheet.PageCount(); ++i) {
    if (CListPage* page = sheet.PageAt(i); page->m_hWnd) page->OnCancelPage();
  }
  CorvelDialog::OnCancel();
}

void CListSheetDialog::ShowPageHelp() {
  const int row = sheet.pageList.m_hWnd ? sheet.pageList.GetCurSel() : -1;
  // Help follows the selected row; with none, PageAt(-1) gives null and the topic is kPageHelpBase
  // alone.
  CListPage* page = sheet.PageAt(row);
  const int id = page ? page->GetHelpId() : 0;
  ShowDialogHelp(static_cast<DWORD>(id) + kPageHelpBase, kHelpContextCommand);
}

BOOL CListSheetDialog::OnEraseBkgnd(CDC* pDC) {
  // The base erases first; a themed sheet then draws over that, leaving out the list and the shown
  // page.
  const BOOL erased = CorvelDialog::OnEraseBkgnd(pDC);
  return sheet.EraseThemed(pDC, m_hWnd) ? TRUE : erased;
}

LRESULT CListSheetDialog::OnCommandHelp(WPARAM, LPARAM) {
  ShowPageHelp();
  return TRUE;
}
