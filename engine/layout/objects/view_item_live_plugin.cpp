/*
 * Lays out and paints plug-in objects in the page and looks after the running instance behind each
 * of them. Layout works out size, spacing and frame, and in list mode 3 calls EnsurePlugin, which
 * reclaims, creates or starts the instance once play has been requested. Stop unloads the
 * instance, while DetachLive and the destructor hand it to the LivePluginHost under its run, from
 * where a later item can reclaim it. Painting positions the plug-in's window if it runs, and
 * otherwise shows a movie preview or a grey placeholder.
 */
#include "engine/layout/objects/view_item_live_plugin.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/forms/child_window_item_map.h"
#include "engine/layout/forms/form_item_kind.h"
#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/objects/plugin_markup.h"
#include "engine/layout/objects/replaced_size_edit.h"
#include "engine/layout/objects/view_item_applet.h"
#include "engine/layout/objects/view_item_icons.h"
#include "engine/layout/objects/view_item_object.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/desktop/html_color.h"
#include "foundation/drawing/dc32.h"

namespace {

constexpr COLORREF kPlaceholderGrey = RGB(192, 192, 192);
constexpr int kMaxPluginSpacing = 750;
constexpr int kFloatHspace = 3;
constexpr int kPluginLinkedBorder = 2;

// An attribute number of the spacing rule: below 1 gives 0, 750 or more 750;
// fallback when absent.
int SpacingAttr(Run* run, int attrId, int fallback) {
  const char16_t* value = run->GetAttribute(attrId, nullptr, false);
  if (!value) return fallback;
  return std::clamp(FormAttrInt(run, attrId, 0), 0, kMaxPluginSpacing);
}

// An A without HREF does not end the search, so a link further out still counts.
bool IsLinked(Run* run) {
  for (Run* a = run->GetParent(); a; a = a->GetParent())
    if (a->IsTagged() && a->tag == TAG_A && a->GetAttribute(ATTR_HREF, nullptr, false)) return true;
  return false;
}

// Paints four strips around the outside of b. The side strips and the bottom one cover the
// corners, which is why the top strip can stop at b.right. The mask removes the high byte that
// borderColor carries.
void FillRing(CDC32* dc, const RECT& b, int fx, int fy, COLORREF colour) {
  const COLORREF plain = colour & 0xFFFFFF;
  dc->FillSolidRectLogical({b.left - fx, b.top - fy, b.right, b.top}, plain);
  dc->FillSolidRectLogical({b.left - fx, b.top - fy, b.left, b.bottom + fy}, plain);
  dc->FillSolidRectLogical({b.right, b.top - fy, b.right + fx, b.bottom + fy}, plain);
  dc->FillSolidRectLogical({b.left - fx, b.bottom, b.right + fx, b.bottom + fy}, plain);
}

// The registry's maker function has no parameter for the kind, so each kind gets its own
// instantiation with the number built in.
template <int Kind>
std::unique_ptr<ViewItem> MakePlugin(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
  return std::make_unique<ViewItemLivePlugin>(Kind, parent, offset, box, index);
}

}  // namespace

void RegisterPluginItemClasses() {
  ViewItemRegistry& registry = ViewItemRegistry::Instance();
  registry.Register(kItemLivePlugin, &MakePlugin<kItemLivePlugin>);
  registry.Register(kItemLivePluginAlt, &MakePlugin<kItemLivePluginAlt>);
  registry.Register(kItemLivePluginEmbed, &MakePlugin<kItemLivePluginEmbed>);
  registry.Register(kItemObject, &ViewItemObject::Make);
}

// LeaveWindow comes first because it looks up the window through instance. The instance is
// detached, not unloaded, so it can go on in the next item made for the same run.
ViewItemLivePlugin::~ViewItemLivePlugin() {
  if (instance) {
    LeaveWindow();
    if (LivePluginHost* host = LivePluginHost::Installed()) host->DetachInstance(instance, run);
    instance = nullptr;
  }
  Leave();
}

