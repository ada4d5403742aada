/*
 * Makes the checked-out-by cell of a row act as a mail link and routes the tree's notifications to
 * their handlers. DrawCheckedOutCell stores the cell's look, and IsCheckedOutLinkCell reads that
 * look back for the cursor, the click and the painting, so a row has to be drawn before its cell
 * can act as a link. Clicks, toggles and column clicks run inside a SiteOperationScope and stop
 * when it is not entered.
 */
#include <algorithm>

#include "foundation/strings/string_tables.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/message_box.h"
#include "siteviews/files/checkout_mail.h"
#include "siteviews/files/copy_names.h"
#include "siteviews/files/site_file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {
constexpr int kCheckoutMailText = 7270;
constexpr int kNoFreeCopyNameText = 7066;
constexpr UINT kCheckedOutLinkCursor = 9903;
}  // namespace

// Answers -1 without the column, 0 when the row has no item or the tree refuses the column, and 1
// once the owner's name is set.
int CSiteFileView::DrawCheckedOutCell(int row) {
  const int column = ColumnIndexes().checkedOut;
  SiteTreeItem* item = ItemOf(row);
  if (column < 0) return -1;
  if (!item) return 0;
  const bool link = !item->lockOwnerEmail.IsEmpty();
  SetCellLook(row, TreeCellLook{column, link ? kCheckedOutLinkColour : 0, link ? kTreeCellUnderlined : 0});
  CSftTree* tree = Tree();
  // SetItemText writes to the current column, so the column is switched for the call and put back
  // to 0 after it.
  if (tree->SendMessage(kTreeKitSetCurrentColumn, static_cast<WPARAM>(column)) < 0) return 0;
  tree->SetItemText(row, item->lockOwner.GetString());
  tree->SendMessage(kTreeKitSetCurrentColumn, 0);
  return 1;
}

BOOL CSiteFileView::IsCheckedOutLinkCell(int row, int column) {
  const int checkedOut = ColumnIndexes().checkedOut;
  SiteTreeItem* item = ItemOf(row);
  if (row < 0 || checkedOut < 0 || column != checkedOut || !item || item->lockOwnerEmail.IsEmpty()) return FALSE;
  const TreeCellLook look = GetCellLook(row, column);
  return look.style == kTreeCellUnderlined && look.colour == kCheckedOutLinkColour;
}

BOOL CSiteFileView::SetCursorOverCell(POINT client) {
  CSftTree* tree = Tree();
  const int row = tree->m_hWnd ? tree->ItemAtPoint(client) : -1;
  if (row < 0) return FALSE;
  const int columns = static_cast<int>(tree->SendMessage(kTreeKitColumns));
  for (int column = 0; column < columns; ++column) {
    // The column number travels in through left, and the message fills in the rectangle.
    RECT cell{column, 0, 0, 0};
    tree->SendMessage(kTreeKitCellRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    if (!::PtInRect(&cell, client)) continue;
    if (!IsCheckedOutLinkCell(row, column)) return FALSE;
    const HCURSOR link = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kCheckedOutLinkCursor));
    if (link) ::SetCursor(link);
    return link != nullptr;
  }
  return FALSE;
}

void CSiteFileView::OnButtonDown() {
  // The splitter keeps the focus a click gave it; the tree takes it.
  if (const SiteWindowLink* link = CurrentSiteWindowLink(); link && link->IsSplitterWindow(CWnd::GetFocus()))
    FocusTree();
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  const int row = Tree()->GetCaretIndex();
  const int column = static_cast<int>(Tree()->SendMessage(kTreeKitLastClickedColumn));
  if (!IsCheckedOutLinkCell(row, column)) {
    NotePlainClick();
    CTreeListView::OnButtonDown();
    return;
  }
  const SiteTreeItem* item = ItemOf(row);
  CString text;
  // No current site: the site part of the text stays empty.
  FormatNumberedString(text, kCheckoutMailText, CheckoutMailFileText(item->parentKey, item->name), CString());
  OpenCheckoutMail(item->lockOwnerEmail, text);
}

void CSiteFileView::OnSelectionDone() {
  SiteOperationScope guard;
  if (!guard.Entered()) return;
  // The pointer refers to a local object, so it is set only while the base handler runs;
  // FocusTreeCommand can use it to leave the guard early.
  clickGuard_ = &guard;
  CTreeListView::OnSelectionDone();
  clickGuard_ = nullptr;
}

void CSiteFileView::FocusTreeCommand() {
  if (clickGuard_) clickGuard_->Leave();
  FocusTree();
}

void CSiteFileView::OnItemCallback(int code, int item) {
  switch (code) {
    // OnButtonDown and OnSelectionDone enter the guard themselves; toggling and column clicks get
    // theirs here.
    case kTreeKitButtonDown: OnButtonDown(); break;
    case kTreeKitHover: {
      TrackCellTip();
      POINT at{};
      ::GetCursorPos(&at);
      Tree()->ScreenToClient(&at);
      SetCursorOverCell(at);
      break;
    }
    case kTreeKitButtonUp: OnButtonUp(); break;
    case kTreeKitSelectionDone: OnSelectionDone(); break;
    case kTreeKitFocusClick: OnFocusClick(); break;
    case kTreeKitToggle: {
      SiteOperationScope guard;
      if (guard.Entered()) ToggleExpand(item, FALSE, FALSE);
      break;
    }
    case kTreeKitColumnClick: {
      SiteOperationScope guard;
      if (guard.Entered()) OnColumnClick();
      break;
    }
    default: break;
  }
}

CString CSiteFileView::MakeUniqueName(const CString& folder, const CString& name) {
  const CString unique =
      FirstFreeCopyName(folder, name, [this](const CString& candidate) { return NameExists(candidate) != FALSE; });
  // An empty result means no free name, and the user has been told by then.
  if (unique.IsEmpty()) AfxMessageBox(LookupNumberedString(kNoFreeCopyNameText), MB_ICONERROR);
  return unique;
}

BOOL CSiteFileView::PaintCheckedOutCell(LPARAM view, HDC dc, const RECT& cell, int item, const char16_t* text,
                                        BOOL selected) {
  auto* self = reinterpret_cast<CSiteFileView*>(view);
  // FALSE means that nothing was painted here, as for a selected row.
  if (selected || !self->IsCheckedOutLinkCell(item, self->ColumnIndexes().checkedOut)) return FALSE;
  ::SetTextColor(dc, kCheckedOutLinkColour);
  RECT box = cell;
  ::DrawTextW(dc, text, -1, &box, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  const LONG height = box.bottom - box.top;
  // Centres the measured text: in a cell from 10 to 30 with height 14, top is 10 + 6 / 2 = 13,
  // bottom 27, and the underline runs at 26.
  box.top = cell.top + (cell.bottom - cell.top - height) / 2;
  box.bottom = box.top + height;
  box.right = std::min(box.right, cell.right);
  ::DrawTextW(dc, text, -1, &box, DT_LEFT | DT_SINGLELINE);
  const HPEN pen = ::CreatePen(PS_SOLID, 1, kCheckedOutLinkColour);
  // The former pen goes back in before the new one is deleted, as GDI does not allow deleting a
  // pen still selected.
  const HGDIOBJ former = ::SelectObject(dc, pen);
  ::MoveToEx(dc, box.left, box.bottom - 1, nullptr);
  ::LineTo(dc, box.right, box.bottom - 1);
  ::SelectObject(dc, former);
  ::DeleteObject(pen);
  return TRUE;
}
