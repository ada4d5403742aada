/*
 * Lays out and paints one image run and turns mouse and key input on it into crop, resample or
 * hotspot edits. Layout loads the picture, fixes its size and records the block list, and later
 * repaints and map lookups reach the view through that list. A press is routed by mode: an active
 * crop takes it first, then the image map, then the base class, and Track and EndTrack follow the
 * choice BeginTrack made. A crop is shared state, since one file-level pointer names the image
 * being cropped and key and double-click handlers act on that image whichever item receives the
 * event.
 */
#include "engine/layout/objects/view_item_graphic.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/image_map_hotspots.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/layout/objects/view_item_graphic_state.h"
#include "engine/layout/objects/view_item_icons.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/resize_rect.h"
#include "foundation/drawing/dc32.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

constexpr int kMaxImageSize = 32767;
constexpr int kMaxImageSpacing = 750;
constexpr int kPlaceholderSize = 32;
constexpr int kLinkedBorder = 2;
constexpr COLORREF kCropColor = 0x00FFA800;
constexpr int kCropMinimum = 10;
constexpr int kCropZone = 20;

// Non-owning pointer to the image in crop mode, null when there is none. The constructor, the
// destructor and CancelCropping clear it, and StartCropping sets it.
ViewItemGraphic* g_cropImage = nullptr;

// VSPACE, HSPACE and BORDER: the number, below 1 none, capped at 750.
int ImageSpacing(Run* run, int attr, int fallback) {
  const char16_t* text = run->GetAttribute(attr, nullptr, false);
  if (!text) return fallback;
  const int n = _wtoi(text);
  return n < 1 ? 0 : std::min(n, kMaxImageSpacing);
}

// The search starts at the parent and goes on past an A without HREF, so a named anchor between
// the image and an outer link does not hide that link.
bool InsideLink(Run* run) {
  for (Run* r = run->GetParent(); r; r = r->GetParent())
    if (r->kind == RUN_ELEMENT && r->tag == TAG_A && r->GetAttribute(ATTR_HREF, nullptr, false)) return true;
  return false;
}

// The zone is half open and 20 pixels wide: around a centre of 100 it takes 90 to 109.
bool InZone(int v, int centre) { return v >= centre - kCropZone / 2 && v < centre + kCropZone / 2; }

constexpr int kFirstHotspotTool = 5;
constexpr int kLastHotspotTool = 7;

bool IsHotspotTool(int mode) { return mode >= kFirstHotspotTool && mode <= kLastHotspotTool; }

// Keeps an image's hotspot state on its run for as long as the run lives.
class GraphicSelectionData : public SelectionRunData {
 public:
  SelectionState* GetStoredState() const override { return &state_; }
  SelectionState* GetActiveState() const override { return &state_; }
  ViewItemGraphicState* State() const { return &state_; }

 private:
  // Mutable because the const getters above hand out a writable pointer to it.
  mutable ViewItemGraphicState state_;
};

// Free has to run on each attribute list before clear drops the entries that hold them.
void FreeAreaEdits(std::vector<ImageMapAreaEdit>& edits) {
  for (ImageMapAreaEdit& edit : edits) edit.attributes.Free();
  edits.clear();
}

}  // namespace

void RegisterGraphicItemClass() { ViewItemRegistry::Instance().Register(kItemGraphic, &ViewItemGraphic::Make); }

ViewItemGraphic* ViewItemGraphic::CurrentCropImage() { return g_cropImage; }