void ViewItemLivePlugin::Join(PluginHostView* host) {
  view = host;
  if (view && !joined_) {
    view->GetPluginItems().push_back(this);
    joined_ = true;
  }
}

void ViewItemLivePlugin::Leave() {
  // A list the history keeps may outlive its view: the view's list went
  // with it.
  if (!joined_ || !LiveView()) return;
  auto& items = view->GetPluginItems();
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
  joined_ = false;
}

// Lets the item be found from its plug-in's window. It does nothing until the instance has a
// window, so it is called again on painting and after a start or reclaim.
void ViewItemLivePlugin::EnterWindow() {
  if (instance && instance->GetWindow()) ChildWindowItemMap::Instance().Enter(instance->GetWindow(), this);
}

void ViewItemLivePlugin::LeaveWindow() {
  if (instance && instance->GetWindow()) ChildWindowItemMap::Instance().Remove(instance->GetWindow());
}

// The bottom is worked out again from contentHeight and the margins instead of being taken from
// rect. Only an in-flow item is then shifted by its vertical alignment.
RECT* ViewItemLivePlugin::GetRect(RECT* out) {
  GetAbsoluteRect(out);
  RECT outer;
  GetMargins(&outer);
  out->bottom = out->top + contentHeight + outer.top + outer.bottom;
  if (placement == kPlacementInFlow) AlignVertically(out);
  return out;
}

// Adds spacing and frame to the base margins: hspace 3 and a frame of 2 put 5 more on the left and
// on the right. hasFrame, frameX and frameY must therefore be up to date before Layout calls it.
RECT* ViewItemLivePlugin::GetMargins(RECT* out) {
  ViewItem::GetMargins(out);
  const int fx = hasFrame ? frameX : 0;
  const int fy = hasFrame ? frameY : 0;
  out->left += hspace + fx;
  out->right += hspace + fx;
  out->top += vspace + fy;
  out->bottom += vspace + fy;
  return out;
}

// An EMBED is classified by its SRC, the plain plug-in kind by its CLASSID. Classes 3 and 4 have
// pictures of their own, and other results fall back to the general picture of the kind.
int ViewItemLivePlugin::GetKindIcon() {
  if (type == kItemLivePluginAlt) return kPictureEmbedding;
  const int mediaClass = type == kItemLivePluginEmbed
                             ? ClassifyMediaFile(run ? run->GetAttribute(ATTR_SRC, nullptr, false) : nullptr)
                             : ClassifyClassId(run ? run->GetAttribute(ATTR_CLASSID, nullptr, false) : nullptr);
  if (mediaClass == 3) return kPictureMediaClass3;
  if (mediaClass == 4) return kPictureMediaClass4;
  return type == kItemLivePluginEmbed ? kPictureEmbed : kPictureObject;
}

int ViewItemLivePlugin::IsPluginRunning() { return instance && instance->IsRunning() ? 1 : 0; }

int ViewItemLivePlugin::HasScriptBridge() { return instance && instance->HasScriptBridge() ? 1 : 0; }

short ViewItemLivePlugin::GetPluginVariable(const char16_t* name, char16_t* buffer, int size) {
  return instance ? instance->GetVariable(name, buffer, size) : 0;
}

short ViewItemLivePlugin::SetPluginVariable(const char16_t* name, const char16_t* value) {
  return instance ? instance->SetVariable(name, value) : 0;
}

int ViewItemLivePlugin::IsVyrelMovie() {
  // Find must return 0, so the type has to begin with the prefix and not merely contain it.
  return instance && instance->GetMimeType().Find(kVyrelMimePrefix) == 0 ? 1 : 0;
}

void ViewItemLivePlugin::ShowPluginWindow(int show) {
  if (instance && instance->GetWindow()) ::ShowWindow(instance->GetWindow(), show ? SW_SHOW : SW_HIDE);
}

// Needs a running instance, so EnsurePlugin calls it after Start. Painting calls it again, which
// keeps the window on the item when a layout has moved it.
void ViewItemLivePlugin::PlacePlugin() {
  if (!IsPluginRunning()) return;
  RECT content;
  GetContentRect(&content);
  instance->SetWindow(ViewWindow(), content);
}

