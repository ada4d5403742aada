// The thumbnail's paint: the page is drawn at the enlarged size into the
// second shared offscreen bitmap, shrunk with halftone stretching into the
// first, and the preview rectangle copied to the window.
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/paint/selection_highlight.h"
#include "engine/tables/outlines/outline_collection.h"
#include "engine/view/layers/layer_manager.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "foundation/urls/url_object.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_paint.h"
#include "shell/app/thumbnails/thumbnail_view.h"

namespace {

// The bitmap held by a memory DC for one paint: selected when it could be
// had, put back and released at the end.
class ThumbnailPaintBitmap {
 public:
  // Ends either holding the bitmap or holding nothing: if selection fails, the bitmap is released
  // here, because the destructor returns early when old_ is null.
  ThumbnailPaintBitmap(OffscreenBitmap* shared, DDC* dc, SIZE size, int depth, int planes) : shared_(shared), dc_(dc) {
    CBitmap* bitmap = shared_ && dc_ && dc_->m_hDC ? shared_->Ensure(size, depth, planes) : nullptr;
    if (bitmap) old_ = ::SelectObject(dc_->m_hDC, static_cast<HBITMAP>(*bitmap));
    if (!old_ && bitmap) shared_->Release();
  }
  // Puts the old object back before releasing, so the shared bitmap is no longer selected in this
  // DC when others may take it. EndDraw matches the BeginDraw that OnPaint calls on a held DC.
  ~ThumbnailPaintBitmap() {
    if (!old_) return;
    ::SelectObject(dc_->m_hDC, old_);
    dc_->EndDraw();
    shared_->Release();
  }
  ThumbnailPaintBitmap(const ThumbnailPaintBitmap&) = delete;
  ThumbnailPaintBitmap& operator=(const ThumbnailPaintBitmap&) = delete;
  bool Held() const { return old_ != nullptr; }

