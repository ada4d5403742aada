/*
 * Fills a kit tree from form rows and reports what the user does in it to the parent window as
 * messages. CreateTreeView makes the windows; FillTree then makes an item of each row that has
 * cells and notes in itemRows_ which row it came from, so that SelectedRows, ExpandRows and
 * ToggleExpand can go from items back to rows. The kit's notices arrive in OnCommand and leave
 * through TellParent, OnSelectionChanged and ToggleExpand. FillTree may run again: it frees the
 * old records and applies the header state last asked for.
 */
#include "shell/controls/trees/js_tree_control_view.h"

#include "engine/layout/forms/form_item_tree.h"
#include "foundation/desktop/high_contrast.h"
#include "foundation/drawing/app_colors.h"
#include "platform/win/input/window_input.h"
#include "shell/controls/trees/tree_wait_cursor.h"

IMPLEMENT_DYNCREATE(JSTreeControlView, CTreeListView)

namespace {
// The node pictures of the element's "icon" attribute, 0 to 2.
constexpr int kJSTreeNodePictures[] = {6174, 6203, 6182};
constexpr int kJSTreeDefaultRowHeight = 16;

bool IsArrowKey(UINT key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }
}  // namespace

// Once CreateTreeView has succeeded the view goes with its window, so the holder must release the
// pointer then instead of letting it delete the view.
std::unique_ptr<FormTreeView> MakeJSTreeControlView() { return std::make_unique<JSTreeControlView>(); }

bool JSTreeControlView::CreateTreeView(HWND parent, const RECT& rect, bool multiple) {
  // Must be set before Create: creation runs OnCreate, which asks GetTreeStyle and so GetKitStyle
  // for the selection mode.
  multiple_ = multiple;
  return Create(nullptr, u"", WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(parent), kTreeId) != FALSE;
}

int JSTreeControlView::OnCreate(LPCREATESTRUCT create) {
  TreeWaitCursor wait;
  // The base creates the kit window and gives it the system colours, so it has to run before the
  // messages below.
  if (CTreeListView::OnCreate(create) == -1) return -1;
  // White, unless high contrast (the system's or the application's) asks
  // for the system's window colour.
  TreeKitColors colors{};
  // Read first and written back whole, so that the colours not changed here, such as the text
  // colour the base has set, stay as they are.
  Tree()->SendMessage(kTreeKitGetColors, 0, reinterpret_cast<LPARAM>(&colors));
  colors.window = HighContrastWindowColor(RGB(255, 255, 255));
  Tree()->SendMessage(kTreeKitSetColors, 0, reinterpret_cast<LPARAM>(&colors));
  Tree()->SendMessage(kTreeKitTellFocus, 1);
  return 0;
}

// Both windows get the font, a null font as handle 0. Before the windows exist the call does
// nothing, and the font is not remembered for later.
void JSTreeControlView::SetFont(CFont* font, BOOL redraw) {
  const WPARAM handle = reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr);
  if (m_hWnd) SendMessage(WM_SETFONT, handle, redraw);
  // The kit draws its items in the font its window holds.
  if (Tree()->m_hWnd) Tree()->SendMessage(WM_SETFONT, handle, redraw);
}

void JSTreeControlView::SetTreeFont(HFONT font) { SetFont(font ? CFont::FromHandle(font) : nullptr, TRUE); }

