// Scroll sizes, sizing and painting: the page is drawn directly or through
// the program's shared offscreen bitmap, background first, then the blocks
// of the visible band.
#include <algorithm>
#include <optional>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/paint/selection_highlight.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/tables/outlines/outline_collection.h"
#include "engine/view/frame/frame_ruler.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/rect.h"

namespace {

// The track frame's brush: diagonal stripes, 16 pixels square.
constexpr WORD kTrackFrameStripes[16] = {0x3333, 0x6666, 0xCCCC, 0x9999, 0x3333, 0x6666, 0xCCCC, 0x9999,
                                         0x3333, 0x6666, 0xCCCC, 0x9999, 0x3333, 0x6666, 0xCCCC, 0x9999};
constexpr int kTrackFrameWidth = 4;
// Palette-relative white: the stripes' set bits.
constexpr COLORREF kTrackFrameInk = 0x02FFFFFF;

// The area a paint draws, known to the view while it paints.
class PaintAreaScope {
 public:
  // The initializer list reads the slot before the body overwrites it, so nested scopes each put
  // back the area of the paint around them.
  PaintAreaScope(HRGN& slot, HRGN area) : slot_(slot), previous_(slot) { slot_ = area; }
  ~PaintAreaScope() { slot_ = previous_; }
  PaintAreaScope(const PaintAreaScope&) = delete;
  PaintAreaScope& operator=(const PaintAreaScope&) = delete;

 private:
  // A reference to the view's own field. The scope does not own the region, which has to outlive
  // it.
  HRGN& slot_;
  HRGN previous_;
};

}  // namespace

bool CorvelView::OffscreenRendering() { return ViewProfileInt(u"Accessibility", u"Offscreen Rendering", 0) != 0; }

// Stores the sizes first and then decides whether the bars and the window need work. Heights are
// taken as absolute values, so callers may pass them with either sign.
void CorvelView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line, bool force) {
  total.cy = std::abs(total.cy);
  page.cy = std::abs(page.cy);
  line.cy = std::abs(line.cy);
  // Sizes that cannot change the bars are not passed on: progressive layout
  // would make them flicker.
  const bool same = total.cx == m_totalLog.cx && total.cy == m_totalLog.cy;
  // The page covers both the old and the new total, so there is no bar before or after. With a
  // page of 800x600, a total going from 700x500 to 750x580 is skipped. A page size of zero asks
  // for the default below and does not count as covering.
  const bool barless = page.cx >= std::max(total.cx, m_totalLog.cx) && page.cy >= std::max(total.cy, m_totalLog.cy) &&
                       page.cx > 0 && page.cy > 0;
  const bool skip = !force && (same || barless);
  const int oldMode = m_nMapMode;
  m_nMapMode = mapMode;
  m_totalLog = total;
  m_totalDev = total;
  // A zero page becomes a tenth of the total, and a zero line a tenth of that page: a total height
  // of 5000 gives 500 and 50. The page has to be set first, as the line is derived from it.
  m_pageDev = SIZE{page.cx ? page.cx : total.cx / 10, page.cy ? page.cy : total.cy / 10};
  m_lineDev = SIZE{line.cx ? line.cx : m_pageDev.cx / 10, line.cy ? line.cy : m_pageDev.cy / 10};
  // The new sizes are already stored at this point, so a later UpdateBars works from them even
  // when this call is skipped.
  if (!m_hWnd || skip) return;
  UpdateBars();
  if (oldMode != mapMode || force) InvalidateAll();
}

void CorvelView::PrepareDC32(CDC32* dc, CPrintInfo* info) {
  CScrollView32::PrepareDC32(dc, info);
  // Set after the base class has prepared the DC. Text and hatches then leave the page's
  // background showing through their gaps.
  dc->SetBkMode(TRANSPARENT);
}

void CorvelView::GetVisibleRect(RECT* out) const {
  const POINT at = GetScrollPosition();
  *out = RECT{at.x, at.y, at.x + pageSize_.cx, at.y + pageSize_.cy};
}

