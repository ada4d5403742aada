/*
 * Shows the My Pages rows in the tree control and turns their selection into messages. Each row's
 * record carries a MyPagesItem, which painting, searching, tooltips and clicks read back through
 * ItemAt. A changed selection or a right click ends in ActivateSelected, which broadcasts a
 * ClickMsg. Tooltips are rectangles laid over the visible rows, so whatever moves rows has to end
 * in RebuildRowTips; their text is asked for only when one is shown. Many insertions belong
 * between BeginUpdate and EndUpdate, which put off both drawing and that rebuilding.
 */
#include "shell/app/sidebar/my_pages_tree_view.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/window_dc.h"

namespace {

constexpr COLORREF kGreyDetail = 0x7F7F7F;

// The row's record in the control: the base frees records through
// TreeItemRecord.
struct MyPagesRow : TreeItemRecord {
  MyPagesItem item;
};

// Two addresses match when the same site owns both and their paths in it are equal but for case,
// so DRAFT.html finds draft.html. Addresses without a site give null for both and are compared
// whole.
bool SameSitePath(CSiteInfo* site, const CString& path, const CString& address) {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CSiteInfo* rowSite = sites.GetSiteForURL(address);
  if (rowSite != site) return false;
  CString rowPath = address;
  if (rowSite) rowSite->GetSiteRelativePath(address, rowPath);
  return rowPath.CompareNoCase(path) == 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(MyPagesTreeView, CTreeListView)

BEGIN_MESSAGE_MAP(MyPagesTreeView, CTreeListView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_NOTIFY_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, OnTipText)
END_MESSAGE_MAP()

MyPagesTreeView::MyPagesTreeView() : CTreeListView(100), rowTips_(std::make_unique<CAutoToolTipCtrl>()) {}

MyPagesTreeView::~MyPagesTreeView() {
  clicks_.DetachAllListeners();
  tooltipQuestions_.DetachAllListeners();
}

int MyPagesTreeView::RowCount() const { return Tree()->m_hWnd ? Tree()->GetCount() : 0; }

// Null for a row out of range and for a record of another type, which the base's InsertItem, still
// public here, could add. The pointer lasts no longer than the row.
const MyPagesItem* MyPagesTreeView::ItemAt(int row) const {
  if (row < 0 || row >= RowCount()) return nullptr;
  const auto* record = dynamic_cast<MyPagesRow*>(RecordOf(row));
  return record ? &record->item : nullptr;
}

int MyPagesTreeView::InsertItem(const CString& text, int icon, const MyPagesItem& item) {
  auto row = std::make_unique<MyPagesRow>();
  row->name = text;
  row->imageId = icon;
  row->item = item;
  const int index = CTreeListView::InsertItem(row.get(), 0, -1, {}, false, false);
  // The control owns the record only once it has taken the row; a refused one is still freed here.
  if (index >= 0) row.release();
  RebuildRowTips();
  return index;
}

void MyPagesTreeView::SetItemTitle(int row, const CString& text) {
  auto* record = dynamic_cast<MyPagesRow*>(RecordOf(row));
  if (!record) return;
  record->item.line1 = text;
  // The painter reads line1 while the control keeps a text of its own, so both are changed.
  // SetItemText names no column, hence column 0 is made current first.
  if (Tree()->SendMessage(kTreeKitSetCurrentColumn, 0) >= 0) Tree()->SetItemText(row, text.GetString());
}

// The kinds here are not the kMyPages constants: 1 looks for a kMyPagesPage row, 2 for a
// kMyPagesSentDraft one. Section -1 searches all rows. The first match is selected and scrolled
// into view; without one the selection stays.
void MyPagesTreeView::SelectItemByURL(int section, const CString& address, int kind) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  CString path = address;
  if (site) site->GetSiteRelativePath(address, path);
  int currentSection = -1;
  for (int row = 0; row < RowCount(); ++row) {
    const MyPagesItem* item = ItemAt(row);
    if (!item) continue;
    if (item->kind == kMyPagesSection) currentSection = item->section;
    if (section != -1 && currentSection != section) continue;
    const bool candidate = (item->kind == kMyPagesPage && kind == 1) || (item->kind == kMyPagesSentDraft && kind == 2);
    if (!candidate || !SameSitePath(site, path, item->address)) continue;
    Tree()->SetSelection(row);
    Tree()->MakeVisible(row);
    return;
  }
}

void MyPagesTreeView::SetBackgroundColor(COLORREF color) {
  TreeKitColors colors{};
  // The colours are set as a whole, so the present ones are read first and only the window colour
  // is changed.
  Tree()->SendMessage(kTreeKitGetColors, 0, reinterpret_cast<LPARAM>(&colors));
  colors.window = color;
  Tree()->SendMessage(kTreeKitSetColors, 0, reinterpret_cast<LPARAM>(&colors));
}

void MyPagesTreeView::BeginUpdate() {
  if (updateDepth_++ == 0) SetRedraw(FALSE);
}

void MyPagesTreeView::EndUpdate() {
  // An end without a begin stops at the first test, so the depth never falls below zero. With two
  // begins the first end leaves 1 and returns; the second reaches 0 and goes on.
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  SetRedraw(TRUE);
  RebuildRowTips();
}

void MyPagesTreeView::DeleteAll() {
  DeleteAllItemData();
  Tree()->DeleteItem(-1);
  RebuildRowTips();
}

void MyPagesTreeView::ActivateSelected() {
  const int row = Tree()->GetSelection();
  const MyPagesItem* item = ItemAt(row);
  if (!item) return;
  selectedRow_ = row;
  ClickMsg message;
  message.kind = item->kind;
  message.extra = item->extra;
  if (item->kind == kMyPagesSection) {
    message.section = item->section;
  } else if (item->kind >= kMyPagesPage && item->kind <= kMyPagesBrowsePage) {
    message.address = item->address;
    // Only an indented row takes the section of the nearest header above it; a row at level 0 is
    // sent with -1.
    if (Tree()->GetLevel(row) > 0) {
      for (int above = row; above >= 0; --above) {
        const MyPagesItem* header = ItemAt(above);
        if (header && header->kind == kMyPagesSection) {
          message.section = header->section;
          break;
        }
      }
    }
  } else {
    return;
  }
  clicks_.Broadcast(this, &message);
}

void MyPagesTreeView::SetColumnWidth(int width) {
  int widths[1] = {width};
  Tree()->SendMessage(kTreeKitColumns, 1, reinterpret_cast<LPARAM>(widths));
}

void MyPagesTreeView::RebuildRowTips() {
  if (updateDepth_ >= 1 || !rowTips_->m_hWnd || !Tree()->m_hWnd) return;
  // The old tools are removed by the range noted last time; the initial -1 to -2 is empty.
  for (int row = firstTipRow_; row <= lastTipRow_; ++row)
    rowTips_->RemoveRectTool(this, static_cast<UINT_PTR>(row), true);
  const int count = RowCount();
  const int first = std::max(0, static_cast<int>(Tree()->SendMessage(kTreeKitGetFirstVisible)));
  int visible = 0;
  RECT rect{};
  while (first + visible < count &&
         Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(first + visible), reinterpret_cast<LPARAM>(&rect)))
    ++visible;
  firstTipRow_ = first;
  // Three visible rows from row 0 give 0 to 2; an empty list gives 0 to -1, and the loop below
  // adds nothing.
  lastTipRow_ = first + std::min(visible, count) - 1;
  for (int row = firstTipRow_; row <= lastTipRow_; ++row) {
    Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    rowTips_->AddRectTool(this, LPSTR_TEXTCALLBACKW, rect, static_cast<UINT_PTR>(row));
  }
}

