/*
 * Shows one side of a site as a tree with columns, and connects it to the site window around it.
 * The column settings are laid out into layout_, which is sent to the tree control and later
 * consulted for widths, sorting and computed cells, so it has to match the columns the control
 * currently has. Size changes refit the widths, either to fill the row or, when the window is
 * collapsed, to give the first column everything. Focus, tips and selection feed the window's
 * status bar, and several user commands run only if a shared operation guard can be entered. The
 * site window link may be null, and each use allows for that.
 */
#include "siteviews/files/site_file_view.h"

#include <algorithm>

#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "shell/controls/bitmaps/shared_bitmaps.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/site_window_link.h"

namespace {
// Holds only until SetupColumns runs and puts the laid-out key index in its place.
constexpr int kFirstSiteKeyColumn = 5;
// The framework's idle text of the status bar.
constexpr int kSiteIdleStatusText = 0xE001;
// The least width of a column that takes the rest of the row.
constexpr int kSiteRestOfRowMinimum = 20;
constexpr WPARAM kSiteTreeOptionH = 17;
constexpr WPARAM kSiteTreeSelectionLook = 3;
// Of the user-interface fonts.
constexpr int kSiteTreeFont = 4;
constexpr int kSiteTreeBoldFont = 5;
}  // namespace

// The built-in settings are added here, so that columns_ is filled before OnCreate lays it out.
CSiteFileView::CSiteFileView(int treeId) : CTreeListView(treeId) {
  SetKeyColumn(kFirstSiteKeyColumn);
  SetNameColumn(0);
  firstItemIsOrdinary = false;
  pathSeparator = u"\\";
  AddBuiltInSiteColumns(columns_);
}

CSiteFileView::~CSiteFileView() = default;

// The base creates the tree window, so its failure ends creation before messages are sent to it.
// The columns come last, once fonts and options are in place.
int CSiteFileView::OnCreate(LPCREATESTRUCT create) {
  if (CTreeListView::OnCreate(create) == -1) return -1;
  CSftTree* tree = Tree();
  tree->SendMessage(kTreeKitOptionH, kSiteTreeOptionH);
  UIFontTable& fonts = UIFontTable::Instance();
  CFont* plain = fonts.GetFont(kSiteTreeFont, 0);
  CFont* bold = fonts.GetFont(kSiteTreeBoldFont, kFontBold);
  // A font that could not be obtained is passed as a null handle.
  tree->SetFonts(plain ? static_cast<HFONT>(plain->m_hObject) : nullptr,
                 bold ? static_cast<HFONT>(bold->m_hObject) : nullptr);
  tree->SendMessage(kTreeKitSelectionLook, kSiteTreeSelectionLook);
  // Tab moves between the site window's panes through the tree.
  tree->ModifyStyle(0, WS_TABSTOP);
  tree->SendMessage(kTreeKitOptionG, 1);
  SetupColumns(TRUE);
  return 0;
}

// Focus arriving from the splitter is passed on to the tree. The view registers itself as the
// focused pair before the status text is updated, because ShowStatusText compares against the
// focused view. If another operation holds the guard, the summary is left as it was.
void CSiteFileView::OnSetFocus(CWnd* previous) {
  CTreeListView::OnSetFocus(previous);
  SiteWindowLink* link = CurrentSiteWindowLink();
  if (!link) return;
  if (link->IsSplitterWindow(previous)) FocusTree();
  link->SetFocusedPair(Tree(), this);
  link->ActivateFocusedView();
  SiteOperationScope guard;
  if (guard.Entered()) UpdateStatusText(FALSE);
}

// While the guard cannot be entered, the request is dropped, not postponed.
void CSiteFileView::OnContextMenu(CWnd* window, CPoint screen) {
  if (!HasContextMenu()) return;
  SiteOperationScope guard;
  if (guard.Entered()) CTreeListView::OnContextMenu(window, screen);
}

// Without a site window the view counts as not collapsed.
bool CSiteFileView::Collapsed() const {
  const SiteWindowLink* link = CurrentSiteWindowLink();
  return link && link->IsCollapsed();
}

CString CSiteFileView::GetNameColumnTitle() { return LookupNumberedString(kColumnNameText); }

// Lays the columns out again without a rebuild, so the item data stays.
void CSiteFileView::ResetColumns() {
  ShowColumnHeader(true);
  SetupColumns(FALSE);
}

