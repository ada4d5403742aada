/*
 * Sizes, paints, hit-tests and resizes the box that stands for an applet. Layout settles the
 * spacing and content size, then reports through ctx->status how the box sits on the line. It also
 * stores the resolver that HitTest uses later, so Layout has to come first for the display flags
 * to count. Cursor and click both rest on one margin test, which keeps them in agreement. A resize
 * goes through ApplyTrackedSize, which writes to the document and leaves the item's own rect
 * alone.
 */
#include "engine/layout/objects/view_item_applet.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/layout/objects/view_item_icons.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/normalize_rect.h"

namespace {

constexpr int kAppletPicture = 6102;
constexpr int kMaxSize = 32767;
constexpr int kOpcodeResize = 182;
constexpr int kOpcodeHeight = 214;
constexpr int kOpcodeWidth = 216;

}  // namespace

void RegisterAppletItemClass() { ViewItemRegistry::Instance().Register(kItemApplet, &ViewItemApplet::Make); }

ViewItemApplet::~ViewItemApplet() { ReleaseImage(icon); }

void ViewItemApplet::Layout(BlockLayoutContext* ctx) {
  layoutResolver = ctx->resolver;
  // Taken before rect is rewritten below; the last step compares it with the width the applet
  // needs.
  const int room = rect.right - rect.left;
  SyncWidget(ctx);
  end = RunPos{run, kOffsetAfter};
  if (widget) widget->end = end;
  // Layout can run again on the same item, so the reference from the last run is given back before
  // a new one is taken.
  ReleaseImage(icon);
  icon = GetResourceImage(kAppletPicture);
  SIZE picture{50, 50};
  if (icon) picture = icon->GetSize();
  ResolveFloatSide(ctx);
  ResolveVAlign(ctx);
  const bool floats = floatSide == 1 || floatSide == 2;
  vspace = ReadSpacing(run, ATTR_VSPACE, kObjectVSpace);
  hspace = ReadSpacing(run, ATTR_HSPACE, floats ? kObjectHSpaceFloated : kObjectHSpaceInline);
  ComputeBoxMetrics(ctx);
  borders = padding = EdgeInts{};
  int w = -1;
  int h = -1;
  ResolveSize(run, 1, 1, 0, ctx, 0, 0, &w, &h);
  // With renderFlags set the box is at least as large as its picture: 10 x 10 becomes 50 x 50 when
  // no picture was found.
  if (ctx->renderFlags) {
    w = std::max<int>(w, picture.cx);
    h = std::max<int>(h, picture.cy);
  }
  // A width of 40000 becomes 32767, and anything below 1 becomes 1.
  contentWidth = std::clamp(w, 1, kMaxSize);
  contentHeight = std::clamp(h, 1, kMaxSize);
  // Spacing counts on both sides: content 30 high with a vspace of 750 gives 1530 here.
  rect.bottom = rect.top + 2 * vspace + contentHeight;
  rect.right = rect.left + contentWidth + 2 * hspace;
  AddBoxMetrics();
  if (floatSide == 1)
    ctx->status = kLayoutFloatLeft;
  else if (floatSide == 2)
    ctx->status = kLayoutFloatRight;
  else
    ctx->status = room < contentWidth + 2 * hspace ? kLayoutNoFit : kLayoutFits;
}

void ViewItemApplet::DrawContent(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) {
  ViewTextStyle style;
  if (resolver && resolver->GetTextStyleAt(RunPos{run, kOffsetBefore}, &style)) SelectStyle(dc, style);
  RECT b;
  GetBoundsRect(&b);
  // A widget whose rectangle meets the applet's is dropped instead of drawn.
  if (widget) {
    if (RectsMeet(widget->rect, rect))
      DropWidget(box);
    else
      widget->Draw(dc, list, resolver);
  }
  DrawPlaceholder(dc, &b);
}

void ViewItemApplet::DrawPlaceholder(CDC32* dc, const RECT* r) {
  DrawImageCentered(dc, icon, *r, PALETTERGB(192, 192, 192));
}

