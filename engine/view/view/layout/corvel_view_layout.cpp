// When the view lays its page out and how much of it: a full rebuild when a
// page loads, a re-layout of the block lists an edit touched, the visible
// band first and the rest in idle time, and the holds that postpone all of
// it; and the document's edit notifications, through which edits reach the
// view.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/lines/line_layouter.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/page_location.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frames/frame_elements.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/ime_helper.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"

namespace {

// Selection-manager change flag: the view's selection changed.
constexpr DWORD kSelectionChanged = 0x40000;

// The page's box model is decided by its DOCTYPE; the layout reads it from a
// global while it runs.
class BoxModelScope {
 public:
  explicit BoxModelScope(CorvelDoc* doc) : saved_(ViewItem::DefaultLegacyBoxModel) {
    if (doc) ViewItem::DefaultLegacyBoxModel = doc->IsQuirksMode() ? 1 : 0;
  }
  ~BoxModelScope() { ViewItem::DefaultLegacyBoxModel = saved_; }
  BoxModelScope(const BoxModelScope&) = delete;
  BoxModelScope& operator=(const BoxModelScope&) = delete;

 private:
  int saved_;
};

// The BODY element around the position, or null.
Run* EnclosingBody(const RunPos& pos) {
  for (Run* run = pos.run; run; run = run->parent)
    if (run->kind == RUN_ELEMENT && run->tag == TAG_BODY && run != pos.run) return run;
  return pos.run && pos.run->tag == TAG_BODY && pos.offset != kOffsetBefore && pos.offset != kOffsetAfter ? pos.run
                                                                                                          : nullptr;
}

}  // namespace

CorvelView::LayoutWait::~LayoutWait() {
  if (shown_) ViewWaitCursor(-1);
}

void CorvelView::LayoutWait::Begin() {
  if (shown_) return;
  shown_ = true;
  ViewWaitCursor(1);
}

void CorvelView::EnsureResolver() {
  if (resolver_ || !document_) return;
  EncodingFonts fonts;
  ViewEncodingFonts(document_->GetEncoding(), &fonts);
  resolver_ = std::make_unique<PageStyleResolver>(&document_->GetStyleLookupTable(), fonts,
                                                  ::GetSysColor(COLOR_WINDOWTEXT), 0xFFFFFF, RGB(0, 0, 0xCC));
  const CString path = document_->GetPathName();
  if (!path.IsEmpty()) {
    const std::filesystem::path native(pl::ToUtf8(path.View()));
    resolver_->SetPageLocation(PageLocationOfFile(path, CString(pl::FromUtf8(native.parent_path().string()))));
  }
}

void CorvelView::LayOutBody() {
  EnsureResolver();
  // Named anchors, outlines and the other invisible elements are laid out
  // as the view shows them.
  const int renderFlags = GetRenderFlags();
  resolver_->displayFlags = renderFlags;
  // A standards page's tables take the text formatting around them; the
  // DOCTYPE may change while the page is open.
  const int compatibility = document_ && !document_->IsQuirksMode() ? 0 : 1;
  if (resolver_->CompatibilityMode() != compatibility) resolver_->SetCompatibilityMode(compatibility);
  layouter_->renderFlags = renderFlags;
  Run* body = document_ ? document_->GetBodyRun() : nullptr;
  LayoutParams p;
  p.width = pageSize_.cx;
  p.viewHeight = pageSize_.cy;
  p.resolver = resolver_.get();
  if (body) {
    p.start.Set(body, kOffsetBefore);
    p.end.Set(body, kOffsetAfter);
  }
  p.view = this;
  p.ownerFlag = 1;
  // The page's content starts below the layout-table headers' strip.
  p.ownerValue = layoutInset_;
  blockList_->SetBlockLayouter(layouter_.get());
  blockList_->SetLayoutParams(p);
  const POINT origin = GetPageOrigin();
  grid_.UpdateGridOrigin(origin.x, origin.y);
}