// Hides the header by blanking the titles in the control; layout_ keeps them, so they can be shown
// again without a new layout.
void CSiteFileView::ShowColumnHeader(bool shown) {
  CSftTree* tree = Tree();
  if (!tree->m_hWnd) return;
  for (size_t i = 0; i < layout_.columns.size(); ++i) {
    const CString title = shown ? layout_.columns[i].title : CString();
    tree->SendMessage(kTreeKitSetColumnTitle, i, reinterpret_cast<LPARAM>(title.GetString()));
  }
}

// Lays out the settings and makes the control match: painters off, columns and titles in, painters
// on, then widths fitted. The layout and the key and name indexes are updated even before the
// window exists; the rest needs the window.
void CSiteFileView::SetupColumns(BOOL rebuild) {
  const CString nameTitle = GetNameColumnTitle();
  // The title also decides which widths apply: a view with the standard name title gets the local
  // widths, one with its own title the remote ones.
  layout_ = LayOutSiteColumns(columns_, nameTitle == LookupNumberedString(kColumnNameText), nameTitle, Collapsed());
  SetNameColumn(layout_.indexes.name);
  SetKeyColumn(layout_.indexes.key);
  CSftTree* tree = Tree();
  if (!tree->m_hWnd) return;
  // The painters of the former columns go before their records do.
  const size_t formerColumns = static_cast<size_t>(tree->SendMessage(kTreeKitColumns));
  // The larger of the old and new counts is used, so that columns about to disappear lose their
  // painters too.
  for (size_t i = 0; i < std::max(formerColumns, layout_.columns.size()); ++i)
    tree->SetCellPainter(static_cast<int>(i), nullptr);
  if (rebuild) {
    DeleteAllItemData();
    tree->DeleteItem(-1);
  }
  std::vector<int> widths;
  for (const SiteTreeColumn& column : layout_.columns) widths.push_back(column.width);
  tree->SendMessage(kTreeKitColumns, widths.size(), reinterpret_cast<LPARAM>(widths.data()));
  for (size_t i = 0; i < layout_.columns.size(); ++i) {
    const SiteTreeColumn& column = layout_.columns[i];
    const TreeKitColumn description{column.width, 0, column.flags, 2};
    tree->SendMessage(kTreeKitSetColumn, i, reinterpret_cast<LPARAM>(&description));
    tree->SendMessage(kTreeKitSetColumnTitle, i, reinterpret_cast<LPARAM>(column.title.GetString()));
  }
  computedPainters_.clear();
  // The control is given pointers into this vector, so it must not reallocate while it grows. Each
  // column adds at most one entry, so this reservation is enough.
  computedPainters_.reserve(layout_.columns.size());
  for (size_t i = 0; i < layout_.columns.size(); ++i) {
    const int setting = layout_.columns[i].setting;
    if (setting < 0) continue;
    const FileViewColumn& source = columns_[static_cast<size_t>(setting)];
    if (!source.textFunction && !source.imageFunction) continue;
    computedPainters_.push_back({{&PaintComputedCell, 0}, this, static_cast<int>(i)});
    // The painter's data is its own record, whose address is known only after it has been added.
    // PaintComputedCell casts it back to find the view and column.
    computedPainters_.back().painter.data = reinterpret_cast<LPARAM>(&computedPainters_.back());
    tree->SetCellPainter(static_cast<int>(i), &computedPainters_.back().painter);
  }
  checkedOutPainter_ = {&PaintCheckedOutCell, reinterpret_cast<LPARAM>(this)};
  // The test for above 0 leaves out a hidden column, whose index is -1.
  if (layout_.indexes.checkedOut > 0) tree->SetCellPainter(layout_.indexes.checkedOut, &checkedOutPainter_);
  if (Collapsed()) {
    RECT client{};
    tree->GetClientRect(&client);
    // The widths are read back from the control, so that only the first one changes when they are
    // written.
    widths = ColumnWidths();
    if (!widths.empty()) widths[0] = client.right;
    WriteColumnWidths(widths);
  }
  ShowColumnHeader(!Collapsed());
  // Comes last because it measures the widths now in the control; when collapsed it returns at
  // once.
  FitRestOfRowColumns();
}