void CorvelView::GetMarginOverrides(int* x, int* y) const {
  *x = marginLeftOverride_;
  *y = marginTopOverride_;
}

// -1 means no override. Overriding one axis gives the other 0 if it has none, so (-1, 10) is
// stored as (0, 10), while (-1, -1) clears both.
void CorvelView::SetMarginOverrides(int x, int y) {
  if (x == -1 && y != -1) x = 0;
  if (y == -1 && x != -1) y = 0;
  marginLeftOverride_ = x;
  marginTopOverride_ = y;
  if (ready_) RefreshLayoutDecorations();
}

POINT CorvelView::GetPageOrigin() {
  // One override is enough to return both. SetMarginOverrides never leaves just one of them at -1,
  // so no -1 gets into the point.
  if (marginLeftOverride_ != -1 || marginTopOverride_ != -1) return POINT{marginLeftOverride_, marginTopOverride_};
  Run* body = document_ ? document_->GetBodyRun() : nullptr;
  ViewStyleResolver* resolver = body ? GetStyleResolver() : nullptr;
  const RECT margins = resolver ? resolver->GetMargins(body, GetClientWidth()) : RECT{0, 0, 0, 0};
  return POINT{margins.left, margins.top};
}

// Here the style's margin comes before the override, the reverse of GetPageOrigin. The left
// override also serves the right side, and the top one the bottom.
void CorvelView::GetPageMargins(int* left, int* top, int* right, int* bottom) {
  EnsureResolver();
  Run* body = document_ ? document_->GetBodyRun() : nullptr;
  RECT margins = resolver_ && body ? resolver_->GetMargins(body, pageSize_.cx) : RECT{0, 0, 0, 0};
  // With an override of 10, a margin of 0 becomes 10 and a margin of 8 stays 8. An override of -1
  // leaves the 0.
  const auto orOverride = [](LONG margin, int override) { return margin == 0 && override >= 0 ? override : margin; };
  *left = orOverride(margins.left, marginLeftOverride_);
  *right = orOverride(margins.right, marginLeftOverride_);
  *top = orOverride(margins.top, marginTopOverride_);
  *bottom = orOverride(margins.bottom, marginTopOverride_);
}

void CorvelView::InvalidateAll() {
  // Without the handle check, a null window would make Windows invalidate every window on the
  // desktop.
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Block bounds are relative to the block list, so its origin is added to get page coordinates.
// Sideways the rectangle spans the visible band, not the block's own width. The index must name an
// existing block.
void CorvelView::InvalidateBlock(int index, const RECT* below) {
  const ViewBlock* block = blockList_->Block(index);
  const POINT origin = blockList_->AbsolutePos();
  const POINT scroll = GetScrollPosition();
  RECT r{scroll.x, origin.y + block->bounds.top, scroll.x + pageSize_.cx, origin.y + block->bounds.bottom};
  // Nothing follows the last block of a finished layout, so the area under it is repainted too,
  // down to the given rectangle's bottom or the view's. The maximum keeps the block itself
  // covered.
  if (blockList_->complete && index == blockList_->BlockCount() - 1)
    r.bottom = std::max<LONG>(r.bottom, below ? below->bottom : scroll.y + pageSize_.cy);
  CScrollView32::InvalidateLogicalRect(&r, TRUE);
}

void CorvelView::OnSize(UINT type, int cx, int cy) {
  if (ViewAdministerOnly() || ViewApplicationExiting()) return;
  CScrollView32::OnSize(type, cx, cy);
  // Kept for the comparison below, which decides between a new layout and new scroll sizes only.
  const SIZE old = pageSize_;
  pageSize_ = SIZE{cx, cy};
  // Layout mode lays its cells out to the window's height as well.
  const bool heightCounts = layoutMode_ && !(document_ && document_->IsScriptUIDocument());
  // Rules of media queries that start or stop applying at the new size
  // change the page's styles: it is laid out again from them.
  if (ready_ && document_ && document_->GetStyleLookupTable().SetViewport(MediaViewport{cx, cy})) {
    docExtent_.cx = cx;
    RebuildView(false);
  } else if (ready_ && (cx != old.cx || (heightCounts && cy != old.cy))) {
    docExtent_.cx = cx;
    LayOutBody();
    ResetLayout();
    // Layers without a width of their own take the new one.
    layers_->Clear();
    RebuildLayers();
    RefreshTracingImage();
    OnUpdate(this, 0, nullptr);
  } else {
    // Lines wrap at the same width when only the height changes, as from 800x600 to 800x500
    // outside layout mode, so the scroll range alone is refreshed. Without force, SetScrollSizes
    // may leave the bars untouched, hence the UpdateBars that follows.
    SetScrollSizes(MM_TEXT, layers_->GetExtent(docExtent_.cx, docExtent_.cy), pageSize_, lineSize_, false);
  }
  UpdateBars();
  SyncRuler(false);
}

void CorvelView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // While this is set, PaintOffscreen copies the buffer without calling Draw.
  scrolling_ = 1;
  CScrollView32::OnHScroll(code, pos, bar);
  scrolling_ = 0;
}