ViewBlockList* CorvelView::RebuildView(bool resetSelection) {
  // A program that only administers sites lays no page out.
  if (!document_ || ViewAdministerOnly()) return blockList_.get();
  if (!resetSelection) {
    const RunRange& range = selection_->range;
    Run* body = document_->GetBodyRun();
    resetSelection = !range.type || EnclosingBody(range.start) != body || EnclosingBody(range.end) != body;
  }
  if (m_hWnd) {
    ResetIMEWindows(TRUE, m_hWnd);
    EncodingFonts fonts;
    ViewEncodingFonts(document_->GetEncoding(), &fonts);
    LOGFONTW font{};
    font.lfCharSet = fonts.proportionalCharset;
    for (int i = 0; i < 31 && fonts.proportionalFace[i]; ++i) font.lfFaceName[i] = fonts.proportionalFace[i];
    CClientDC32 screen(nullptr);
    font.lfHeight = -12 * ::GetDeviceCaps(screen.m_hDC, LOGPIXELSY) / 72;
    font.lfWeight = FW_NORMAL;
    SetCompositionFont(m_hWnd, font);
  }
  if (resetSelection) PutSelectionAtBodyStart();
  if (updateHolds_ > 0) {
    rebuildPending_ = 1;
    ResetLayout();
    if (resetSelection) selectionResetPending_ = 1;
    return blockList_.get();
  }
  if (selectionResetPending_) {
    selectionResetPending_ = 0;
    resetSelection = true;
  }
  LayoutWait wait;
  wait.Begin();
  ++rebuildCount_;
  notifyLayoutDone_ = 1;
  rebuildPending_ = 0;
  updatePending_ = 0;
  if (!ready_) SetScrollSizes(0, SIZE{0, pageSize_.cy + 100}, SIZE{0, 0}, SIZE{0, 0}, true);
  // The style resolver starts again from the page's styles; what the runs'
  // caches keep of the old one (answers and laid-out content) goes with it,
  // so that no layout is taken over from a resolver that is gone.
  // Media queries ask the size of the view.
  document_->GetStyleLookupTable().SetViewport(MediaViewport{pageSize_.cx, pageSize_.cy});
  InvalidateDocument(document_->GetRootRun());
  resolver_.reset();
  // The first build lays its screen out before the whole page is looked
  // at for layers; any later one after.
  if (!ready_) {
    layerTags_ = LayerTags::kOwed;
    firstScreenLayers_ = false;
  } else if (layerTags_ == LayerTags::kOwed) {
    SettleLayerTags();
  }
  ResetLayout();
  LayOutBody();
  layers_->Clear();
  RebuildLayers();
  InvalidateAll();
  ++rebuilding_;
  CScrollView32::OnInitialUpdate();
  --rebuilding_;
  ready_ = 1;
  // A positioned element on the first screen: laid out again, after the
  // pass over the whole page.
  if (layerTags_ == LayerTags::kOwed && RetagFirstScreen()) return RebuildView(resetSelection);
  RefreshTracingImage();
  if (resetSelection) ScrollToPosition(POINT{0, 0});
  SetScrollSizes(0, docExtent_, pageSize_, lineSize_, true);
  if (resetSelection && !selection_->IsValid()) CaretAtFirstLine();
  return blockList_.get();
}

void CorvelView::PutSelectionAtBodyStart() {
  Run* body = document_->GetBodyRun();
  selection_->range.Set(body, kOffsetInsideStart, body, kOffsetInsideStart, 2);
  selection_->ResetViewSide();
  selection_->unit = 0;
  selection_->isRange = 0;
  selection_->marginSelection = 0;
  if (selectionManager_ && providerEntry_) selectionManager_->NotifyChanged(providerEntry_, kSelectionChanged);
}

void CorvelView::CaretAtFirstLine() {
  if (blockList_->cursor < 0 || blockList_->Block(0)->ItemCount() == 0) return;
  ViewItemCursor first{blockList_.get(), 0, 0};
  ViewItem* item = first.GetItem();
  RECT rect;
  item->GetCaretRect(&rect, &first, &item->start);
  selection_->SetCaret(first, rect, item->start.run, item->start.offset);
  if (hasFocus_) selection_->Show(this, false);
}