// Gives columns marked as rest of the row what the others leave. With a client width of 500 and
// others of 60, 0, 40, 60 and 102, the last gets 238; with 250 it gets the minimum of 20.
void CSiteFileView::FitRestOfRowColumns() {
  if (!Tree()->m_hWnd || Collapsed()) return;
  std::vector<int> widths = ColumnWidths();
  RECT client{};
  Tree()->GetClientRect(&client);
  const size_t count = std::min(widths.size(), layout_.columns.size());
  // The mark is read from layout_, because the control's own width has been replaced by a real
  // number after the first fit.
  auto restOfRow = [&](size_t i) { return layout_.columns[i].width == kSiteColumnRestOfRow; };
  int used = 0;
  for (size_t i = 0; i < count; ++i)
    if (!restOfRow(i)) used += std::max(widths[i], 0);
  for (size_t i = 0; i < count; ++i)
    if (restOfRow(i)) widths[i] = std::max(static_cast<int>(client.right) - used, kSiteRestOfRowMinimum);
  WriteColumnWidths(widths);
}

// Without a window the list is empty, so callers that change and write it back do nothing.
std::vector<int> CSiteFileView::ColumnWidths() {
  std::vector<int> widths;
  CSftTree* tree = Tree();
  const int count = tree->m_hWnd ? static_cast<int>(tree->SendMessage(kTreeKitColumns)) : 0;
  for (int i = 0; i < count; ++i) {
    TreeKitColumn column{};
    tree->SendMessage(kTreeKitGetColumn, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    widths.push_back(column.width);
  }
  return widths;
}

void CSiteFileView::WriteColumnWidths(const std::vector<int>& widths) {
  for (size_t i = 0; i < widths.size(); ++i) SetColumnValue(static_cast<int>(i), TreeKitColumn{}, widths[i]);
}

// The key column's width is handed over first, since the fit afterwards counts the widths of all
// fixed columns.
void CSiteFileView::RelayoutColumns() {
  std::vector<int> widths = ColumnWidths();
  RECT client{};
  if (Tree()->m_hWnd) Tree()->GetClientRect(&client);
  RelayoutSiteColumnWidths(widths, layout_.indexes, Collapsed(), client.right);
  WriteColumnWidths(widths);
  FitRestOfRowColumns();
}

void CSiteFileView::OnSize(UINT type, int cx, int cy) {
  CTreeListView::OnSize(type, cx, cy);
  if (cx >= -1) FitColumnsToClient();
}

// The two modes exclude each other: FitRestOfRowColumns leaves a collapsed view alone, and the
// part below handles only that case.
void CSiteFileView::FitColumnsToClient() {
  FitRestOfRowColumns();
  if (!Collapsed() || !Tree()->m_hWnd) return;
  RECT client{};
  Tree()->GetClientRect(&client);
  SetColumnValue(0, TreeKitColumn{}, client.right);
}

// The layout is calculated before the fit and once more after it, because the fit changes column
// widths.
void CSiteFileView::RecomputeHorizontalExtent() {
  CSftTree* tree = Tree();
  if (!tree->m_hWnd) return;
  tree->RecalcLayout();
  FitColumnsToClient();
  tree->RecalcLayout();
}

int CSiteFileView::CompareItems(const CString& a, const CString& b, TreeItemRecord* recordA, TreeItemRecord* recordB,
                                int column) {
  auto* itemA = dynamic_cast<SiteTreeItem*>(recordA);
  auto* itemB = dynamic_cast<SiteTreeItem*>(recordB);
  // Records that are null or of another type are compared by their texts alone.
  if (!itemA || !itemB) return a.CompareNoCase(b);
  // A column outside the layout is treated as computed, so it sorts by the given texts and then by
  // name.
  const SiteColumnRole role = column >= 0 && column < static_cast<int>(layout_.columns.size())
                                  ? layout_.columns[static_cast<size_t>(column)].role
                                  : SiteColumnRole::kComputed;
  return CompareSiteRows(*itemA, *itemB, role, a, b);
}

// The output is cleared first so that nothing from an earlier row remains. The key is filled in
// even when the row has no item; the other fields then stay empty.
void CSiteFileView::GetItemInfoTexts(int row, SiteRowInfoTexts& out) {
  out = SiteRowInfoTexts{};
  GetItemKey(row, out.key);
  SiteTreeItem* item = ItemOf(row);
  if (out.key.IsEmpty() || !item) return;
  out.date = SiteRowModifiedText(*item);
  out.size = item->sizeText;
  out.checkedOutBy = item->lockOwner;
  out.isFolder = item->isFolder;
}

void CSiteFileView::SetItemLocalPath(const CString& path, int row) {
  SiteTreeItem* item = ItemOf(row);
  if (!item) return;
  // An unchanged path keeps the loaded notes. A new path drops them, since they belong to the old
  // file.
  if (item->localPath == path) return;
  item->notesLoaded = false;
  item->notes.clear();
  item->localPath = path;
  // The notes mark is asked of the row again when it is next painted.
  if (layout_.indexes.notes > 0 && Tree()->m_hWnd) Tree()->Invalidate();
}

int CSiteFileView::GetItemImage(int row) {
  CString key;
  GetItemKey(row, key);
  return GetFileTypeIconId(key, true);
}

// Text set while UpdateStatusText runs is also remembered in statusText; tip texts set at other
// times only pass through to the bar. That lets ShowStatusText bring the summary back. An empty
// text is sent as a single space.
void CSiteFileView::SetStatusText(const CString& text) {
  if (summarising_) statusText = text;
  if (SiteWindowLink* link = CurrentSiteWindowLink()) link->SetStatusText(text.IsEmpty() ? CString(u" ") : text);
}

// The focused tree of the pair supplies the text, so the call may be made on either of them. If
// neither has the focus, the bar is left alone.
void CSiteFileView::ShowStatusText() {
  const SiteWindowLink* link = CurrentSiteWindowLink();
  if (!link) return;
  if (partner_ && link->FocusedView() == partner_)
    partner_->ShowStatusText();
  else if (link->FocusedView() == this)
    SetStatusText(statusText);
}

// The flag is up only during the base call, which marks texts set in that time as the summary to
// keep.
void CSiteFileView::UpdateStatusText(int flag) {
  summarising_ = true;
  CTreeListView::UpdateStatusText(flag);
  summarising_ = false;
}

// Paths are looked up in the key column at its current place in the layout. The status text
// follows the new selection, and the result is the number reported by the selection call.
int CSiteFileView::SelectPaths(const std::vector<CString>& paths, std::vector<CString>* notFound, BOOL refresh) {
  const int found = SelectItemsByPath(paths, notFound, ColumnIndexes().key);
  UpdateStatusText(refresh);
  return found;
}

bool CSiteFileView::ShowsTips() {
  const SiteWindowLink* link = CurrentSiteWindowLink();
  return link && link->CellTipsEnabled();
}

bool CSiteFileView::HideTip() {
  const bool shown = CTreeListView::HideTip();
  // The idle text is written only if a tip was really showing, so repeated calls do not wipe the
  // selection summary.
  if (shown) SetStatusText(LookupNumberedString(kSiteIdleStatusText));
  return shown;
}

void CSiteFileView::TrackCellTip() {
  // The partner's tip goes first, so the pair does not show two at once.
  if (partner_) partner_->HideTip();
  if (ShowsTips())
    OnHover();
  else
    HideTip();
}

// The row's details go to the status bar along with the tip, but only while the window has cell
// tips enabled.
void CSiteFileView::ShowTip(int item, int column, const RECT& cell) {
  CTreeListView::ShowTip(item, column, cell);
  if (!ShowsTips()) return;
  SiteRowInfoTexts texts;
  GetItemInfoTexts(item, texts);
  SetStatusText(SiteRowStatusLine(texts));
}

void CSiteFileView::ApplyColumnVisibility() {
  if (!Tree()->m_hWnd) return;
  std::vector<int> widths = ColumnWidths();
  ShowColumnHeader(false);
  if (!widths.empty()) widths[0] = kSiteColumnRestOfRow;
  for (size_t i = 2; i < widths.size() && i - 1 < columns_.size(); ++i)
    if (columns_[i - 1].shown) widths[i] = static_cast<int>(i) == layout_.indexes.size ? kSiteColumnDefaultSize : 0;
  WriteColumnWidths(widths);
}

// Mode 2 is the one in which OnKeyToItem moves on to the site map pane; without a link the result
// is 1.
int CSiteFileView::GetSelectionLook() {
  const SiteWindowLink* link = CurrentSiteWindowLink();
  return link && link->SiteBarMode() == 2 ? 3 : 1;
}

// Tab and F3 move the focus to the other pane and do not reach the base. The result is -2 even
// when there was nowhere to go.
int CSiteFileView::OnKeyToItem(UINT key) {
  constexpr UINT kTabKey = 9;
  constexpr UINT kF3Key = 114;
  if (key != kTabKey && key != kF3Key) return CTreeListView::OnKeyToItem(key);
  SiteWindowLink* link = CurrentSiteWindowLink();
  if (!partner_ || !link) return -2;
  // Mode 1 leads to the partner tree and mode 2 to the site map; other modes have no target.
  CView* next = link->SiteBarMode() == 1 ? partner_ : link->SiteBarMode() == 2 ? link->SiteMapPane() : nullptr;
  if (!next) return -2;
  // A window without its panes still hands the focus to the partner tree.
  if (!link->FocusPane(next) && next == partner_) partner_->FocusTree();
  return -2;
}

// Does nothing while the guard cannot be entered.
void CSiteFileView::SelectAll() {
  SiteOperationScope guard;
  if (guard.Entered()) CTreeListView::SelectAll();
}

void CSiteFileView::ToggleExpandCaret() {
  SiteOperationScope guard;
  if (guard.Entered()) CTreeListView::ToggleExpandCaret();
}

void CSiteFileView::OnEditCut() {
  TreeWaitCursor wait;
  // An open name editor takes the command for its own text, outside the
  // guard.
  if (Editor()) {
    CTreeListView::OnEditCut();
    return;
  }
  // Reached only without an open editor; the cut then acts on the tree's items and needs the
  // guard.
  SiteOperationScope guard;
  if (guard.Entered()) CTreeListView::OnEditCut();
}

void CSiteFileView::OnEditCopy() {
  TreeWaitCursor wait;
  // An open name editor takes the command for its own text, outside the
  // guard.
  if (Editor()) {
    CTreeListView::OnEditCopy();
    return;
  }
  SiteOperationScope guard;
  if (guard.Entered()) CTreeListView::OnEditCopy();
}

// Both trees are cleared before this one is marked, so marks from an earlier cut or copy in the
// partner do not remain beside the new ones.
void CSiteFileView::MarkClipboardItems(bool cut) {
  UnmarkClipboardItems(true, true);
  if (partner_) partner_->UnmarkClipboardItems(true, true);
  CTreeListView::MarkClipboardItems(cut);
}

// Goes from tree column to setting through layout_, because the key column shifts the numbering:
// with name, key and notes in front, tree column 2 is setting 1. The key column has no setting and
// gives an empty text, as do a missing item and a setting without a text function.
CString CSiteFileView::ComputedCellText(int row, int column) {
  const SiteTreeItem* item = ItemOf(row);
  if (!item || column < 0 || column >= static_cast<int>(layout_.columns.size())) return CString();
  const int setting = layout_.columns[static_cast<size_t>(column)].setting;
  if (setting < 0) return CString();
  const FileViewColumn& source = columns_[static_cast<size_t>(setting)];
  return source.textFunction ? source.textFunction(source, *item) : CString();
}

// Uses the same mapping as ComputedCellText; 0 means no picture, and the painter then skips that
// step.
int CSiteFileView::ComputedCellImage(int row, int column) {
  const SiteTreeItem* item = ItemOf(row);
  if (!item || column < 0 || column >= static_cast<int>(layout_.columns.size())) return 0;
  const int setting = layout_.columns[static_cast<size_t>(column)].setting;
  if (setting < 0) return 0;
  const FileViewColumn& source = columns_[static_cast<size_t>(setting)];
  return source.imageFunction ? source.imageFunction(source, *item) : 0;
}

// Called by the control with the record stored in SetupColumns, so the view must outlive the
// painter's use. A row without an item returns FALSE with nothing drawn.
BOOL CSiteFileView::PaintComputedCell(LPARAM painter, HDC dc, const RECT& cell, int item, const char16_t*, BOOL) {
  const auto* computed = reinterpret_cast<const ComputedColumnPainter*>(painter);
  if (!computed->view->ItemOf(item)) return FALSE;
  if (const int picture = computed->view->ComputedCellImage(item, computed->column)) {
    const SIZE size = GetSharedBitmapSize(picture);
    RECT box = cell;
    // Half the spare width goes to the left: a 16 wide picture in a 100 wide cell starts 42 in.
    // The lower limit of 0 keeps a picture wider than the cell from starting outside it.
    box.left += std::max<LONG>(0, (cell.right - cell.left - size.cx) / 2);
    // The picture's see-through parts take the cell's own background.
    const COLORREF background = ::GetBkColor(dc);
    DrawSharedImageCentered(dc, &box, picture, &background);
  }
  // The text is drawn after the picture and over the whole cell, so a column supplying both has
  // them share the space.
  const CString text = computed->view->ComputedCellText(item, computed->column);
  RECT box = cell;
  ::DrawTextW(dc, text.GetString(), -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  return TRUE;
}