CString MyPagesTreeView::TooltipText(int row) {
  const MyPagesItem* item = ItemAt(row);
  if (!item) return CString();
  if (row == 0) {
    tipText_ = item->line1;
    return tipText_;
  }
  tipText_.Empty();
  // The message refers to tipText_ itself, so what listeners append lands there; without the
  // emptying above it would follow the last row's text.
  TooltipInfoMsg message{item->address, tipText_};
  tooltipQuestions_.Broadcast(this, &message);
  return tipText_;
}

void MyPagesTreeView::OnTipText(UINT id, NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
  TooltipText(static_cast<int>(id));
  // The tooltip reads the text after this handler returns, so the pointer goes into the member and
  // not into the copy TooltipText returns.
  info->lpszText = const_cast<LPWSTR>(tipText_.GetString());
  *result = 0;
}

void MyPagesTreeView::OnContextMenu(CWnd*, CPoint screen) {
  POINT point{screen.x, screen.y};
  Tree()->ScreenToClient(&point);
  const int row = Tree()->ItemAtPoint(point);
  if (row < 0) return;
  Tree()->SetSelection(row);
  Tree()->MakeVisible(row);
  ActivateSelected();
}

void MyPagesTreeView::OnItemCallback(int code, int) {
  if (code == kTreeKitSelectionChanged)
    ActivateSelected();
  else if (code == 7)
    RebuildRowTips();
}