void CorvelView::ResetLayout() {
  dirtyBlockLists_.clear();
  selection_->ResetViewSide();
  dropSelection_->ResetViewSide();
  blockList_->InvalidateAll();
  docExtent_.cx = blockList_->width;
}

void CorvelView::ForceRebuild() {
  rebuildPending_ = 0;
  updatePending_ = 0;
  specialControlRun_ = nullptr;
  tableRunToReselect_ = nullptr;
  dirtyBlockLists_.clear();
  RebuildView(false);
}

int CorvelView::DoPendingLayout() {
  if (rebuildPending_) {
    RebuildView(false);
    return 1;
  }
  if (updatePending_) {
    updatePending_ = 0;
    OnUpdate(nullptr, 0, nullptr);
    dirtyBlockLists_.clear();
    return 1;
  }
  return 0;
}

bool CorvelView::ReleaseHold() {
  if (updateHolds_ <= 0) return false;
  if (--updateHolds_ > 0) return false;
  return DoPendingLayout() != 0;
}

int CorvelView::DeferUpdates(bool hold, bool post) {
  if (post) {
    PostMessage(DeferUpdatesMessageId(), hold ? 1 : 0, 0);
    return 0;
  }
  if (hold)
    AddHold();
  else
    ReleaseHold();
  return 0;
}

LRESULT CorvelView::OnDeferUpdatesMessage(WPARAM hold, LPARAM) {
  DeferUpdates(hold != 0, false);
  return 0;
}

void CorvelView::SetDesignViewShown(bool shown) {
  if (designViewShown_ == static_cast<int>(shown)) return;
  designViewShown_ = shown;
  if (shown)
    ReleaseHold();
  else
    AddHold();
}

int CorvelView::ListenToMessage(CorvelFrame* frame, VisibleViews views) {
  if (frame != dynamic_cast<CorvelFrame*>(GetParentFrame())) return 0;
  SetDesignViewShown(views == kDesignViewOnly || views == kSourceAndDesignViews);
  return 0;
}

int CorvelView::FlushPendingLayout() {
  const int holds = updateHolds_;
  while (updateHolds_ > 0) ReleaseHold();
  updateHolds_ = holds;
  return holds;
}

// Keys typed before the first update have left the selection after their
// text; the next keys follow it there.
void CorvelView::OnInitialUpdate() { RebuildView(!std::exchange(keysPlacedSelection_, 0)); }

void CorvelView::OnUpdate(CView*, LPARAM hint, CObject*) {
  NestedWalkModeScope walk(1);
  // The resolver holds the page's old place: pictures and sheets are found
  // again from the new one.
  if (hint == CorvelDoc::kMovedFolderHint && ready_) {
    ForceRebuild();
    return;
  }
  if (updateHolds_ > 0)
    updatePending_ = 1;
  else
    UpdateLayout();
}

bool CorvelView::LayOutNextBlock(CDC32* dc) {
  if (!blockList_->start.run) return false;
  // The next block starts past the stretch the first screen looked at.
  if (ready_ && layerTags_ == LayerTags::kOwed && !WithinRetaggedStretch()) SettleLayerTags();
  const int before = blockList_->cursor;
  // A block laid out again and those it moves are repainted where they
  // show; the band below the page's last block too, when the page got
  // shorter.
  RECT visible;
  GetVisibleRect(&visible);
  bool relaidInPlace = false;
  try {
    // A block the list lays out once more leaves the cursor where it was:
    // a step all the same, not a page that cannot be laid out.
    relaidInPlace = blockList_->LayoutNextBlock(dc, 0, &visible, 0) && blockList_->cursor == before;
    if (ready_ && layerTags_ == LayerTags::kOwed && !WithinRetaggedStretch()) RetagPastStretch();
    if (!selection_->FollowPendingEnd(blockList_.get())) InvalidateAll();
  } catch (const LayoutPaginationError&) {
    // A line found no run to stand on: this layout of the page ends here,
    // as when no block gets down.
    return false;
  }
  return blockList_->cursor > before || blockList_->complete || relaidInPlace;
}

