/*
 * Holds the installed picture source and editing service, and the helpers through which items get,
 * draw, size and release pictures. Lookups go through the global source and answer null without
 * one. LayoutResourceIcon ties the parts together: it swaps the item's picture, measures it, adds
 * the text descent and reports the fit in the layout context.
 */
#include "engine/layout/objects/layout_images.h"

#include <algorithm>

#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "foundation/drawing/dc32.h"

namespace {
// Neither pointer is owned; whoever installs an object must take it out before destroying it.
LayoutImageSource* g_source = nullptr;
ImageEditingService* g_editing = nullptr;
}  // namespace

ImageEditingService* GetImageEditingService() { return g_editing; }
void SetImageEditingService(ImageEditingService* service) { g_editing = service; }

LayoutImageSource* GetLayoutImageSource() { return g_source; }
void SetLayoutImageSource(LayoutImageSource* source) { g_source = source; }

CorvelURLObject* GetResourceImage(int id) { return g_source ? g_source->GetResourceImage(id) : nullptr; }

CorvelURLObject* GetPageImage(const CString& address, ViewStyleResolver* resolver) {
  if (!g_source || address.IsEmpty()) return nullptr;
  return g_source->ResolveAndGet(address, resolver ? resolver->GetPageLocation() : PageLocation());
}

void ReleaseImage(CorvelURLObject*& image) {
  if (image) image->Release();
  // The caller's pointer is cleared, so a second call does nothing.
  image = nullptr;
}

void DrawURLObjectPart(CDC32* dc, CorvelURLObject* image, const RECT& src, const RECT& r) {
  if (!image || !dc) return;
  RECT device = r;
  // Only the destination is converted; src stays in picture pixels.
  dc->LogicalToDeviceRect(device);
  const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
  image->DrawPart(dc, src, device);
  dc->SetStretchBltMode(oldMode);
}

void DrawURLObject(CDC32* dc, CorvelURLObject* image, const RECT& r) {
  if (!image) return;
  const SIZE s = image->GetSize();
  DrawURLObjectPart(dc, image, RECT{0, 0, s.cx, s.cy}, r);
}

int StyleDescentAt(BlockLayoutContext* ctx, const RunPos& pos) {
  ViewTextStyle style;
  if (!ctx || !ctx->resolver || !ctx->dc || !ctx->resolver->GetTextStyleAt(pos, &style)) return 0;
  return SelectStyle(ctx->dc, style).descent;
}

void LayoutResourceIcon(ViewItem* item, BlockLayoutContext* ctx, int id, CorvelURLObject** image, int* width,
                        int* height, int hspace) {
  ReleaseImage(*image);
  // When printing, the picture stays null, and the item's rectangle and the status are left as
  // they were.
  if (ctx->dc && ctx->dc->m_bPrinting) return;
  // Read before SetRect below replaces the rectangle with the item's own size.
  const int room = item->rect.right - item->rect.left;
  *image = GetResourceImage(id);
  if (*image) {
    const SIZE s = (*image)->GetSize();
    *width = s.cx;
    *height = s.cy;
  }
  RECT r = item->rect;
  r.bottom = r.top + *height;
  r.right = r.left + *width + 2 * hspace;
  // The larger of the current style's descent (the DC holds it) and that
  // of the style at the item's end.
  int descent = 0;
  TEXTMETRICW tm{};
  // Measured before StyleDescentAt, which selects another style on the same DC.
  if (ctx->dc && ::GetTextMetricsW(ctx->dc->m_hDC, &tm)) descent = tm.tmDescent;
  descent = std::max(descent, StyleDescentAt(ctx, item->end));
  item->baseline = descent;
  r.bottom += descent;
  item->SetRect(r);
  // A width of 32 with an hspace of 3 needs 38 of room.
  ctx->status = room < *width + 2 * hspace ? kLayoutNoFit : kLayoutFits;
}