int MyPagesTreeView::OnCreate(LPCREATESTRUCT create) {
  if (CTreeListView::OnCreate(create) == -1) return -1;
  SetColumnWidth(100);
  Tree()->SetRowHeight(18);
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0)) {
    Tree()->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), FALSE);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(font);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    lineHeight_ = metrics.tmHeight;
    externalLeading_ = metrics.tmExternalLeading;
    // Room for a line and a margin around it.
    Tree()->SetRowHeight(lineHeight_ + externalLeading_ + 8);
  }
  rowTips_->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX);
  rowTips_->SetMaxTipWidth(400);
  rowTips_->SendMessage(TTM_SETDELAYTIME, TTDT_INITIAL, 1000);
  rowTips_->SendMessage(TTM_SETDELAYTIME, TTDT_AUTOPOP, 5000);
  rowTips_->SendMessage(TTM_SETDELAYTIME, TTDT_RESHOW, 1000);
  // The control is given the painter's address, so the painter is a member and not a local.
  painter_ = TreeKitCellPainter{&MyPagesTreeView::PaintRow, reinterpret_cast<LPARAM>(this)};
  Tree()->SetCellPainter(0, &painter_);
  RECT client{};
  GetClientRect(&client);
  SetColumnWidth(client.right);
  RebuildRowTips();
  return 0;
}

void MyPagesTreeView::OnSize(UINT type, int cx, int cy) {
  CTreeListView::OnSize(type, cx, cy);
  SetColumnWidth(cx);
  RebuildRowTips();
}

void MyPagesTreeView::OnDestroy() {
  if (rowTips_->m_hWnd) rowTips_->DestroyWindow();
  CTreeListView::OnDestroy();
}

BOOL MyPagesTreeView::PaintRow(LPARAM data, HDC dc, const RECT& cell, int row, const char16_t*, BOOL selected) {
  auto* view = reinterpret_cast<MyPagesTreeView*>(data);
  const MyPagesItem* item = view->ItemAt(row);
  if (!item) return FALSE;
  const CString* lines[3] = {&item->line1, &item->line2, &item->line3};
  const int count =
      static_cast<int>(std::count_if(lines, lines + 3, [](const CString* line) { return !line->IsEmpty(); }));
  const int height = view->LineHeight();
  UIFontTable& fonts = UIFontTable::Instance();
  CFont* normal = fonts.GetFont(0, 0);
  CFont* bold = fonts.GetFont(0, kFontBold);
  const HGDIOBJ previous = ::GetCurrentObject(dc, OBJ_FONT);
  const COLORREF text = ::GetTextColor(dc);
  int top = cell.top + ((cell.bottom - cell.top) - count * height) / 2;
  for (int i = 0; i < 3; ++i) {
    if (lines[i]->IsEmpty()) continue;
    CFont* font = (i == 0 && item->bold) ? bold : normal;
    if (font) ::SelectObject(dc, font->m_hObject);
    ::SetTextColor(dc, (i > 0 && item->greyDetail && !selected) ? kGreyDetail : text);
    RECT line{cell.left, top, cell.right, top + height};
    ::DrawTextW(dc, lines[i]->GetString(), lines[i]->GetLength(), &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    top += height;
  }
  ::SetTextColor(dc, text);
  ::SelectObject(dc, previous);
  return TRUE;
}