bool CorvelView::LayOutNextBlockChecked(CDC32* dc) {
  if (!LayOutNextBlock(dc)) return false;
  paginationFailed_ = 0;
  return true;
}

void CorvelView::UpdateLayout() {
  ++updateCount_;
  updatePending_ = 0;
  if (dirtyBlockLists_.empty() && blockList_->complete) {
    MapSelection();
    return;
  }
  BoxModelScope model(document_);
  LayoutWait wait;
  try {
    {
      CClientDC32 dc(this);
      PrepareDC32(&dc, nullptr);
      while (ProcessDirtyBlockList(&dc)) {
      }
      if (rebuildPending_) {
        rebuildPending_ = 0;
        dirtyBlockLists_.clear();
        RebuildView(false);
        return;
      }
      if (!blockList_->complete) {
        LayOutBlocks(&dc, wait);
      } else if (layoutAll_ && selectionCollapsedAtEdit_ && !selection_->IsValid()) {
        // A caret typing into a list laid out again in place (a table
        // cell's) maps as it does in the page's own blocks: the re-layout
        // invalidated what it changed, so the rest of the window keeps its
        // pixels.
        MapSelection();
      }
    }
    if (!selection_->IsValid()) {
      MapSelection();
      InvalidateAll();
    }
    TakeExtent(ExtentFollow::kMovePixels);
    FollowSelectionWithLayers();
    if (scrollCaretAfterEdit_ || scrollCaretNow_) {
      selection_->ScrollIntoView(this, false, false);
      scrollCaretNow_ = 0;
    }
    if (blockList_->complete) ViewNotifyLayoutComplete(this);
  } catch (const FatalPaginationError&) {
    // The rebuild itself failing is not answered by another one; painting
    // and idle time leave such a page alone until it is asked again.
    if (rebuilding_)
      paginationFailed_ = 1;
    else
      ForceRebuild();
  }
}

void CorvelView::LayOutBlocks(CDC32* dc, LayoutWait& wait) {
  // One pass for all the blocks: what the resolver works out for the
  // elements they share (their ancestors) is worked out once.
  LayoutPassScope pass(blockList_->resolver);
  const int top = GetScrollPosition().y;
  const int bottom = top + pageSize_.cy;
  if (blockList_->cursor < 0 && !LayOutNextBlockChecked(dc)) throw FatalPaginationError();
  if (!layoutAll_ && blockList_->Block(blockList_->cursor)->bounds.bottom < top) wait.Begin();
  while (!blockList_->complete) {
    // While a caret types, its block is enough: the band below follows with
    // the paint and in idle time.
    if (layoutAll_ && selectionCollapsedAtEdit_) {
      if (!selection_->IsValid()) MapSelection();
      if (selection_->IsValid()) break;
    }
    const ViewBlock* last = blockList_->Block(blockList_->cursor);
    if (bottom < last->bounds.top) {
      // The band is covered; go on only to reach the caret's block.
      if (!selection_->IsValid()) MapSelection();
      if (selection_->IsValid() || !selection_->range.type) break;
      if (!layoutAll_) wait.Begin();
    }
    if (!LayOutNextBlockChecked(dc)) throw FatalPaginationError();
  }
}

int CorvelView::ProcessDirtyBlockList(CDC32* dc) {
  if (dirtyBlockLists_.empty()) return 0;
  // The head is taken off the list: a step that only read it would find it
  // again and never end.
  ViewBlockList* list = dirtyBlockLists_.front();
  dirtyBlockLists_.erase(dirtyBlockLists_.begin());
  if (list == blockList_.get()) return 1;
  if (RelayoutNestedListInPlace(dc, list)) return 1;
  // Otherwise the list is laid out again with the blocks of the page that
  // hold it.
  LayOutBlocksHolding(list);
  return rebuildPending_ ? 0 : 1;
}