ViewItemGraphic::ViewItemGraphic(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
    : ViewItemReplacedContentObject(kItemGraphic, parent, offset, box, index, 1) {
  // A crop does not outlive a layout of its image.
  g_cropImage = nullptr;
}

// Gives back the item's image reference and clears the crop pointer if it names this item, since
// the static handlers' shared pointer would otherwise dangle.
ViewItemGraphic::~ViewItemGraphic() {
  ReleaseImage(image);
  if (g_cropImage == this) g_cropImage = nullptr;
}

void ViewItemGraphic::Layout(BlockLayoutContext* ctx) {
  // The space on offer is the incoming width of rect. It must be read here because rect is
  // overwritten with the picture's own size further down, and the fit test still needs the old
  // value.
  const int room = rect.right - rect.left;
  ViewStyleResolver plain;
  // Without a resolver in the context a default one on the stack serves for this call, so the code
  // below can use the pointer without a null test.
  ViewStyleResolver* resolver = ctx->resolver ? ctx->resolver : &plain;
  SyncWidget(ctx);
  end = RunPos{run, kOffsetAfter};
  if (widget) widget->end = end;
  const char16_t* usemap = run->GetAttribute(ATTR_USEMAP, nullptr, false);
  // A non-empty USEMAP counts as a link too, so an image with a map gets the link colour and the
  // default linked border even outside an A element.
  linked = InsideLink(run) || (usemap && *usemap);
  borderColor = linked ? resolver->linkColor : 0;
  CString src;
  run->GetAttributeInto(ATTR_SRC, u"", src, false);
  CString decoded;
  if (!src.IsEmpty()) UnescapeURL(src, decoded, nullptr, 0);
  ReleaseImage(image);
  int naturalWidth = kPlaceholderSize;
  int naturalHeight = kPlaceholderSize;
  if (decoded.IsEmpty()) {
    placeholderColor = PALETTERGB(204, 204, 204);
    COLORREF background = 0;
    // The grey set above stays unless the resolver reports a background colour for the run.
    if (resolver->GetBackgroundColor(run, &background)) placeholderColor = background;
    CString name, width, height;
    run->GetAttributeInto(ATTR_NAME, u"", name, false);
    run->GetAttributeInto(ATTR_WIDTH, u"", width, false);
    run->GetAttributeInto(ATTR_HEIGHT, u"", height, false);
    placeholderLabel = name + u" (" + width + u" x " + height + u")";
    // Without a source, a side that has its attribute passes -1 instead of the 32 pixel
    // placeholder size, so the default only stands in for a side the element leaves open.
    if (!width.IsEmpty()) naturalWidth = -1;
    if (!height.IsEmpty()) naturalHeight = -1;
  } else {
    image = GetPageImage(decoded, resolver);
    // If no image comes back, the natural size stays 32 by 32 and DrawImage takes its placeholder
    // branch.
    if (image) {
      const SIZE s = image->GetSize();
      naturalWidth = s.cx;
      naturalHeight = s.cy;
    }
  }
  ResolveFloatSide(ctx);
  if (ResolveVAlign(ctx) == kReplacedVAlignNone) valign = kReplacedVAlignBaseline;
  const bool floats = floatSide == 1 || floatSide == 2;
  vspace = ImageSpacing(run, ATTR_VSPACE, 0);
  // A floated picture keeps 3 pixels clear on either side on a quirks page;
  // on a standards page, as in a browser, only what HSPACE asks.
  hspace = ImageSpacing(run, ATTR_HSPACE, floats && ViewItem::DefaultLegacyBoxModel ? 3 : 0);
  // The default of 2 applies only when BORDER is absent: a linked image with BORDER=0 gets no
  // border, and BORDER=5000 gives 750.
  const int border = ImageSpacing(run, ATTR_BORDER, linked ? kLinkedBorder : 0);
  ComputeBoxMetrics(ctx);
  // Sides without a CSS border of their own take BORDER.
  BorderLook look;
  const bool css = resolver->GetBorderStyles(run, &look);
  int* sides[4] = {&borders.top, &borders.right, &borders.bottom, &borders.left};
  // BORDER fills a side when there are no CSS borders at all, or when that side's style is none
  // and its width is zero. A side with style none but a non-zero width keeps that width.
  for (int i = 0; i < 4; ++i)
    if (!css || look.styles[i] == kBorderNone) *sides[i] = css && *sides[i] ? *sides[i] : border;
  padding = EdgeInts{};
  int w = -1;
  int h = -1;
  ResolveSize(run, 1, 1, 1, ctx, naturalWidth, naturalHeight, &w, &h);
  w = std::clamp(w, 1, kMaxImageSize);
  h = std::clamp(h, 1, kMaxImageSize);
  // A positive CSS size is applied after the clamp, so it replaces the attribute or natural size
  // and is not held to 32767.
  if (cssWidth > 0) w = cssWidth;
  if (cssHeight > 0) h = cssHeight;
  contentWidth = w;
  contentHeight = h;
  hasFrame = borders.left || borders.top || borders.right || borders.bottom;
  // Spacing counts on both sides: a width of 100 with an hspace of 3 gives 106. AddBoxMetrics must
  // come after this, as these two lines assign the right and bottom edges afresh.
  rect.right = rect.left + 2 * hspace + w;
  rect.bottom = rect.top + 2 * vspace + h;
  AddBoxMetrics();
  // The order decides: a float wins over block display, and only an inline picture is tested
  // against the room left on the line.
  if (floatSide == 1) {
    ctx->status = kLayoutFloatLeft;
  } else if (floatSide == 2) {
    ctx->status = kLayoutFloatRight;
  } else if (isBlockDisplay) {
    ctx->status = kLayoutWrapped;
  } else if (room < 2 * hspace + w) {
    // In a list with mode below 2 that has a layout cell, a picture too wide for the room still
    // reports that it fits. Elsewhere it reports that it does not.
    const bool measuring = ctx->list && ctx->list->mode < 2;
    ctx->status = measuring && ctx->list->layoutCell ? kLayoutFits : kLayoutNoFit;
  } else {
    ctx->status = kLayoutFits;
  }
  if (ctx->status != kLayoutFloatLeft && ctx->status != kLayoutFloatRight) DropOverlappingWidget();
  blockList = ctx->list;
  // Called for its side effect: when the image is selected and the view has a display for its map,
  // the image's state is attached to it. The block list must be set first, because the view is
  // found through it.
  GetImageMapDisplay(false);
}

// Selection data of another kind already on the run is left in place and the result is null, so
// callers must handle null as well as a failed allocation.
ViewItemGraphicState* ViewItemGraphic::GetGraphicState() {
  if (!run) return nullptr;
  if (auto* data = dynamic_cast<GraphicSelectionData*>(run->GetSelectionData())) return data->State();
  if (run->GetSelectionData()) return nullptr;
  auto* data = new (std::nothrow) GraphicSelectionData;
  if (!data) return nullptr;
  run->SetSelectionData(data);
  return data->State();
}

// Both ends of the selection must lie in this run at different offsets. A bare caret before or
// after the image has equal offsets and does not count.
bool ViewItemGraphic::IsSelectedImage() const {
  const LayoutViewHost* view = ShowingView();
  const RunRange* selection = view ? view->GetSelectionRange() : nullptr;
  return selection && selection->start.run == run && selection->end.run == run &&
         selection->start.offset != selection->end.offset;
}

ImageMapHotspots* ViewItemGraphic::GetImageMapDisplay(bool allowCreate) {
  // During a hotspot drag the display that took the press is returned directly, so the whole
  // gesture works on one display and skips the lookup and the state binding.
  if (trackedMap) return trackedMap;
  LayoutViewHost* view = ShowingView();
  if (!view || !run || IsTranslated()) return nullptr;
  ImageMapHotspots* display = view->GetImageMapHotspots(run, allowCreate);
  if (display && IsSelectedImage())
    if (ViewItemGraphicState* state = GetGraphicState()) display->AttachState(state, true);
  return display;
}

POINT ViewItemGraphic::PictureOrigin() {
  RECT content;
  GetContentRect(&content);
  return POINT{content.left, content.top};
}

// Takes a rectangle in picture pixels and shifts it by the picture's origin. An empty rectangle is
// ignored, and updateNow has an effect only when there is a host.
void ViewItemGraphic::InvalidatePictureRect(const RECT& r, ItemEditHost* host, bool updateNow) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const POINT origin = PictureOrigin();
  const RECT inView{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  if (host)
    host->InvalidateRect(inView, updateNow);
  else if (LayoutViewHost* view = ShowingView())
    view->InvalidateLogicalRect(inView);
}

// A newly drawn area is inserted through a selection command, while a change to existing areas
// rewrites their COORDS inside one document edit. Without a document nothing is recorded and the
// result is 0.
int ViewItemGraphic::RecordHotspotEdits(ImageMapHotspots* display, int dragKind) {
  LayoutViewHost* view = ShowingView();
  CorvelDoc* doc = view ? view->GetHostDocument() : nullptr;
  if (!doc) return 0;
  RunRange imageRange;
  imageRange.SetRunSpan(run, run);
  std::vector<ImageMapAreaEdit> edits;
  int recorded = 0;
  if (dragKind == kHotspotDragNew) {
    if (!display->CollectAreaEdits(&edits, 0)) return 0;
    RunRange mapRange;
    display->GetInsertRange(&mapRange);
    display->DeselectAll();
    SelectionCommand command(*doc);
    recorded = command.AddImageMapArea(imageRange, mapRange, edits.front().attributes);
  } else if (display->CollectAreaEdits(&edits, ATTR_COORDS) && edits.front().area) {
    const EditDescriptor descriptor(*display->GetPendingEdit());
    Run* map = edits.front().area->GetParent();
    // The areas are changed only once BeginEdit has succeeded. From there the range edit must be
    // committed and then EndEdit called, so no return belongs between them.
    if (map && SUCCEEDED(doc->BeginEdit(imageRange, descriptor))) {
      RunRange span;
      span.SetRunSpan(map, map);
      // The range edit spans the MAP element because its areas are what changes, while the outer
      // edit and the commit name the image.
      doc->BeginRangeEdit(span);
      for (const ImageMapAreaEdit& edit : edits)
        if (edit.area)
          edit.area->SetAttribute(ATTR_COORDS, AttrList::GetStringValue(&edit.attributes, ATTR_COORDS, u""), nullptr);
      // The picture stays the selection, so the next arrow or tool still
      // works on its map rather than on the invisible MAP element.
      doc->CommitRangeEdit(imageRange, 1, 0);
      doc->EndEdit();
      recorded = 1;
    }
  }
  FreeAreaEdits(edits);
  return recorded;
}

CString ViewItemGraphic::FitLabel(CDC32* dc, const CString& label, int width) {
  const int full = dc->GetTextExtent(label, label.GetLength()).cx;
  // One pixel of overflow is tolerated: a label 51 wide is shown whole in 50, one 52 wide is
  // shortened.
  if (width >= full - 1) return label;
  // Drops one character at a time and returns the first cut that fits, which is the longest. A
  // one-character label that does not fit skips the loop and gives an empty string.
  for (int keep = label.GetLength() - 1; keep >= 1; --keep) {
    CString cut = label.Left(keep) + u"...";
    if (dc->GetTextExtent(cut, cut.GetLength()).cx <= width + 1) return cut;
  }
  return CString();
}

void ViewItemGraphic::DrawImage(CDC32* dc, const RECT& content) {
  if (image && (image->GetFlags() & kUrlObjectLoadFailed)) {
    DrawImageCentered(dc, image, content, PALETTERGB(192, 192, 192));
  } else if (image) {
    DrawURLObject(dc, image, content);
  } else {
    dc->FillSolidRectLogical(content, placeholderColor);
    // The mask removes the high byte that PALETTERGB sets, so only the colour itself is compared.
    // Text is white on pure black and black on every other background.
    const COLORREF text = (placeholderColor & 0xFFFFFF) == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const COLORREF oldColor = dc->SetTextColor(text);
    const UINT oldAlign = dc->SetTextAlign(0);
    const CString shown = FitLabel(dc, placeholderLabel, content.right - content.left);
    if (!shown.IsEmpty()) {
      RECT device = content;
      dc->LogicalToDeviceRect(device);
      dc->DrawText(shown, shown.GetLength(), &device, 0x8025);
    }
    dc->SetTextAlign(oldAlign);
    dc->SetTextColor(oldColor);
  }
  if (cropping) {
    const RECT c = RectOffset(cropRect, content.left, content.top);
    CBrush white(RGB(255, 255, 255));
    dc->FrameRectLogical(c, &white);
    CPen dotted(PS_DOT, 1, kCropColor);
    CPen* old = dc->SelectObject(&dotted);
    dc->MoveTo(c.left, c.top);
    // The right and bottom edges of the rectangle are exclusive, so the lines run one pixel inside
    // them.
    dc->LineTo(c.right - 1, c.top);
    dc->LineTo(c.right - 1, c.bottom - 1);
    dc->LineTo(c.left, c.bottom - 1);
    dc->LineTo(c.left, c.top);
    dc->SelectObject(old);
    // Half of the 6 pixel square is taken off to centre it: a crop from 5 to 95 has its middle at
    // 50 and the square starts at 47.
    const int midX = c.left + (c.right - c.left) / 2 - 3;
    const int midY = c.top + (c.bottom - c.top) / 2 - 3;
    const POINT squares[8] = {
        {c.left, c.top}, {c.right - 6, c.top}, {c.left, c.bottom - 6}, {c.right - 6, c.bottom - 6},
        {c.left, midY},  {c.right - 6, midY},  {midX, c.top},          {midX, c.bottom - 6}};
    for (const POINT& p : squares) dc->FillSolidRectLogical(RECT{p.x, p.y, p.x + 6, p.y + 6}, kCropColor);
    // While cropping, neither the border nor the hotspots are drawn over the picture.
    return;
  }
  if (hasFrame) {
    const RECT f = GetFramedRect(content);
    // The top and bottom strips span the full frame width and the side strips only the content
    // height, so no corner is painted twice.
    dc->FillSolidRectLogical(RECT{f.left, f.top, f.right, content.top}, borderColor);
    dc->FillSolidRectLogical(RECT{f.left, content.bottom, f.right, f.bottom}, borderColor);
    dc->FillSolidRectLogical(RECT{f.left, content.top, content.left, content.bottom}, borderColor);
    dc->FillSolidRectLogical(RECT{content.right, content.top, f.right, content.bottom}, borderColor);
  }
  DrawHotspots(dc, content);
}

void ViewItemGraphic::DrawHotspots(CDC32* dc, const RECT& content) {
  ImageMapHotspots* display = GetImageMapDisplay(false);
  if (!display) return;
  // The saved state brings back the clip region after the areas have been clipped to the picture.
  const int saved = ::SaveDC(dc->m_hDC);
  dc->IntersectClipRectLogical(content);
  const POINT origin{content.left, content.top};
  display->DrawAreas(dc, origin);
  // GetGraphicState creates the state when the run has none, so painting an image with a map can
  // add selection data to its run.
  if (display->IsActiveState(GetGraphicState())) display->DrawSelection(dc, origin);
  ::RestoreDC(dc->m_hDC, saved);
}

void ViewItemGraphic::DrawContent(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) {
  // Must be set before anything that calls ShowingView, which finds the view through this list.
  blockList = list;
  DropOverlappingWidget();
  ViewTextStyle style;
  if (resolver && resolver->GetTextStyleAt(RunPos{run, kOffsetInsideStart}, &style)) {
    SelectStyle(dc, style);
    if (style.opaqueBackground > 0) FillRect(dc, style.backColor);
  }
  RECT content;
  GetContentRect(&content);
  DrawImage(dc, content);
}

// Ends resize mode either way. A picture with transparency is not drawn directly but has its
// framed area invalidated, so that what shows through it is repainted as well.
void ViewItemGraphic::DrawPlaceholder(CDC32* dc, const RECT* r) {
  if (image && (image->GetFlags() & kUrlObjectHasTransparency)) {
    resizeMode = 0;
    if (LayoutViewHost* view = ShowingView()) view->InvalidateLogicalRect(GetFramedRect(*r));
    return;
  }
  resizeMode = 0;
  DrawImage(dc, *r);
}

void ViewItemGraphic::DrawHandles(CDC32* dc, const RECT* r) {
  // DrawImage paints the crop's own handles, so the ordinary ones are left out.
  if (cropping) return;
  RECT device = *r;
  dc->LogicalToDeviceRect(device);
  ResizeRect().Draw(dc->m_hDC, device, kCropColor, resizeMode != 0);
}

// Only the horizontal position matters. Left of the bounds gives a caret before the image, right
// of them a caret after it, and inside, or in the widget's zone, the range around the whole image
// with object set to 1.
int ViewItemGraphic::HitTest(const POINT& pt, ItemHit* out) {
  RECT b;
  GetBoundsRect(&b);
  const RECT leftEdge{b.left, b.top, b.left, b.bottom};
  const RECT rightEdge{b.right, b.top, b.right, b.bottom};
  out->objectKind = 2;
  out->object = 0;
  const bool inWidgetZone = ViewItemWidget::ZoneTakes(widget, pt.x);
  if (!inWidgetZone && pt.x < b.left) {
    out->start = out->end = RunPos{run, kOffsetBefore};
    out->startCaret = out->endCaret = leftEdge;
  } else if (!inWidgetZone && pt.x >= b.right) {
    out->start = out->end = RunPos{run, kOffsetAfter};
    out->startCaret = out->endCaret = rightEdge;
  } else {
    out->start = RunPos{run, kOffsetBefore};
    out->end = RunPos{run, kOffsetAfter};
    out->object = 1;
    out->startCaret = leftEdge;
    out->endCaret = rightEdge;
  }
  // Only a caret is snapped. The end is then copied from the start so that the caret stays
  // collapsed.
  if (!out->object) {
    ViewStyleResolver* resolver = blockList ? blockList->resolver : nullptr;
    SnapPastCustomObject(&out->start, resolver ? resolver->displayFlags : 0, resolver);
    out->end = out->start;
  }
  return 1;
}

int ViewItemGraphic::GetCursor(const POINT& pt) {
  if (resizeMode || cropping) return ViewItemEditable::GetCursor(pt);
  const int cursor = HotspotCursor(pt);
  return cursor ? cursor : kCursorArrow;
}

int ViewItemGraphic::HotspotCursor(const POINT& pt) {
  // With a drawing tool active the cross shows even when the image has no map yet, since a press
  // may create one.
  if (const LayoutViewHost* view = ShowingView(); view && IsHotspotTool(view->GetHotspotTool())) return kCursorCross;
  ImageMapHotspots* display = GetImageMapDisplay(false);
  if (!display) return 0;
  const POINT origin = PictureOrigin();
  return display->GetCursor(POINT{pt.x - origin.x, pt.y - origin.y});
}

int ViewItemGraphic::GetContentCursor(const POINT& pt) {
  RECT content;
  GetContentRect(&content);
  if (cropping) {
    const RECT c = RectOffset(cropRect, content.left, content.top);
    // These follow HandleRect's numbering from 0 to 7, which is not the 1 to 9 code that
    // CropHandleAt returns.
    static const int kCursors[8] = {kCursorSizeNWSE, kCursorSizeNS,   kCursorSizeNESW, kCursorSizeNESW,
                                    kCursorSizeNS,   kCursorSizeNWSE, kCursorSizeWE,   kCursorSizeWE};
    for (int h = 0; h < 8; ++h) {
      const RECT r = HandleRect(h, c);
      if (pt.x >= r.left - 2 && pt.x < r.right + 2 && pt.y >= r.top - 2 && pt.y < r.bottom + 2) return kCursors[h];
    }
    // The move cursor needs 10 pixels of distance from every edge, so a crop 20 pixels wide or
    // less never shows it.
    if (pt.x >= c.left + 10 && pt.x < c.right - 10 && pt.y >= c.top + 10 && pt.y < c.bottom - 10) return kCursorSizeAll;
    return kCursorArrow;
  }
  if (const int cursor = HotspotCursor(pt)) return cursor;
  RECT b;
  GetBoundsRect(&b);
  return pt.x >= b.left && pt.x < b.right ? kCursorArrow : kCursorIBeam;
}

void ViewItemGraphic::InvalidateItem() {
  RECT r;
  GetRect(&r);
  if (LayoutViewHost* view = ShowingView()) view->InvalidateLogicalRect(r);
}

LayoutViewHost* ViewItemGraphic::ShowingView() const {
  return blockList && blockList->ViewStands() ? blockList->view : nullptr;
}

void ViewItemGraphic::SetResizeMode(int on) {
  resizeMode = on;
  InvalidateItem();
}

// If another image is being cropped, this call only commits that crop and returns. A further call
// is needed to start one here.
void ViewItemGraphic::StartCropping() {
  if (g_cropImage && g_cropImage != this) {
    g_cropImage->CommitCropping();
    return;
  }
  g_cropImage = this;
  cropRectSaved = cropRect;
  const int w = contentWidth;
  const int h = contentHeight;
  // The crop starts a twentieth in from each side: a 200 by 100 picture gives 10, 5, 190, 95.
  // Below 20 pixels the division yields 0 and the crop covers that whole dimension.
  cropRect = RECT{w / 20, h / 20, w - w / 20, h - h / 20};
  cropping = 1;
  cropHandle = 0;
  showsSelection = 0;
  InvalidateItem();
}

// Also the way out for CommitCropping. It leaves cropRect as it is and turns back on the selection
// display that StartCropping turned off.
void ViewItemGraphic::CancelCropping() {
  if (g_cropImage == this) g_cropImage = nullptr;
  cropping = 0;
  showsSelection = 1;
  InvalidateItem();
}

void ViewItemGraphic::CommitCropping() {
  if (!cropping) return;
  // The rectangle reaches the image file inside the picture and at least a
  // pixel wide and high, whatever the keys did to it.
  RECT r = cropRect;
  // Left and top are clamped first because the limits of right and bottom depend on them. In a
  // picture 100 wide, a crop from 120 to 150 becomes 99 to 100.
  r.left = std::clamp<int>(r.left, 0, std::max(contentWidth - 1, 0));
  r.top = std::clamp<int>(r.top, 0, std::max(contentHeight - 1, 0));
  r.right = std::clamp<int>(r.right, r.left + 1, std::max<int>(contentWidth, r.left + 1));
  r.bottom = std::clamp<int>(r.bottom, r.top + 1, std::max<int>(contentHeight, r.top + 1));
  cropRectSaved = cropRect;
  CancelCropping();
  // The image the crop was started on, not whatever the selection holds now.
  if (ImageEditingService* editing = GetImageEditingService()) {
    // The picture is reloaded only after the service reports a successful crop.
    if (editing->Crop(run, r) && image) image->Reload(1);
  }
}

// While any crop is active every key returns 1, including those that do nothing here. Without a
// crop the result is 0.
int ViewItemGraphic::OnEditKey(int key) {
  ViewItemGraphic* crop = g_cropImage;
  if (!crop) return 0;
  if (key == 13) crop->CommitCropping();
  if (key == kKeyEscape) crop->CancelCropping();
  return 1;
}

int ViewItemGraphic::OnDoubleClick(ItemEditHost* host) {
  if (ViewItemGraphic* crop = g_cropImage) crop->CommitCropping();
  if (host) host->ShowImageProperties(GetSourceRun());
  return 1;
}

// Codes run clockwise from 1 at the top left to 8 on the left side, with 9 for the inside and 0
// for a miss. Corners are tested before sides because the side tests would also match there. In a
// small crop, where zones overlap, the first match wins.
int ViewItemGraphic::CropHandleAt(POINT p) {
  RECT content;
  GetContentRect(&content);
  const RECT c = RectOffset(cropRect, content.left, content.top);
  if (InZone(p.x, c.left) && InZone(p.y, c.top)) return 1;
  if (InZone(p.x, c.right) && InZone(p.y, c.top)) return 3;
  if (InZone(p.x, c.left) && InZone(p.y, c.bottom)) return 7;
  if (InZone(p.x, c.right) && InZone(p.y, c.bottom)) return 5;
  const bool betweenX = p.x >= c.left && p.x < c.right;
  const bool betweenY = p.y >= c.top && p.y < c.bottom;
  if (betweenX && InZone(p.y, c.top)) return 2;
  if (betweenX && InZone(p.y, c.bottom)) return 6;
  if (betweenY && InZone(p.x, c.left)) return 8;
  if (betweenY && InZone(p.x, c.right)) return 4;
  if (betweenX && betweenY) return 9;
  return 0;
}

int ViewItemGraphic::BeginTrack(CDC32* dc, POINT* pt, ItemEditHost* host) {
  if (IsTranslated()) return 0;
  // A crop takes the press even when it misses the rectangle: the handle is then 0 and Track does
  // nothing.
  if (cropping) {
    cropRectAtPress = cropRect;
    cropHandle = CropHandleAt(*pt);
    pressPoint = *pt;
    return 1;
  }
  const LayoutViewHost* view = ShowingView();
  const bool drawing = view && IsHotspotTool(view->GetHotspotTool());
  // Only a drawing tool may create a display. Otherwise an image whose map has none goes on to the
  // base class.
  if (ImageMapHotspots* display = GetImageMapDisplay(drawing)) {
    const POINT origin = PictureOrigin();
    if (display->BeginDrag(POINT{pt->x - origin.x, pt->y - origin.y}, host && host->IsKeyDown(kKeyShift))) {
      // Set only once the display has accepted the drag. Track and EndTrack send the rest of the
      // gesture there while it is set.
      trackedMap = display;
      InvalidatePictureRect(display->GetInvalidRect(), host, false);
      return 1;
    }
  }
  return ViewItemEditable::BeginTrack(dc, pt, host);
}

void ViewItemGraphic::Track(CDC32* dc, POINT* pt, ItemEditHost* host) {
  if (trackedMap && !cropping) {
    const POINT origin = PictureOrigin();
    const bool shift = host && host->IsKeyDown(kKeyShift);
    const bool control = host && host->IsKeyDown(kKeyControl);
    if (trackedMap->Drag(POINT{pt->x - origin.x, pt->y - origin.y}, shift, control))
      InvalidatePictureRect(trackedMap->GetInvalidRect(), host, false);
    return;
  }
  if (!cropping) {
    ViewItemEditable::Track(dc, pt, host);
    return;
  }
  if (!cropHandle) return;
  // The differences are press minus current, so moving right or down gives negative values and the
  // lambdas subtract them. Dragging a right edge 15 pixels to the right gives dx = -15 and adds
  // 15.
  const int dy = pressPoint.y - pt->y;
  const int dx = pressPoint.x - pt->x;
  const bool shift = host && host->IsKeyDown(kKeyShift);
  RECT r = cropRectAtPress;
  // Each step starts from the rectangle at the press, not from the last result, so limits hit
  // during the drag do not add up.
  const RECT& a = cropRectAtPress;
  bool movedL = false, movedT = false, movedR = false, movedB = false;
  auto moveL = [&](int by) {
    r.left = a.left - by;
    movedL = true;
  };
  auto moveT = [&](int by) {
    r.top = a.top - by;
    movedT = true;
  };
  auto moveR = [&](int by) {
    r.right = a.right - by;
    movedR = true;
  };
  auto moveB = [&](int by) {
    r.bottom = a.bottom - by;
    movedB = true;
  };
  switch (cropHandle) {
    case 1:
      // With shift the vertical movement drives both sides of a corner by the same number of
      // pixels. The sign flips for corners 3 and 7: pulling the top right corner up by 10 also
      // moves the right edge out by 10.
      moveT(dy);
      moveL(shift ? dy : dx);
      break;
    case 3:
      moveT(dy);
      moveR(shift ? -dy : dx);
      break;
    case 7:
      moveB(dy);
      moveL(shift ? -dy : dx);
      break;
    case 5:
      moveB(dy);
      moveR(shift ? dy : dx);
      break;
    case 2: moveT(dy); break;
    case 6: moveB(dy); break;
    case 8: moveL(dx); break;
    case 4: moveR(dx); break;
    case 9: {
      const int w = a.right - a.left;
      const int h = a.bottom - a.top;
      // Moving keeps the size and stops at the picture's edges. In a picture 200 wide, a crop from
      // 10 to 110 dragged 150 to the right would start at 160 and is set back to 100.
      int left = std::max(0, a.left - dx);
      int top = std::max(0, a.top - dy);
      if (left + w > contentWidth) left = contentWidth - w;
      if (top + h > contentHeight) top = contentHeight - h;
      r = RECT{left, top, left + w, top + h};
      break;
    }
    default: break;
  }
  if (cropHandle != 9) {
    // The side being dragged stops 10 pixels short of the opposite one, which stays put. The
    // picture's bounds are applied afterwards and so take precedence over this minimum.
    if (movedL) r.left = std::min<int>(r.left, r.right - kCropMinimum);
    if (movedT) r.top = std::min<int>(r.top, r.bottom - kCropMinimum);
    if (movedR) r.right = std::max<int>(r.right, r.left + kCropMinimum);
    if (movedB) r.bottom = std::max<int>(r.bottom, r.top + kCropMinimum);
    r.left = std::max<int>(r.left, 0);
    r.top = std::max<int>(r.top, 0);
    r.right = std::min<int>(r.right, contentWidth);
    r.bottom = std::min<int>(r.bottom, contentHeight);
  }
  cropRect = r;
  InvalidateItem();
}

void ViewItemGraphic::EndTrack(CDC32* dc, POINT* pt, ItemEditHost* host, int threshold) {
  // Releasing the button does not end a crop. It lasts until it is committed or cancelled.
  if (cropping) return;
  if (ImageMapHotspots* display = trackedMap) {
    // Cleared before the edit is recorded, so that any lookup from here on asks the view for the
    // display again.
    trackedMap = nullptr;
    const POINT origin = PictureOrigin();
    const bool changed = display->EndDrag(POINT{pt->x - origin.x, pt->y - origin.y});
    InvalidatePictureRect(display->GetInvalidRect(), host, false);
    if (changed) RecordHotspotEdits(display, display->LastDragKind());
    return;
  }
  EndTrackImpl(dc, pt, host, threshold);
}

void ViewItemGraphic::EndTrackImpl(CDC32* dc, POINT*, ItemEditHost* host, int) {
  if (feedbackShown) {
    DrawTrackFrame(dc, RECT{trackLeft, trackTop, trackRight, trackBottom});
    feedbackShown = 0;
  }
  // Resampling needs resize mode, an actual move and a host with a document. The track frame has
  // been dealt with above, so this return leaves no feedback flag set.
  if (!resizeMode || cropping || !moved || !host || !host->GetDocument()) return;
  CString width;
  CString height;
  width.Format(u"%d", trackRight - trackLeft);
  height.Format(u"%d", trackBottom - trackTop);
  if (ImageEditingService* editing = GetImageEditingService()) editing->Resample(run, width, height);
}

// Outside a crop the key goes to the map, and the result is 1 only if the move was also recorded
// in the document.
int ViewItemGraphic::OnArrowKey(int key, int step, int shift, int control) {
  if (!cropping) {
    ImageMapHotspots* display = GetImageMapDisplay(false);
    if (!display || !display->OnArrowKey(key, step, shift != 0, control != 0)) return 0;
    InvalidatePictureRect(display->GetInvalidRect(), nullptr, true);
    return RecordHotspotEdits(display, kHotspotDragMove);
  }
  if (control) step *= 10;
  int dx = key == kKeyLeft ? -step : key == kKeyRight ? step : 0;
  int dy = key == kKeyUp ? -step : key == kKeyDown ? step : 0;
  // Neither branch limits the rectangle to the picture. CommitCropping does that before the crop
  // is carried out.
  if (shift) {
    cropRect.right += dx;
    cropRect.bottom += dy;
  } else {
    cropRect = RectOffset(cropRect, dx, dy);
  }
  InvalidateItem();
  return 1;
}
