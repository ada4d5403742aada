/*
 * Keeps the added pages in a vector of entries and shows one at a time beside a list box. AddPage
 * files a page by its caption, OnInitDialog lists the entries and creates the page windows, and a
 * new selection travels through OnCommand to SelectRow, which swaps the shown page. Each row's
 * item data is an index into the entries, as are the parent links and the current page, so entries
 * must not be removed or reordered. Rows and entry indexes differ; RowOf converts.
 */
#include "shell/dialogs/sheets/tree_list_dialog.h"

#include "platform/dlg/ddx.h"
#include "platform/win/windows/window_pos.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/base/form_keys.h"
#include "shell/dialogs/sheets/list_page.h"
#include "shell/dialogs/sheets/tree_list_caption.h"

BEGIN_MESSAGE_MAP(TreeListDialog, ResizableDlg)
ON_WM_DESTROY()
END_MESSAGE_MAP()

TreeListDialog::TreeListDialog(bool destroyHiddenPages, UINT templateId, CWnd* parent)
    : ResizableDlg(templateId, parent, true), destroyHiddenPages(destroyHiddenPages) {}

// With a window, destroying it here still reaches this class's OnDestroy, which deletes the pages.
// Without one, pages that OnDestroy already deleted are null by now.
TreeListDialog::~TreeListDialog() {
  if (m_hWnd) {
    DestroyWindow();
  } else {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) delete it->page;
  }
}

void TreeListDialog::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, kPageList, pageList); }

CListPage* TreeListDialog::GetPage(int entry) const {
  if (entry < 0 || entry >= static_cast<int>(entries.size())) return nullptr;
  return entries[entry].page;
}

int TreeListDialog::RowOf(int entry) const {
  if (entry < 0 || !pageList.m_hWnd) return -1;
  for (int row = 0; row < pageList.GetCount(); ++row) {
    if (static_cast<int>(pageList.GetItemData(row)) == entry) return row;
  }
  return -1;
}

void TreeListDialog::AddPage(CListPage* page) {
  if (!page) return;
  CString caption;
  page->ScanDialogTemplate(caption);
  TreeListCaption parsed = ParseTreeListCaption(caption);
  // The first page without an order gets 100, the second 101, which keeps them in the order they
  // were added.
  if (parsed.order < 0) parsed.order = kFirstAutomaticOrder + autoOrderCount++;
  // A parent without its own order takes the child's: "Web|Server[1]" lists Web at 1.
  if (parsed.parentOrder < 0) parsed.parentOrder = parsed.order;
  // Titles are compared across all entries, whatever their parents. A page that fills a heading
  // keeps the heading's order and parent; those in its own caption are dropped.
  for (TreeListEntry& entry : entries) {
    if (entry.title.CompareNoCase(parsed.title) != 0) continue;
    if (!entry.page) {
      entry.page = page;
    } else {
      // The title is taken: the page has nowhere to go, and is the dialog's.
      delete page;
    }
    return;
  }
  int parent = -1;
  if (!parsed.parentTitle.IsEmpty()) {
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0 && parent < 0; --i) {
      if (entries[i].title.CompareNoCase(parsed.parentTitle) == 0) parent = i;
    }
    if (parent < 0) {
      // The parent goes in ahead of its child, so its row exists when the child looks for it. It
      // is linked by index because push_back may move the entries.
      entries.push_back({nullptr, parsed.parentTitle, parsed.parentOrder, -1, false});
      parent = static_cast<int>(entries.size()) - 1;
      ListEntry(parent);
    }
  }
  entries.push_back({page, parsed.title, parsed.order, parent, false});
  ListEntry(static_cast<int>(entries.size()) - 1);
}

void TreeListDialog::ListEntry(int index) {
  TreeListEntry& entry = entries[index];
  if (!pageList.m_hWnd || entry.listed) return;
  const int count = pageList.GetCount();
  // The search starts just below the parent and stops at the first row with a higher order,
  // whichever parent that row has. Equal orders are passed, so of two entries with order 2 the
  // later one comes second.
  int row = entry.parent < 0 ? 0 : RowOf(entry.parent) + 1;
  for (; row < count; ++row) {
    const TreeListEntry& other = entries[pageList.GetItemData(row)];
    if (entry.order >= 0) {
      if (other.order > entry.order) break;
    } else if (other.order < 0) {
      CString text;
      pageList.GetText(row, text);
      if (text.CompareNoCase(entry.title) > 0) break;
    }
  }
  const int inserted = pageList.InsertString(row < count ? row : -1, entry.title);
  if (inserted < 0) return;
  pageList.SetItemData(inserted, static_cast<DWORD_PTR>(index));
  entry.listed = true;
  if (entry.page && !entry.page->m_hWnd) entry.page->CreatePage(this, pageRect);
}

// Pages are created over the placeholder control: its screen rectangle becomes client coordinates
// of this dialog, and the control is hidden.
void TreeListDialog::RefreshPageRect() {
  const HWND area = ::GetDlgItem(m_hWnd, kPageArea);
  if (!area) return;
  ::GetWindowRect(area, &pageRect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&pageRect), 2);
  ::ShowWindow(area, SW_HIDE);
}