bool CorvelView::RelayoutNestedListInPlace(CDC32* dc, ViewBlockList* list) {
  // A layout cell's list sizes its table's grid in layout mode.
  if (list->complete || (layoutMode_ && list->layoutCell && document_ && !document_->IsScriptUIDocument()))
    return false;
  ViewItemCursor owner;
  if (!FindOwnerItem(list, &owner)) return false;
  ViewItem* item = owner.GetItem();
  if (item->type != kItemDatagrid && item->type != kItemFloatBox && item->type != kItemLayer &&
      item->type != kItemTable)
    return false;
  RECT before;
  item->GetAbsoluteRect(&before);
  if (!item->RelayoutInPlace(dc, list)) return false;
  RECT after;
  item->GetAbsoluteRect(&after);
  const int grown = (after.bottom - after.top) - (before.bottom - before.top);
  if (grown != 0) ShiftBlocksBelow(dc, owner, grown, hoverTable_, nullptr, hoverRow_, hoverColumn_);
  updatePending_ = 0;
  return true;
}

void CorvelView::AddDirtyBlockList(ViewBlockList* list) {
  if (std::find(dirtyBlockLists_.begin(), dirtyBlockLists_.end(), list) == dirtyBlockLists_.end())
    dirtyBlockLists_.push_back(list);
}

bool CorvelView::MarkTopBlocksDirty(const RunPos ends[2]) {
  if (blockList_->CompareRange(ends) != kRangeInside) return false;
  ViewItemRangeMatch top;
  top.relation = kRangeInside;
  top.range.SetList(blockList_.get());
  blockList_->FindItemForPos(ends[0], &top.range.start.block, &top.range.start.item);
  blockList_->FindItemForPos(ends[1], &top.range.end.block, &top.range.end.item);
  if (top.range.start.block < 0 && top.range.end.block < 0) return false;
  blockList_->InvalidateRange(ends, top, 0);
  return true;
}

void CorvelView::RemoveDirtyBlockList(ViewBlockList* list) {
  dirtyBlockLists_.erase(std::remove(dirtyBlockLists_.begin(), dirtyBlockLists_.end(), list), dirtyBlockLists_.end());
}

void CorvelView::MarkRangeDirty(const RunRange& range) {
  // The edit's own positions: leaning them back out of a cell's first text
  // would map them onto the table instead of the cell.
  NestedWalkModeScope walk(1);
  MarkEditedRange(range);
  // A replayed step tells its ranges before they change back and the blocks
  // below do not follow a height change yet: the rest of the page's list is
  // laid out again.
  if (!rebuildPending_ && (editKind_ == kHistoryUndoOpcode || editKind_ == kHistoryRedoOpcode)) {
    blockList_->InvalidateAll();
    AddDirtyBlockList(blockList_.get());
  }
}

BOOL CorvelView::LayoutInIdle(LONG) {
  if (!ready_ || updateHolds_ > 0 || !selection_->settled || paginationFailed_) return FALSE;
  // The pass over the whole page takes an idle call of its own.
  if (layerTags_ == LayerTags::kOwed) {
    SettleLayerTags();
    return TRUE;
  }
  if (layerTags_ == LayerTags::kRelayoutOwed) {
    layerTags_ = LayerTags::kSettled;
    ForceRebuild();
    return TRUE;
  }
  if (blockList_->complete) {
    if (notifyLayoutDone_) {
      notifyLayoutDone_ = 0;
      ViewCheckLowMemory();
    }
    return FALSE;
  }
  BoxModelScope model(document_);
  try {
    {
      CClientDC32 dc(this);
      PrepareDC32(&dc, nullptr);
      LayOutMore(NeedsLayoutForVisibleArea(), &dc);
    }
    TakeExtent(ExtentFollow::kMovePixels);
    if (blockList_->complete) ViewNotifyLayoutComplete(this);
  } catch (const FatalPaginationError&) {
    ForceRebuild();
    return FALSE;
  }
  return TRUE;
}