void CorvelView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  scrolling_ = 1;
  CScrollView32::OnVScroll(code, pos, bar);
  scrolling_ = 0;
}

void CorvelView::ScrollWindowOrChildren(int dx, int dy, const RECT* rect, const RECT* clip) {
  if (dx == 0 && dy == 0) return;
  CScrollView32::ScrollWindowOrChildren(dx, dy, rect, clip);
  // Cleared as soon as the window's contents have moved, before the scroll handler returns, so
  // that paints from here on draw the page again.
  scrolling_ = 0;
  if (!hasFocus_) return;
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  if (FrameRuler* ruler = frame ? frame->GetRuler() : nullptr) {
    const POINT origin = ruler->GetOrigin(this);
    // The ruler's origin goes the opposite way by the same amount: a dy of 30 takes it from 100 to
    // 70. Only the view with the focus moves it.
    ruler->SetOrigin(origin.x - dx, origin.y - dy, this, true);
  }
}

void CorvelView::FillButtonFace(CDC32* dc) {
  RECT client;
  GetLogicalClientRect(client);
  dc->FillSolidRectLogical(client, ::GetSysColor(COLOR_BTNFACE));
}

// Paints through the shared bitmap when that is switched on and can be had, otherwise directly.
// Until the view is ready it only fills the window with the button colour.
void CorvelView::OnPaint() {
  if (!ready_) {
    // Needed even for a plain fill: the paint DC validates the window, and without it Windows
    // would keep sending paint messages.
    CPaintDC32 dc(this);
    RECT client;
    GetClientRect(&client);
    ::FillRect(dc.m_hDC, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  // Read before the paint DC exists, because beginning a paint empties the window's update region.
  GetLogicalUpdateRect(updateRect_, FALSE);
  DPaintDC dc(this);
  PrepareDC32(&dc, nullptr);
  RECT clip;
  if (::GetClipBox(dc.m_hDC, &clip) == NULLREGION || ::IsRectEmpty(&clip)) return;
  CRgn area;
  area.CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 only when it has copied a clip region into the existing one. On 0 (none
  // set) or -1 (failure) the whole client area stands in.
  if (::GetClipRgn(dc.m_hDC, area) != 1) {
    RECT client;
    GetClientRect(&client);
    area.SetRectRgn(client.left, client.top, client.right, client.bottom);
  }
  // Declared after the region, so it is destroyed first and paintArea_ never holds a deleted
  // handle.
  const PaintAreaScope painting(paintArea_, area);
  const bool caret = selection_->IsCaret();
  if (OffscreenRendering()) {
    if (PaintOffscreen(&dc, caret)) return;
    ViewScheduleLowMemoryWarning();
  }
  if (caret && layoutAll_) {
    Draw(&dc);
    selection_->RestoreCaretAfterPaint(this);
    return;
  }
  // Show runs only if Hide returned true, which keeps the two calls paired.
  const bool hidden = caret && selection_->Hide(this, false);
  Draw(&dc);
  if (hidden) selection_->Show(this, false);
}

// Called during a paint, this leaves out the part being drawn already, since invalidating that
// would only bring on another paint. A rectangle at 500 to 600 with the view scrolled to 450 lies
// at 50 to 150 in the window; if the paint covers 0 to 100, just 100 to 150 is invalidated.
void CorvelView::InvalidateLogicalRectOutsidePaint(const RECT& r) {
  if (!paintArea_) {
    InvalidateLogicalRect(r);
    return;
  }
  // paintArea_ is in window coordinates, so the page rectangle is shifted by the scroll position
  // before the two are combined.
  RECT device = r;
  const POINT pos = GetScrollPosition();
  ::OffsetRect(&device, -pos.x, -pos.y);
  CRgn rest;
  rest.CreateRectRgnIndirect(&device);
  if (::CombineRgn(rest, rest, paintArea_, RGN_DIFF) != NULLREGION) ::InvalidateRgn(m_hWnd, rest, TRUE);
}

// Returns false only when there is no bitmap, before the caret is hidden or anything is drawn, so
// OnPaint can still draw directly.
bool CorvelView::PaintOffscreen(CDC32* dc, bool caret) {
  RECT window;
  GetWindowRect(&window);
  OffscreenBitmap* shared = GetSharedOffscreenBitmap();
  CBitmap* bitmap = shared->Ensure(SIZE{window.right - window.left, window.bottom - window.top}, 0, 0);
  if (!bitmap) return false;
  DDC buffer;
  buffer.Attach(::CreateCompatibleDC(dc->m_hDC));
  // The old bitmap is kept to be selected back later: GDI allows a bitmap in only one DC at a
  // time, and this one is shared.
  HGDIOBJ old = ::SelectObject(buffer.m_hDC, static_cast<HBITMAP>(*bitmap));
  PrepareDC32(&buffer, nullptr);
  // With the whole page laid out the caret is not hidden but drawn into the buffer after the page,
  // so it arrives on screen in the same copy.
  const bool hidden = caret && !layoutAll_ && selection_->Hide(this, false);
  buffer.BeginDraw();
  if (!scrolling_) Draw(&buffer);
  if (caret && layoutAll_) selection_->DrawCaretIntoBuffer(this, &buffer);
  // Both DCs went through PrepareDC32, so the same page coordinates serve as source and
  // destination.
  dc->BitBlt(updateRect_.left, updateRect_.top, updateRect_.right - updateRect_.left,
             updateRect_.bottom - updateRect_.top, &buffer, updateRect_.left, updateRect_.top, SRCCOPY);
  ::SelectObject(buffer.m_hDC, old);
  if (hidden) selection_->Show(this, false);
  buffer.EndDraw();
  buffer.DeleteDC();
  shared->Release();
  return true;
}

// The frame is drawn by inverting, so it must be erased at the rectangle it was drawn at. To move
// it, hide it first and then show it with the new rectangle.
void CorvelView::DrawTrackFrame(bool show, const RECT* rect, CDC32* dc) {
  if (rect) trackFrameRect_ = *rect;
  if (trackFrameDrawn_ == static_cast<int>(show)) return;
  // Lives to the end of the function, as dc points into it when the caller passed none.
  std::optional<CClientDC32> own;
  if (!dc) {
    own.emplace(this);
    PrepareDC32(&*own, nullptr);
    dc = &*own;
  }
  CBitmap stripes;
  stripes.CreateBitmap(16, 16, 1, 1, kTrackFrameStripes);
  CBrush brush;
  brush.CreatePatternBrush(&stripes);
  HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, static_cast<HBRUSH>(brush));
  const COLORREF oldInk = dc->SetTextColor(kTrackFrameInk);
  const RECT& r = trackFrameRect_;
  const int width = r.right - r.left;
  // The sides stop short of the top and bottom bars, because corners inverted twice would vanish.
  // A frame 100 high has sides of 92; one of 8 or less has none.
  const int sideHeight = r.bottom - r.top - 2 * kTrackFrameWidth;
  // Inverting twice takes the frame away again.
  while (trackFrameDrawn_ != static_cast<int>(show)) {
    dc->PatBlt(r.left, r.top, width, kTrackFrameWidth, PATINVERT);
    dc->PatBlt(r.left, r.bottom - kTrackFrameWidth, width, kTrackFrameWidth, PATINVERT);
    if (sideHeight > 0) {
      dc->PatBlt(r.left, r.top + kTrackFrameWidth, kTrackFrameWidth, sideHeight, PATINVERT);
      dc->PatBlt(r.right - kTrackFrameWidth, r.top + kTrackFrameWidth, kTrackFrameWidth, sideHeight, PATINVERT);
    }
    trackFrameDrawn_ ^= 1;
  }
  dc->SetTextColor(oldInk);
  ::SelectObject(dc->m_hDC, oldBrush);
}

void CorvelView::DrawView(CDC32* dc) {
  NestedWalkModeScope walk(1);
  Draw(dc);
}

// Lays out as far as the visible bottom, then paints from back to front: background, grid, lower
// layers, blocks, outlines and highlights, upper layers, header bars.
void CorvelView::Draw(CDC32* dc) {
  if (!ready_) return;
  try {
    const int visibleBottom = GetScrollPosition().y + pageSize_.cy;
    // A page rebuilt under a hold has no layout yet: the old one names
    // runs that are gone.
    if (!layoutAll_ && !rebuildPending_ && LayoutUntil(dc, visibleBottom)) {
      // After more layout the whole window is out of date. Reading the update rectangle again
      // widens this pass, and PaintOffscreen's copy, to match.
      InvalidateAll();
      GetLogicalUpdateRect(updateRect_, FALSE);
    }
    if (blockList_->cursor < 0 || rebuildPending_) {
      FillButtonFace(dc);
      return;
    }
    RECT area = updateRect_;
    // There may be no update rectangle when the drawing was not started by a paint message; the
    // visible area is used then.
    if (::IsRectEmpty(&area)) GetLogicalClientRect(area);
    PaintBackground(dc, area);
    grid_.DrawGrid(dc, area);
    layers_->DrawLayersBelow(dc, nullptr);
    DrawLayoutHeaderStrip(dc);
    // The template regions' outlines and the selection's highlight go over
    // every block of the paint, nested lists' included, so the blocks only
    // record them.
    FreeDeferredOutlines();
    ResetDeferredHighlights();
    blockList_->Draw(dc);
    DrawDeferredOutlines(dc, GetRenderFlags());
    FlushDeferredHighlights(dc);
    layers_->DrawLayersAbove(dc, nullptr);
    layers_->DrawPrimarySelectedLayer(dc);
    DrawTableHeaderBars(dc);
    // The repaint covered the track frame: it is drawn again over the page.
    if (trackFrameDrawn_) {
      // The inverted pixels are already gone, so only the state is reset. Left at 1, it would make
      // DrawTrackFrame return at once.
      trackFrameDrawn_ = 0;
      DrawTrackFrame(true, nullptr, dc);
    }
  } catch (const FatalPaginationError&) {
    // What the blocks recorded goes with them, undrawn.
    ResetDeferredHighlights();
    FlushDeferredHighlights(dc);
    FreeDeferredOutlines();
    // The exception ends here: the page is set to be rebuilt, and the button colour covers
    // whatever was drawn before the failure.
    ForceRebuild();
    FillButtonFace(dc);
  }
}
