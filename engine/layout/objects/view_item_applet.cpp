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
  const int room = rect.right - rect.left;
  SyncWidget(ctx);
  end = RunPos{run, kOffsetAfter};
  if (widget) widget->end = end;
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
  if (ctx->renderFlags) {
    w = std::max<int>(w, picture.cx);
    h = std::max<int>(h, picture.cy);
  }
  contentWidth = std::clamp(w, 1, kMaxSize);
  contentHeight = std::clamp(h, 1, kMaxSize);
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

int ViewItemApplet::GetContentCursor(const POINT& pt) {
  RECT b;
  GetBoundsRect(&b);
  if (ViewItemWidget::ZoneTakes(widget, pt.x)) return kCursorArrow;
  const int s = hspace ? hspace : 5;
  int from = b.left + s;
  int to = b.right - s;
  if (from >= to) {
    from = b.left;
    to = b.right;
  }
  return pt.x >= from && pt.x <= to ? kCursorArrow : kCursorIBeam;
}

void ViewItemApplet::ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged, int heightChanged) {
  CorvelDoc* doc = host ? host->GetDocument() : nullptr;
  if (!doc || !run) return;
  RECT r = *newRect;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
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
  if (FAILED(doc->BeginEdit(saved.type ? saved : span, descriptor))) return;
  doc->BeginEditGroup();
  SetSizeAttributes(*this, run, &r, host, widthChanged, heightChanged);
  if (img) SetSizeAttributes(*this, img, &r, host, widthChanged, heightChanged);
  doc->EndEditGroup();
  doc->SetKeptSelection(span);
  doc->MarkRangeChanged(span);
  doc->EndEdit();
}