BOOL CorvelView::OnIdle(LONG count) {
  NestedWalkModeScope walk(1);
  const BOOL more = LayoutInIdle(count);
  if (document_) {
    document_->SetIdleLayoutWordA(0);
    document_->SetIdleLayoutWordB(0);
  }
  return more;
}

bool CorvelView::NeedsLayoutForVisibleArea() const {
  if (blockList_->complete) return false;
  if (blockList_->cursor < 0) return true;
  const int bottom = GetScrollPosition().y + pageSize_.cy;
  return bottom >= blockList_->Block(blockList_->cursor)->bounds.bottom;
}

void CorvelView::LayOutMore(bool visibleBeyond, CDC32* dc) {
  if (blockList_->complete) return;
  if (blockList_->cursor < 0 && !LayOutNextBlockChecked(dc)) throw FatalPaginationError();
  // One slice: a screenful more (down to the visible bottom first).
  const int startBottom = blockList_->Block(blockList_->cursor)->bounds.bottom;
  const int goal =
      std::max(startBottom, visibleBeyond ? GetScrollPosition().y + pageSize_.cy : 0) + std::max<int>(pageSize_.cy, 1);
  while (!blockList_->complete && blockList_->Block(blockList_->cursor)->bounds.bottom < goal)
    if (!LayOutNextBlockChecked(dc)) throw FatalPaginationError();
  if (!selection_->IsValid()) MapSelection();
}

int CorvelView::LayoutUntil(CDC32* dc, int y) {
  if (blockList_->complete || paginationFailed_) return 0;
  BoxModelScope model(document_);
  const int before = blockList_->cursor;
  if (blockList_->cursor < 0 && !LayOutNextBlockChecked(dc)) throw FatalPaginationError();
  while (!blockList_->complete && blockList_->Block(blockList_->cursor)->bounds.bottom <= y)
    if (!LayOutNextBlockChecked(dc)) throw FatalPaginationError();
  if (blockList_->cursor == before) return 0;
  if (!selection_->IsValid()) MapSelection();
  if (blockList_->complete) TakeExtent(ExtentFollow::kRepaint);
  return 1;
}

int CorvelView::MeasureWholePage(SIZE* out) {
  FlushPendingLayout();
  if (!selection_->settled) return 0;
  // Measured at once, the page takes all its layer tags first, and is laid
  // out again when a block laid out before them held a layer.
  if (layerTags_ == LayerTags::kOwed) SettleLayerTags();
  if (layerTags_ == LayerTags::kRelayoutOwed) {
    layerTags_ = LayerTags::kSettled;
    ForceRebuild();
  }
  BoxModelScope model(document_);
  try {
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    if (blockList_->cursor < 0 && !LayOutNextBlockChecked(&dc)) throw FatalPaginationError();
    while (!blockList_->complete)
      if (!LayOutNextBlockChecked(&dc)) throw FatalPaginationError();
  } catch (const FatalPaginationError&) {
    ForceRebuild();
    return 0;
  }
  TakeExtent(ExtentFollow::kMovePixels);
  // The page ends with the last item that shows something.
  for (int b = blockList_->BlockCount() - 1; b >= 0; --b) {
    const ViewBlock* block = blockList_->Block(b);
    int i = block->ItemCount() - 1;
    for (; i >= 0; --i) {
      RECT r;
      block->items[static_cast<size_t>(i)]->GetAbsoluteRect(&r);
      if (r.right > r.left && r.bottom > r.top) {
        docExtent_.cy = r.bottom;
        break;
      }
    }
    if (i >= 0) break;
  }
  SetScrollSizes(MM_TEXT, docExtent_, pageSize_, lineSize_, false);
  *out = docExtent_;
  return 1;
}

int CorvelView::MeasureSourceLayout(SIZE* out) {
  NestedWalkModeScope walk(1);
  return MeasureWholePage(out);
}