void ViewItemLivePlugin::UpdateResizable(int idle) {
  if (type == kItemLivePluginAlt && !IsTranslated()) {
    resizable = 0;
    return;
  }
  const int value = idle == 1 || IsVyrelMovie() ? 1 : 0;
  // Repaints only on a change, since this is called from each start and stop.
  if (value == resizable) return;
  resizable = value;
  if (LayoutViewHost* shown = LiveLayoutHost()) {
    RECT r;
    shown->InvalidateLogicalRect(*GetAbsoluteRect(&r));
  }
}

void ViewItemLivePlugin::EnsurePlugin() {
  LivePluginHost* host = LivePluginHost::Installed();
  // An instance detached from an earlier item of this run is taken back before a new one is
  // considered. Reclaiming counts as a play request, so the code below carries on with it.
  if (!instance && host) {
    instance = host->ReclaimInstance(run);
    if (instance) {
      playRequested = 1;
      UpdateResizable(0);
    }
  }
  PluginHostView* shown = LiveView();
  if (!playRequested || !shown) return;
  if (!instance) {
    // No host, or no plug-in for the run: the item stays idle.
    if (!host) return;
    CorvelDoc* doc = shown->GetPluginDocument();
    instance =
        host->CreateInstance(run, shown->GetDocumentBaseUrl(), location, doc ? shown->GetDocumentLocationFlag() : 0);
    if (!instance) return;
  }
  if (!instance->IsRunning()) {
    // After a failed start the instance is unloaded and forgotten, but playRequested stays set, so
    // the next call tries again.
    if (!instance->Start(ViewWindow())) {
      host->Unload(instance);
      instance = nullptr;
      return;
    }
    PlacePlugin();
    UpdateResizable(0);
  }
  EnterWindow();
}

// Returns 1 even if nothing could be started; IsPluginRunning tells whether the plug-in really
// runs.
int ViewItemLivePlugin::Play(int where) {
  playRequested = 1;
  location = where;
  EnsurePlugin();
  return 1;
}

int ViewItemLivePlugin::Stop() {
  int result = 0;
  if (instance) {
    instance->Stop();
    LeaveWindow();
    if (LivePluginHost* host = LivePluginHost::Installed()) result = host->Unload(instance);
  }
  instance = nullptr;
  // Without this the next EnsurePlugin would create the plug-in again.
  playRequested = 0;
  UpdateResizable(1);
  return result;
}

// Unlike Stop, this neither stops the plug-in nor clears playRequested. The return value tells
// whether there was an instance to detach.
int ViewItemLivePlugin::DetachLive() {
  if (!instance) return 0;
  LeaveWindow();
  if (LivePluginHost* host = LivePluginHost::Installed()) host->DetachInstance(instance, run);
  instance = nullptr;
  return 1;
}

// The counterpart of DetachLive. The old instance pointer is overwritten without being detached,
// so the item should hold none at this point.
void ViewItemLivePlugin::AttachLive() {
  LivePluginHost* host = LivePluginHost::Installed();
  instance = host ? host->ReclaimInstance(run) : nullptr;
  EnterWindow();
}

// Only a running movie has a selected look; for anything else it is kept at 0. The closing
// UpdateWindow makes the window paint at once instead of waiting for its next paint message.
void ViewItemLivePlugin::SetSelectedLook(int look) {
  if (!IsPluginRunning() || !IsVyrelMovie()) {
    selectedLook = 0;
    return;
  }
  if (look == selectedLook) return;
  selectedLook = look;
  PlacePlugin();
  instance->ShowSelectionOverlay(look != 0);
  if (HWND w = instance->GetWindow()) ::UpdateWindow(w);
}

// A float is never refused for lack of room. Otherwise a content width of 98 with hspace 3 needs
// 104 and does not fit into 100.
int ViewItemLivePlugin::StatusFor(int available) const {
  if (floatSide == 1) return kLayoutFloatLeft;
  if (floatSide == 2) return kLayoutFloatRight;
  return available < contentWidth + 2 * hspace ? kLayoutNoFit : kLayoutFits;
}