void JSTreeControlView::FillTree(const std::vector<FormTreeColumn>& columns, const std::vector<FormTreeRow>& rows,
                                 bool multiple) {
  CSftTree* tree = Tree();
  if (!tree->m_hWnd) return;
  StTreeListViewDisableUpdates quiet(this);
  // The records hang on the items, so they must be freed while the items still exist; DeleteItem
  // alone would lose the pointers to them.
  DeleteAllItemData();
  tree->DeleteItem(-1);
  itemRows_.clear();
  std::vector<int> widths;
  for (const FormTreeColumn& column : columns) widths.push_back(column.width);
  const int columnCount = static_cast<int>(columns.size());
  // The kit gets at least one column, so rows can be shown even when the element defines none.
  tree->SendMessage(kTreeKitColumns, static_cast<WPARAM>(columnCount > 0 ? columnCount : 1),
                    reinterpret_cast<LPARAM>(columnCount > 0 ? widths.data() : nullptr));
  columnTitles_.clear();
  for (const FormTreeColumn& column : columns) columnTitles_.push_back(column.title);
  // The new columns have no titles yet; this sets them, or leaves them blank if the headers were
  // hidden before the refill.
  HideColumnHeaders(headersHidden_, false);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const FormTreeRow& row = rows[static_cast<size_t>(i)];
    // A row without cells makes no item, so from here on item and row numbers can differ: of rows
    // 0, 1 and 2 with row 1 empty, items 0 and 1 stand for rows 0 and 2.
    if (row.cells.empty()) continue;
    std::vector<CString> extra;
    for (size_t cell = 1; cell < row.cells.size(); ++cell) {
      // A cell of one blank sets nothing.
      const CString& text = row.cells[cell];
      extra.push_back(text.GetLength() == 1 && text[0] == u' ' ? CString() : text);
    }
    // The item owns the record from InsertItem on; DeleteAllItemData frees it at the next fill or
    // when the view is destroyed.
    auto* record = new TreeItemRecord;
    record->name = row.cells[0];
    // Any other icon number leaves imageId at -1, for no picture; icon 1 gives 6203.
    if (row.icon >= 0 && row.icon < 3) record->imageId = kJSTreeNodePictures[row.icon];
    const int item = InsertItem(record, row.depth, -1, extra, false, false);
    itemRows_.resize(static_cast<size_t>(item) + 1, -1);
    itemRows_[static_cast<size_t>(item)] = i;
    // Expanded here and not through InsertItem's argument, which would also put the item's text in
    // the base class's list of expanded keys, where rows with equal texts share one entry.
    tree->Expand(item, row.expanded);
    // This argument is not stored. SelectedRows goes by multiple_, so it should match the value
    // given to CreateTreeView.
    if (multiple)
      tree->SelectItem(item, row.selected);
    else if (row.selected)
      tree->SetSelection(item), tree->SetCaretIndex(item);
  }
}

void JSTreeControlView::HideColumnHeaders(bool headersHidden, bool) {
  headersHidden_ = headersHidden;
  // The kit shows its header once a column has a title.
  for (int i = 0; i < static_cast<int>(columnTitles_.size()); ++i)
    Tree()->SendMessage(
        kTreeKitSetColumnTitle, static_cast<WPARAM>(i),
        reinterpret_cast<LPARAM>(headersHidden ? u"" : columnTitles_[static_cast<size_t>(i)].GetString()));
}

// Measured on item 0, since the kit decides the height; an empty or not yet created tree gives the
// default of 16.
int JSTreeControlView::ItemHeight() const {
  RECT row{};
  if (Tree()->m_hWnd && Tree()->GetCount() > 0 &&
      Tree()->SendMessage(kTreeKitGetRowRect, 0, reinterpret_cast<LPARAM>(&row)) && row.bottom > row.top)
    return row.bottom - row.top;
  return kJSTreeDefaultRowHeight;
}

// The header takes the space above the first visible row, so that row's top is its height. Without
// items there is nothing to measure and the result is 0.
int JSTreeControlView::HeaderHeight() const {
  RECT row{};
  if (!Tree()->m_hWnd || Tree()->GetCount() == 0 ||
      !Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(Tree()->SendMessage(kTreeKitGetFirstVisible)),
                           reinterpret_cast<LPARAM>(&row)))
    return 0;
  return row.top;
}

std::vector<int> JSTreeControlView::SelectedRows() const {
  std::vector<int> rows;
  CSftTree* tree = Tree();
  if (!tree->m_hWnd) return rows;
  for (int item = 0; item < tree->GetCount() && item < static_cast<int>(itemRows_.size()); ++item) {
    // With single selection the kit's one selected item counts, otherwise each item's own mark.
    const bool chosen = multiple_ ? tree->IsSelected(item) != FALSE : tree->GetSelection() == item;
    if (chosen) rows.push_back(itemRows_[static_cast<size_t>(item)]);
  }
  return rows;
}