void CorvelView::TakeExtent(ExtentFollow follow) {
  layers_->UpdateAnchoredLayers();
  const SIZE listExtent =
      layers_->GetExtent(std::max(blockList_->width, blockList_->overflowWidth), blockList_->height);
  if (NeedsLayoutForVisibleArea() || !blockList_->complete) {
    docExtent_.cx = std::max(docExtent_.cx, listExtent.cx);
    docExtent_.cy = std::max(docExtent_.cy, listExtent.cy);
  } else {
    docExtent_ = listExtent;
  }
  const POINT before = GetScrollPosition();
  SetScrollSizes(0, docExtent_, pageSize_, lineSize_, false);
  // A scaled bar reads a changed page's position back a few pixels off: the
  // window's pixels follow it, and only the strip they uncover is painted.
  // Under a DC of the window's own its pixels cannot move.
  const POINT after = GetScrollPosition();
  if (follow == ExtentFollow::kMovePixels)
    ScrollWindowOrChildren(before.x - after.x, before.y - after.y, nullptr, nullptr);
  else if (before.x != after.x || before.y != after.y)
    InvalidateAll();
}

void CorvelView::MapSelection() {
  if (selection_->IsValid() || !selection_->range.type || blockList_->cursor < 0) return;
  const ViewItemRange items(blockList_.get(), 0, 0, blockList_->cursor, -1);
  if (!selection_->MapRunsToView(items, hasFocus_ != 0, this))
    selection_->PlaceEndAtLaidOutEdge(blockList_.get(), hasFocus_ != 0, this);
}

void CorvelView::LayOutToSelectionEnd() {
  if (!selection_->endPending || !ready_ || paginationFailed_) return;
  BoxModelScope model(document_);
  NestedWalkModeScope walk(1);
  {
    LayoutWait wait;
    wait.Begin();
    LayoutPassScope pass(blockList_->resolver);
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    while (selection_->endPending && LayOutNextBlockChecked(&dc)) {
    }
  }
  TakeExtent(ExtentFollow::kMovePixels);
  if (blockList_->complete) ViewNotifyLayoutComplete(this);
}

bool CorvelView::PlaceCaret(const RunPos& pos) { return SelectRunRange(RunRange(pos, pos, 2)); }

bool CorvelView::SelectRunRange(const RunRange& range) {
  if (selection_->shown) selection_->Hide(this, true);
  selection_->range = range;
  selection_->ResetViewSide();
  selection_->isRange = range.IsCollapsed() ? 0 : 1;
  selection_->shown = 0;
  if (!ready_) return false;
  BoxModelScope model(document_);
  NestedWalkModeScope walk(1);
  for (;;) {
    MapSelection();
    if (selection_->IsValid() || blockList_->complete) break;
    // The window's surface takes one client DC at a time: the mapping
    // above draws the selection on its own.
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    if (!LayOutNextBlockChecked(&dc)) break;
  }
  if (!selection_->IsValid()) return false;
  if (hasFocus_) selection_->Show(this, false);
  return true;
}

bool CorvelView::IsInBody(const RunRange& range) const {
  Run* body = document_ ? document_->GetBodyRun() : nullptr;
  if (!body) return false;
  return EnclosingBody(range.start) == body || EnclosingBody(range.end) == body || range.ContainsRun(body);
}

int CorvelView::OnEditBegin(const RunRange& range, const EditDescriptor* descriptor) {
  // The edit's own pass looks at what it changes only.
  if (layerTags_ == LayerTags::kOwed) SettleLayerTags();
  NoteEditInTable(range);
  AddHold();
  editKind_ = descriptor ? descriptor->GetOpcode() : 0;
  scrollCaretAfterEdit_ = 1;
  scrollCaretNow_ = 1;
  updateTitle_ = 0;
  specialControlRun_ = nullptr;
  tableRunToReselect_ = nullptr;
  selectionCollapsedAtEdit_ = selection_->IsValid() && selection_->range.IsCollapsed() ? 1 : 0;
  return 0;
}