void ViewItemLivePlugin::Layout(BlockLayoutContext* ctx) {
  ViewBlockList* list = ctx->list;
  if (list) {
    layoutHost_ = list->view;
    // The weak token lets later calls find out whether the view still exists before they use the
    // raw pointer.
    layoutHostAlive_ = layoutHost_ ? layoutHost_->Liveness() : std::weak_ptr<const char>();
  }
  if (!view && list) {
    viewAlive_ = layoutHostAlive_;
    Join(dynamic_cast<PluginHostView*>(list->view));
  }
  layoutResolver_ = ctx->resolver;
  if (list && list->mode == 3) EnsurePlugin();
  // The offered width has to be read before SetRect below replaces it with the item's own.
  const int available = rect.right - rect.left;

  if (type == kItemLivePluginAlt) {
    FindImgAndObject(run, &markupImage, &paramHolder);
    // Emptied first, so that a PARAM removed since the last layout leaves no old source behind.
    movieSource.Empty();
    if (paramHolder) {
      const std::vector<Run*> params = CollectParams(paramHolder);
      // Going backwards makes the last match win: src = a followed by movie = b gives b. Empty
      // values are passed over.
      for (auto it = params.rbegin(); it != params.rend(); ++it) {
        const char16_t* name = (*it)->GetAttribute(ATTR_NAME, nullptr, false);
        const char16_t* value = (*it)->GetAttribute(ATTR_VALUE, nullptr, false);
        if ((FormTextIs(name, u"src") || FormTextIs(name, u"movie")) && value && *value) {
          movieSource = value;
          break;
        }
      }
    }
  }
  SyncWidget(ctx);
  end.Set(run, kOffsetAfter);
  if (widget) widget->end = end;

  const bool linked = IsLinked(run);
  // Black with the high byte set to 2, the palette-relative form of a COLORREF. It stays when
  // there is no link or the text colour is unset, which is -1.
  borderColor = 0x02000000;
  if (linked && ctx->resolver) {
    ViewTextStyle style;
    RunPos at;
    at.Set(run, 0);
    if (ctx->resolver->GetTextStyleAt(at, &style) && style.textColor != static_cast<COLORREF>(-1))
      borderColor = 0x02000000 | (style.textColor & 0xFFFFFF);
  }

  // The still picture is the kind's built-in one; its size comes with the
  // picture store, 50 x 50 until then.
  picture = GetKindIcon();
  const int naturalWidth = 50;
  const int naturalHeight = 50;

  // Must come before the spacing, because a float has an hspace of 3 by default and an in-flow
  // object 0.
  ResolveFloatSide(ctx);
  // Without an alignment of its own the object stands on the baseline.
  if (ResolveVAlign(ctx) == kReplacedVAlignNone) valign = kReplacedVAlignBaseline;
  const bool floats = floatSide == 1 || floatSide == 2;
  vspace = SpacingAttr(run, ATTR_VSPACE, 0);
  hspace = SpacingAttr(run, ATTR_HSPACE, floats ? kFloatHspace : 0);
  borderWidth = SpacingAttr(run, ATTR_BORDER, linked ? kPluginLinkedBorder : 0);
  // The border takes its room through frameX and frameY in GetMargins, so the item's ordinary
  // borders and padding are set to zero.
  borders = EdgeInts{};
  padding = EdgeInts{};

  CString movie = type == kItemLivePluginAlt     ? movieSource
                  : type == kItemLivePluginEmbed ? CString(run->GetAttribute(ATTR_SRC, u"", false))
                                                 : GetObjectParam(run, u"movie");
  LivePluginHost* host = LivePluginHost::Installed();
  // State 2 means that the host has not been asked yet. The answer is kept as 1 or 0, so later
  // layouts do not ask again.
  if (!movie.IsEmpty() && previewState == 2)
    previewState =
        host && host->IsPreviewableMovie(movie, LiveView() ? view->GetDocumentBaseUrl() : CString(), &previewFile) ? 1
                                                                                                                   : 0;
  const bool wantPreview = !movie.IsEmpty() && previewState == 1;

  int w = 0;
  int h = 0;
  // In the alternative form the size attributes are read from the run that holds the parameters,
  // if there is one.
  Run* sizeRun = type == kItemLivePluginAlt && paramHolder ? paramHolder : run;
  const bool natural = type == kItemLivePluginEmbed;
  ResolveSize(sizeRun, 1, 1, 0, ctx, natural ? naturalWidth : 0, natural ? naturalHeight : 0, &w, &h);
  // Keeps the size at 1 or more and within a signed 16-bit value.
  w = std::clamp(w, 1, 32767);
  h = std::clamp(h, 1, 32767);
  if (type != kItemLivePluginEmbed) frameX = frameY = borderWidth;
  // The preview is made for the final size, so this has to follow the clamping.
  if (wantPreview && host)
    previewMade = host->MakeMoviePreview(previewFile, w, h, GetObjectParam(run, u"bgcolor")) ? 1 : 0;
  hasFrame = borderWidth > 0 ? 1 : 0;
  contentWidth = w;
  contentHeight = h;
  RECT outer;
  // Spacing and frame are set by now, so the outer size is right: 200 of content with hspace 3, a
  // frame of 2 and no base margins becomes 210 wide.
  GetMargins(&outer);
  SetRect({rect.left, rect.top, rect.left + w + outer.left + outer.right, rect.top + h + outer.top + outer.bottom});
  ctx->status = StatusFor(available);
  if (!floats) DropOverlappingWidget();
}