BOOL TreeListDialog::OnInitDialog() {
  ResizableDlg::OnInitDialog();
  // This attaches the list box, without which ListEntry returns at once. The page rectangle must
  // be known before listing too, since listing creates the page windows.
  UpdateData(FALSE);
  RefreshPageRect();
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) ListEntry(i);
  layout_.Layout(this);  // the page windows get their anchors
  pageList.SetCurSel(0);
  SelectRow(0);
  return TRUE;
}

int TreeListDialog::SelectRow(int row) {
  if (row < 0) return 0;
  RefreshPageRect();
  const int count = pageList.GetCount();
  for (; row < count; ++row) {
    const int index = static_cast<int>(pageList.GetItemData(row));
    CListPage* page = GetPage(index);
    if (!page) {
      // A heading: the next row stands for it.
      if (row + 1 < count) pageList.SetCurSel(row + 1);
      continue;
    }
    if (index == current) return 1;
    CListPage* old = GetPage(current);
    // The shown page must accept its input before anything changes; if it refuses, the caller puts
    // the selection back.
    if (old && old->m_hWnd && !old->UpdateData(TRUE)) return 0;
    // A page has no window here if it was destroyed when hidden, or if it filled a heading that
    // was already listed.
    if (!page->m_hWnd && !page->CreatePage(this, pageRect)) return 1;
    if (!page->CanActivate()) {
      if (destroyHiddenPages) page->DestroyWindow();
      // The list goes back to the page that stays shown.
      if (current >= 0) pageList.SetCurSel(RowOf(current));
      return 1;
    }
    if (old && old->m_hWnd) {
      old->ShowWindow(SW_HIDE);
      if (destroyHiddenPages) old->DestroyWindow();
    }
    current = index;
    page->ShowWindow(SW_SHOW);
    page->shown = TRUE;
    // Laid out again so that the page now shown takes the dialog's present size.
    layout_.Layout(this);
    return 1;
  }
  return 0;
}

BOOL TreeListDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id == kPageList && HIWORD(wParam) == LBN_SELCHANGE) {
    // SetCurSel sends no LBN_SELCHANGE, so restoring the row does not come back here.
    if (SelectRow(pageList.GetCurSel()) == 0) pageList.SetCurSel(RowOf(current));
    return TRUE;
  }
  if (id == kHelpButton) {
    ShowCurrentPageHelp();
    return TRUE;
  }
  return ResizableDlg::OnCommand(wParam, lParam);
}

void TreeListDialog::ShowCurrentPageHelp() {
  CListPage* page = GetCurrentPage();
  ShowDialogHelp(static_cast<DWORD>(page ? page->GetHelpId() : 0) + kPageHelpBase, kHelpContextCommand);
}

void TreeListDialog::OnOK() {
  applyFailed = false;
  CListPage* shownPage = GetCurrentPage();
  if (shownPage && shownPage->m_hWnd && !shownPage->UpdateData(TRUE)) {
    applyFailed = true;
    return;
  }
  // Flags left by an earlier refused OK are cleared, or they would stop this one as well.
  for (TreeListEntry& entry : entries) {
    if (entry.page && entry.page->m_hWnd) entry.page->invalid = FALSE;
  }
  // Pages apply in the order they were added, not in row order. Those ahead of a refusing page
  // have already applied when the dialog stays open.
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    CListPage* page = entries[i].page;
    if (!page || !page->m_hWnd) continue;
    page->OnApply();
    if (page->invalid) {
      applyFailed = true;
      const int row = RowOf(i);
      pageList.SetCurSel(row);
      SelectRow(row);
      return;
    }
  }
  ResizableDlg::OnOK();
}

void TreeListDialog::OnCancel() {
  for (TreeListEntry& entry : entries) {
    if (entry.page && entry.page->m_hWnd) entry.page->OnCancelPage();
  }
  ResizableDlg::OnCancel();
}

void TreeListDialog::OnDestroy() {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    CListPage* page = it->page;
    // Cleared before the delete, so GetPage no longer returns a page that is being destroyed.
    it->page = nullptr;
    try {
      delete page;
    } catch (...) {
      // One page failing to go must not keep the others.
    }
  }
  current = -1;
  ResizableDlg::OnDestroy();
}

BOOL TreeListDialog::PreTranslateMessage(MSG* pMsg) {
  if (ResizableDlg::PreTranslateMessage(pMsg)) return TRUE;
  // VK_F1 + 3 is VK_F4: Alt+F4 acts as the Cancel button, so the pages hear of it through
  // OnCancel.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && pMsg->wParam == VK_F1 + 3 &&
      ::GetKeyState(VK_MENU) < 0) {
    SendButtonCommand(m_hWnd, IDCANCEL);
    return TRUE;
  }
  FormKeys keys;
  if (::GetWindow(m_hWnd, GW_OWNER)) keys.commandTarget = m_hWnd;
  keys.dialogInput = [this](MSG* msg) { return ::IsDialogMessageW(m_hWnd, msg); };
  return TranslateFormKey(pMsg, keys);
}