// The document names the range an edit is about to change when the edit
// opens it, and a range already changed only when it marks one; either way
// the view lays that range out again once the edit ends.
int CorvelView::OnRangeWillChange(const RunRange& range, int opcode) { return RangeEdited(range, opcode); }

int CorvelView::OnRangeChanged(const RunRange& range, int opcode) { return RangeEdited(range, opcode); }

int CorvelView::OnDocumentReplaced(const RunRange& range, int opcode) {
  ForgetPendingTableWithin(range);
  rebuildPending_ = 1;
  editKind_ = opcode;
  // Everything built from the old runs goes before any of it is used again,
  // and nothing asks the view where things are until it has laid the new
  // runs out.
  ready_ = 0;
  ResetLayout();
  DeleteImageMaps();
  selection_->range.type = 0;
  layers_->OnDocumentChanged(range, 1, opcode);
  if (selectionManager_ && providerEntry_) selectionManager_->NotifyChanged(providerEntry_, kSelectionChanged);
  InvalidateAll();
  return 0;
}

int CorvelView::RangeEdited(const RunRange& range, int opcode) {
  ForgetPendingTableWithin(range);
  if (selectionManager_ && providerEntry_) selectionManager_->NotifyChanged(providerEntry_, kSelectionChanged);
  if (rebuildPending_) return 0;
  if (TakeScriptDialogEdit(range, opcode)) return 0;
  // The frame's title shows the page's; an edit outside the BODY may have
  // changed it.
  if (!EnclosingBody(range.start) || !EnclosingBody(range.end)) updateTitle_ = 1;
  const bool inBody = IsInBody(range);
  if (!inBody) return 1;
  editKind_ = opcode;
  // Without layers, dropping none stands between the caches hearing of the
  // edit and their emptying.
  if (layers_->Nodes().empty()) {
    NotifyEditAndInvalidate(range, opcode);
    layers_->OnRangeWillChange(range, opcode);
  } else {
    NotifyEdit(range, opcode);
    layers_->OnRangeWillChange(range, opcode);
    InvalidateRange(range);
  }
  MarkRangeDirty(range);
  updatePending_ = 1;
  selection_->ResetViewSide();
  return 0;
}

int CorvelView::OnEditEnd() {
  if (updateTitle_) {
    updateTitle_ = 0;
    if (CFrameWnd* frame = GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
  }
  RefillChangedTableGeometries();
  layers_->OnChangeDone();
  if (specialControlRun_) {
    EndSpecialControlEdit();
    return 0;
  }
  Run* body = document_ ? document_->GetBodyRun() : nullptr;
  if (blockList_->start.run != body) {
    rebuildPending_ = 1;
    ResetLayout();
  }
  const bool laidOut = ReleaseHold();
  // A step that only committed a selection (select all, a table) left it
  // unmapped with nothing to lay out: mapped now and drawn, not at some
  // later event.
  if (!laidOut && updateHolds_ == 0 && selection_->range.type && !selection_->IsValid()) {
    MapSelection();
    if (selection_->IsValid()) InvalidateAll();
  }
  scrollCaretAfterEdit_ = 0;
  NotifyFramesetOfEdit();
  if (tableRunToReselect_ && laidOut) ReselectTableCells();
  return 0;
}

void CorvelView::NotifyFramesetOfEdit() {
  constexpr uint32_t kFrameChangingFlags = 0x200 | 0x800 | 0x1000;
  if (!(GetEditOpcodeFlags(editKind_) & kFrameChangingFlags) || !document_) return;
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  CorvelFramesetView* frameset = frame ? frame->GetFramesetView() : nullptr;
  // The page's whole tree is searched only when there is a window to tell.
  if (frameset && frameset->m_hWnd && FirstElementWithTag(document_->GetRootRun(), {TAG_FRAMESET}))
    frameset->PostMessage(WM_INITIALUPDATE, 0, 0);
}

int CorvelView::OnRefresh(int, int) {
  if (ready_) RebuildView(false);
  return 0;
}
