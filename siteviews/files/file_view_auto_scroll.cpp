// A link button dragged to the top or bottom row of the file browser
// scrolls it: the drop highlight steps to the next shown row beyond the
// visible ones.
#include "shell/controls/buttons/link_target.h"
#include "siteviews/files/file_view.h"

namespace {

int NextShownRow(const CSftTree& tree, int row, int direction) {
  const int count = tree.GetCount();
  for (int next = row + direction; next >= 0 && next < count; next += direction)
    if (tree.IsShown(next)) return next;
  return -1;
}

// False when the row lies off view.
bool RowRect(CSftTree& tree, int row, RECT& rect) {
  rect = RECT{};
  return tree.SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)) != 0;
}

}  // namespace

CFileView::VisibleRows CFileView::GetVisibleRows() {
  CSftTree* tree = Tree();
  VisibleRows rows;
  if (!tree->m_hWnd || tree->GetCount() <= 0) return rows;
  rows.first = static_cast<int>(tree->SendMessage(kTreeKitGetFirstVisible));
  if (rows.first < 0 || !tree->IsShown(rows.first)) rows.first = NextShownRow(*tree, -1, 1);
  if (rows.first < 0) return rows;
  RECT client{};
  tree->GetClientRect(&client);
  // The last row whose whole height lies in the client area; the last row
  // of the tree when the end comes first.
  rows.last = rows.first;
  for (int next = NextShownRow(*tree, rows.first, 1); next >= 0; next = NextShownRow(*tree, next, 1)) {
    RECT rect{};
    if (!RowRect(*tree, next, rect) || rect.bottom > client.bottom) break;
    rows.last = next;
  }
  return rows;
}

LRESULT CFileView::CheckNeedsAutoScroll(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const LinkButtonHitTest*>(lParam);
  const VisibleRows rows = GetVisibleRows();
  if (!record || rows.first < 0) return 0;
  CSftTree* tree = Tree();
  POINT at{record->x, record->y};
  tree->ScreenToClient(&at);
  RECT client{};
  tree->GetClientRect(&client);
  RECT first{}, last{};
  RowRect(*tree, rows.first, first);
  RowRect(*tree, rows.last, last);
  const LONG top = first.top;
  const LONG bottom = last.bottom - 1;
  at.y = at.y < top ? top : (at.y > bottom ? bottom : at.y);
  // A pointer beside the tree still points at the row level with it.
  at.x = at.x < client.left ? client.left : (at.x >= client.right ? client.right - 1 : at.x);
  const int row = tree->ItemAtPoint(at);
  if (row == rows.first && row != 0) return -1;
  if (row == rows.last && NextShownRow(*tree, row, 1) >= 0) return 1;
  return 0;
}

LRESULT CFileView::DoAutoScroll(WPARAM wParam, LPARAM lParam) {
  const int direction = static_cast<int>(CheckNeedsAutoScroll(wParam, lParam));
  if (direction == 0) return 0;
  CSftTree* tree = Tree();
  int row = GetDropHighlight();
  if (row < 0) {
    const VisibleRows rows = GetVisibleRows();
    row = direction < 0 ? rows.first : rows.last;
  }
  if (row < 0 || row >= tree->GetCount()) return 0;
  const int target = NextShownRow(*tree, row, direction);
  ShowDropHighlight(tree->m_hWnd, target);
  if (target >= 0) tree->MakeVisible(target);
  tree->UpdateWindow();
  return 0;
}