// Only x matters. Without a widget, bounds from 0 to 100 and an hspace of 0 give margins of 5: x =
// 3 answers -1, 5 to 95 answer 0, and 97 answers 1. At a width of 10 the margins meet and the
// answer is 0 throughout.
int ObjectEdgeSide(ViewItem& item, int hspace, const POINT& pt) {
  if (ViewItemWidget::ZoneTakes(item.widget, pt.x)) return 0;
  RECT b;
  item.GetBoundsRect(&b);
  const int s = hspace ? hspace : 5;
  const int from = b.left + s;
  const int to = b.right - s;
  if (from >= to) return 0;
  return pt.x < from ? -1 : pt.x > to ? 1 : 0;
}

int ObjectEdgeCursor(ViewItem& item, int hspace, const POINT& pt) {
  return ObjectEdgeSide(item, hspace, pt) ? kCursorIBeam : kCursorArrow;
}

int ObjectEdgeHit(ViewItem& item, int hspace, ViewStyleResolver* resolver, const POINT& pt, ItemHit* out) {
  RECT b;
  item.GetBoundsRect(&b);
  const RECT leftEdge{b.left, b.top, b.left, b.bottom};
  const RECT rightEdge{b.right, b.top, b.right, b.bottom};
  out->objectKind = 2;
  out->object = 0;
  if (const int side = ObjectEdgeSide(item, hspace, pt)) {
    out->start.Set(item.run, side < 0 ? kOffsetBefore : kOffsetAfter);
    ViewItem::SnapPastCustomObject(&out->start, resolver ? resolver->displayFlags : 0, resolver);
    // Copied after the snap, so that start and end stay one position, a caret.
    out->end = out->start;
    out->startCaret = out->endCaret = side < 0 ? leftEdge : rightEdge;
    return 1;
  }
  out->start.Set(item.run, kOffsetBefore);
  out->end.Set(item.run, kOffsetAfter);
  out->startCaret = leftEdge;
  out->endCaret = rightEdge;
  out->object = 1;
  return 1;
}

int ViewItemApplet::GetContentCursor(const POINT& pt) { return ObjectEdgeCursor(*this, hspace, pt); }

int ViewItemApplet::HitTest(const POINT& pt, ItemHit* out) {
  return ObjectEdgeHit(*this, hspace, layoutResolver, pt, out);
}

void ViewItemApplet::ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged, int heightChanged) {
  CorvelDoc* doc = host ? host->GetDocument() : nullptr;
  if (!doc || !run) return;
  const RECT r = NormalizeRect(*newRect);
  CString width;
  CString height;
  width.Format(u"%d", r.right - r.left);
  height.Format(u"%d", r.bottom - r.top);
  EditDescriptor descriptor(widthChanged && heightChanged ? kOpcodeResize
                            : widthChanged                ? kOpcodeWidth
                                                          : kOpcodeHeight);
  if (widthChanged && heightChanged)
    descriptor.FormatScript(2, {EditScriptArg(width), EditScriptArg(height)});
  else
    descriptor.FormatScript(1, {EditScriptArg(widthChanged ? width : height)});
  // Only a change that alters an attribute makes a step: nothing is opened
  // that would have to be taken back.
  Run* img = FindFirstImg(run);
  // The comparison is with plain pixel text, so a missing attribute or one such as "50%" counts as
  // a change.
  auto wouldChange = [&](Run* target) {
    if (!target) return false;
    const char16_t* w = target->GetAttribute(ATTR_WIDTH, nullptr, false);
    const char16_t* h = target->GetAttribute(ATTR_HEIGHT, nullptr, false);
    return (widthChanged && (!w || width != w)) || (heightChanged && (!h || height != h));
  };
  if (!wouldChange(run) && !wouldChange(img)) return;
  RunRange span;
  span.SetRunSpan(run, run);
  RunRange saved;
  doc->GetSelection(&saved);
  // A selection of type 0 is replaced by the applet's own span.
  if (FAILED(doc->BeginEdit(saved.type ? saved : span, descriptor))) return;
  doc->BeginEditGroup();
  SetSizeAttributes(*this, run, &r, host, widthChanged, heightChanged);
  // Written inside the same edit, so one undo step covers both elements.
  if (img) SetSizeAttributes(*this, img, &r, host, widthChanged, heightChanged);
  doc->EndEditGroup();
  doc->SetKeptSelection(span);
  doc->MarkRangeChanged(span);
  doc->EndEdit();
}