void ViewItemLivePlugin::DrawContent(CDC32* dc, ViewBlockList*, ViewStyleResolver*) {
  DropOverlappingWidget();
  document = LiveView() ? view->GetPluginDocument() : nullptr;
  RECT b;
  DrawPlaceholder(dc, GetBoundsRect(&b));
}

void ViewItemLivePlugin::DrawPlaceholder(CDC32* dc, const RECT* r) {
  const RECT b = *r;
  // A running plug-in paints in its own window, so only its position is brought up to date here. A
  // movie also gets its border ring.
  if (IsPluginRunning()) {
    PlacePlugin();
    EnterWindow();
    if (IsVyrelMovie() && hasFrame) FillRing(dc, b, frameX, frameY, borderColor);
    return;
  }
  LivePluginHost* host = LivePluginHost::Installed();
  if (type != kItemLivePluginAlt && previewState == 1 && previewMade && host) {
    // The movie's preview, as its SCALE, SALIGN and BGCOLOR ask.
    const CString scale = GetObjectParam(run, u"scale");
    MoviePreviewLook look;
    // A stretched movie fills the whole rectangle, so background, alignment and cropping are read
    // only for the other scales.
    look.stretch = FormTextIs(scale, MediaClasses().stretchScale);
    if (!look.stretch) {
      CString bg = GetObjectParam(run, u"bgcolor");
      HTMLColor colour{};
      // A missing or unreadable colour leaves the default background of MoviePreviewLook in place.
      if (ParseHTMLColor(bg, colour) && !colour.unset) look.background = RGB(colour.red, colour.green, colour.blue);
      ParseSalign(GetObjectParam(run, u"salign"), &look.hAlign, &look.vAlign);
      look.crop = FormTextIs(scale, MediaClasses().cropScale);
    }
    host->DrawMoviePreview(dc, previewFile, b, look);
    return;
  }
  // Idle: the still picture's place on grey, in its ring.
  dc->FillSolidRectLogical(b, kPlaceholderGrey);
  if (hasFrame) FillRing(dc, b, frameX, frameY, borderColor);
}

int ViewItemLivePlugin::GetContentCursor(const POINT& pt) { return ObjectEdgeCursor(*this, hspace, pt); }

// The alternative form without an instance is shown selected by inverting all of it; in other
// cases the base class highlights. The four highlight methods ask this first.
bool ViewItemLivePlugin::InvertsWhole() const { return type == kItemLivePluginAlt && !instance; }