 private:
  OffscreenBitmap* shared_;
  DDC* dc_;
  HGDIOBJ old_ = nullptr;
};

SIZE SizeOfThumbnailRect(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

}  // namespace

void ThumbnailView::OnPaint() {
  if (!ready) {
    CPaintDC32 dc(this);
    RECT client;
    GetClientRect(&client);
    ::FillRect(dc.m_hDC, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  DPaintDC dc(this);
  PrepareDC32(&dc, nullptr);
  const int depth = dc.GetDeviceCaps(BITSPIXEL);
  const int planes = dc.GetDeviceCaps(PLANES);
  RECT window;
  GetWindowRect(&window);
  // Sized to the whole window, which was created at the enlarged size, although the shrunk picture
  // fills only its top left part.
  ThumbnailPaintBitmap image(GetSharedOffscreenBitmap(), imageDC.get(), SizeOfThumbnailRect(window), depth, planes);
  if (!image.Held()) ScheduleLowMemoryWarning();
  ThumbnailPaintBitmap page(GetSecondOffscreenBitmap(), pageDC.get(), SizeOfThumbnailRect(enlargedRect), depth, planes);
  if (page.Held()) {
    PrepareDC32(pageDC.get(), nullptr);
    pageDC->BeginDraw();
  } else {
    ScheduleLowMemoryWarning();
  }
  // Without the first bitmap there is nothing to shrink into, so Draw works on the window's own
  // DC.
  if (!image.Held()) {
    Draw(&dc);
    return;
  }
  PrepareDC32(imageDC.get(), nullptr);
  imageDC->BeginDraw();
  if (!IsScrolling()) Draw(imageDC.get());
  // Only the size is taken, which stays right when Draw moves previewRect to the origin. The copy
  // below uses the same coordinates for source and target.
  const SIZE preview = SizeOfThumbnailRect(previewRect);
  dc.FillSolidRectLogical(previewRect, RGB(255, 255, 255));
  dc.BitBlt(previewRect.left, previewRect.top, preview.cx, preview.cy, imageDC.get(), previewRect.left, previewRect.top,
            SRCCOPY);
}

void ThumbnailView::Draw(CDC32* dc) {
  if (::IsRectEmpty(&previewRect)) return;
  if (!::GetCurrentObject(dc->m_hDC, OBJ_BITMAP)) {
    DrawPage(dc);
    return;
  }
  DrawPage(pageDC.get());
  ::OffsetRect(&previewRect, -previewRect.left, -previewRect.top);
  const int oldMode = dc->SetStretchBltMode(HALFTONE);
  POINT oldOrigin{0, 0};
  ::SetBrushOrgEx(dc->m_hDC, 0, 0, &oldOrigin);
  // With previewRect at the origin, its right and bottom are its width and height: a 200 x 150
  // preview receives the 600 x 450 page. The brush origin is set after HALFTONE, as that mode
  // requires, and both settings are put back afterwards.
  dc->StretchBlt(0, 0, previewRect.right, previewRect.bottom, pageDC.get(), 0, 0,
                 enlargedRect.right - enlargedRect.left, enlargedRect.bottom - enlargedRect.top, SRCCOPY);
  ::SetBrushOrgEx(dc->m_hDC, oldOrigin.x, oldOrigin.y, nullptr);
  dc->SetStretchBltMode(oldMode);
}

void ThumbnailView::DrawPage(CDC32* dc) {
  ::OffsetRect(&enlargedRect, -enlargedRect.left, -enlargedRect.top);
  const int height = enlargedRect.bottom;
  try {
    int pastEnd = 0;
    // With no block at the top, or a rebuild still pending, there is no layout fit to draw, so the
    // page is a plain grey area for this paint.
    if (FindBlockAtY(0, &pastEnd, true) == -1 || IsRebuildPending()) {
      dc->FillSolidRectLogical(enlargedRect, ::GetSysColor(COLOR_BTNFACE));
      return;
    }
    // Lays out only as far as the enlarged height, for example 450 for a 150 high preview, so a
    // long page is not laid out to its end for this picture. An exception here leaves before
    // anything is drawn.
    LayoutUntilInNestedWalkMode(dc, height);
    InvalidateLogicalRect(enlargedRect);
  } catch (const std::exception&) {
    return;
  }
  // Restores the DC on return, which also undoes the clipping below.
  SaveDCGuard saved(dc);
  dc->FillSolidRectLogical(enlargedRect, HasBackgroundImageSettings() ? GetBackgroundColor() : RGB(255, 255, 255));
  dc->IntersectClipRectLogical(enlargedRect);
  DrawPageBackground(dc);
  CorvelViewLayerManager* layers = GetLayerManager();
  layers->DrawLayersBelow(dc, nullptr);
  // Outlines and highlights are collected while the blocks draw and painted after them. Emptying
  // both first keeps leftovers of another pass out of this picture, and flushing them before
  // DrawLayersAbove keeps them beneath those layers.
  FreeDeferredOutlines();
  ResetDeferredHighlights();
  GetBlockList()->Draw(dc);
  DrawDeferredOutlines(dc, GetRenderFlags());
  FlushDeferredHighlights(dc);
  layers->DrawLayersAbove(dc, nullptr);
  layers->DrawPrimarySelectedLayer(dc);
  ::ValidateRect(m_hWnd, &enlargedRect);
}

void ThumbnailView::DrawPageBackground(CDC32* dc) {
  CorvelURLObject* picture = GetBackgroundImage();
  if (!picture) return;
  const SIZE tile = picture->GetSize();
  RECT start = enlargedRect;
  // Moves the start back to a whole tile: a left of 250 with tiles 100 wide would become 200.
  // DrawPage has put enlargedRect at 0, 0, so nothing shifts when called from there. The test for
  // zero avoids dividing by the size of a picture that has none.
  if (tile.cx) start.left -= start.left % tile.cx;
  if (tile.cy) start.top -= start.top % tile.cy;
  RECT bounds = enlargedRect;
  dc->LogicalToDeviceRect(start);
  dc->LogicalToDeviceRect(bounds);
  picture->DrawTiled(dc, start, bounds, GetBackgroundRepeatX(), GetBackgroundRepeatY());
}