void JSTreeControlView::ExpandRows(const std::vector<FormTreeRow>& rows) {
  CSftTree* tree = Tree();
  if (!tree->m_hWnd) return;
  StTreeListViewDisableUpdates quiet(this);
  for (int item = 0; item < tree->GetCount() && item < static_cast<int>(itemRows_.size()); ++item) {
    const size_t row = static_cast<size_t>(itemRows_[static_cast<size_t>(item)]);
    // Only items whose state differs are touched. They go straight to the kit, since ToggleExpand
    // would send the parent a notice for each. A row number of -1 turns into a huge size_t and
    // fails the range check.
    if (row < rows.size() && (tree->IsExpanded(item) != FALSE) != rows[row].expanded)
      tree->Expand(item, rows[row].expanded);
  }
}

// Asked of the kit each time, because the user may have resized the columns since FillTree.
std::vector<int> JSTreeControlView::ColumnWidths() const {
  std::vector<int> widths;
  CSftTree* tree = Tree();
  if (!tree->m_hWnd) return widths;
  for (size_t column = 0; column < columnTitles_.size(); ++column) {
    TreeKitColumn definition{};
    tree->SendMessage(kTreeKitGetColumn, column, reinterpret_cast<LPARAM>(&definition));
    widths.push_back(definition.width);
  }
  return widths;
}

// Replaces the base method, which does nothing for a record that is no folder, and FillTree never
// marks one as a folder. The open state is therefore the kit's own, not the remembered keys. A
// caret of -1 or an item with nothing below it changes nothing and sends no notice.
int JSTreeControlView::ToggleExpand(int item, int, int) {
  CSftTree* tree = Tree();
  if (item < 0 || item >= static_cast<int>(itemRows_.size()) || tree->GetDependentCount(item, TRUE) <= 0) return 0;
  const bool open = tree->IsExpanded(item) == FALSE;
  tree->Expand(item, open);
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, open ? kFormTreeRowExpanded : kFormTreeRowCollapsed,
                   static_cast<WPARAM>(itemRows_[static_cast<size_t>(item)]), reinterpret_cast<LPARAM>(TreeWindow()));
  return 0;
}

int JSTreeControlView::OnKeyToItem(UINT key) { return IsArrowKey(key) ? CTreeListView::OnKeyToItem(key) : -1; }

// The number sent is the kit's item index, whereas ToggleExpand sends the row.
void JSTreeControlView::OnSelectionChanged(int item, bool selected, bool) {
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  ::SendMessageW(parent, selected ? kFormTreeItemSelected : kFormTreeItemUnselected, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(TreeWindow()));
}

void JSTreeControlView::TellParent(int code) {
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(kTreeId, code), reinterpret_cast<LPARAM>(TreeWindow()));
}

void JSTreeControlView::OnTreeFocus(bool gained) {
  CSftTree* tree = Tree();
  // A filled tree without a caret gets one at its first item, so the arrow keys have a place to
  // start from; it is set before the parent hears of the focus.
  if (gained && tree->GetCount() > 0 && tree->GetCaretIndex() < 0) tree->SetCaretIndex(0);
  TellParent(gained ? kGotFocusCode : kLostFocusCode);
}

BOOL JSTreeControlView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kTreeId) return CTreeListView::OnCommand(wParam, lParam);
  switch (HIWORD(wParam)) {
    case kTreeKitFocusGained: OnTreeFocus(true); return TRUE;
    case kTreeKitFocusLost: OnTreeFocus(false); return TRUE;
    case kTreeKitSelectionChanged: {
      // The kit has toggled the clicked item already (Control held: added
      // to or taken from the selection).
      const int caret = Tree()->GetCaretIndex();
      // The state is read after the change, so a Control click that takes an item out reports it
      // as unselected. The item's notice goes out before the activation code.
      if (caret >= 0) OnSelectionChanged(caret, Tree()->IsSelected(caret) != FALSE, ::GetKeyState(VK_CONTROL) < 0);
      TellParent(kActivatedCode);
      return TRUE;
    }
    case kTreeKitToggle: ToggleExpand(Tree()->GetCaretIndex(), 0, 0); return TRUE;
    case kTreeKitDoubleClick: TellParent(kActivatedCode); return TRUE;
    case kTreeKitColumnResized:
      if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageW(parent, kFormTreeColumnsResized, 0, reinterpret_cast<LPARAM>(TreeWindow()));
      return TRUE;
    default: return CTreeListView::OnCommand(wParam, lParam);
  }
}