void ViewItemLivePlugin::HighlightAll(CDC32* dc, const RECT* clip, int withHandles) {
  if (!InvertsWhole()) {
    ViewItemEditable::HighlightAll(dc, clip, withHandles);
    return;
  }
  if (widget) widget->HighlightAll(dc, clip, withHandles);
  RECT b;
  dc->InvertRectLogical(*GetBoundsRect(&b));
}

void ViewItemLivePlugin::HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) {
  if (!InvertsWhole()) {
    ViewItemEditable::HighlightFrom(dc, startCaret, clip, flag);
    return;
  }
  RECT a;
  GetAbsoluteRect(&a);
  // A start caret on the right edge means the selection begins behind the item, so it stays plain.
  // HighlightTo applies the same rule to the left edge.
  if (!startCaret || startCaret->left != a.right) HighlightAll(dc, clip, flag);
}

void ViewItemLivePlugin::HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) {
  if (!InvertsWhole()) {
    ViewItemEditable::HighlightTo(dc, endCaret, clip, flag);
    return;
  }
  RECT a;
  GetAbsoluteRect(&a);
  if (!endCaret || endCaret->right != a.left) HighlightAll(dc, clip, flag);
}

void ViewItemLivePlugin::HighlightBetween(CDC32* dc, const RECT* startCaret, const RECT* endCaret, const RECT* band,
                                          int flag) {
  if (InvertsWhole())
    HighlightAll(dc, band, flag);
  else
    ViewItemEditable::HighlightBetween(dc, startCaret, endCaret, band, flag);
}

void ViewItemLivePlugin::AfterSelectionDraw() {
  if (IsPluginRunning() && IsVyrelMovie()) instance->InvalidateOverlays();
}

// A running movie shows its handles in its border windows; any running
// plug-in covers the frame with its window.
void ViewItemLivePlugin::DrawHandles(CDC32* dc, const RECT* r) {
  if (!IsPluginRunning() || !IsVyrelMovie()) ViewItemEditable::DrawHandles(dc, r);
}

void ViewItemLivePlugin::DrawFrame(CDC32* dc, const RECT* r) {
  if (!IsPluginRunning()) ViewItemEditable::DrawFrame(dc, r);
}

int ViewItemLivePlugin::ContainsPoint(int px, int py) {
  // The widget is asked first, since its area need not lie within rect.
  if (widget && widget->ContainsPoint(px, py)) return 1;
  return px >= rect.left && px < rect.right && py >= rect.top && py < rect.bottom ? 1 : 0;
}

int ViewItemLivePlugin::HitTest(const POINT& pt, ItemHit* out) {
  return ObjectEdgeHit(*this, hspace, layoutResolver_, pt, out);
}

// Collects the other runs that stand for the same object: the IMG and, for the plain plug-in kind,
// the EMBED too. They go to CommitTrackedSize together with the item's own run.
std::vector<Run*> ViewItemLivePlugin::GetSizePartners() {
  std::vector<Run*> partners;
  Run* img = nullptr;
  if (type == kItemLivePlugin) {
    Run* embed = nullptr;
    FindImgEmbedNoEmbed(run, &img, &embed, nullptr);
    if (embed) partners.push_back(embed);
  } else {
    FindNoEmbedImg(run, &img, nullptr);
  }
  if (img) partners.push_back(img);
  return partners;
}

// Adapts the drag protocol to the overload below. A null host gives a null document, for which
// that overload returns 0 and changes nothing.
void ViewItemLivePlugin::ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged,
                                          int heightChanged) {
  ApplyTrackedSize(*newRect, host ? host->GetDocument() : nullptr, widthChanged, heightChanged);
}

int ViewItemLivePlugin::ApplyTrackedSize(const RECT& tracked, CorvelDoc* doc, int widthChanged, int heightChanged) {
  if (!doc || !run) return 0;
  POINT container;
  GetContainerSize(&container, LiveLayoutHost());
  return CommitTrackedSize(*doc, run, GetSizePartners(), tracked, widthChanged, heightChanged, container);
}
