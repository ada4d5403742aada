// New layers: drawn with the layer tool or inserted at a position, with the
// user's defaults for tag, size, visibility and background; a style layer
// carries its placement in one style attribute, a markup layer in its own
// attributes. Each is one recorded edit, after which the page scripts may
// add their resize fix.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/view/layers/layer_defaults.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/urls/url_escape.h"
#include "platform/win/input/window_input.h"

namespace {

constexpr int kUtf8CodePage = 65001;
// Re-selecting what the resize fix moved: an edit of its own, without a
// script.
constexpr int kReselectOpcode = 125;

bool IsTrue(const CString& value) { return value == u"TRUE"; }

// Blank text, directives, positioned empty tags and layers (not entered)
// come before a new layer; anything else is where it goes.
bool PrecedesNewLayer(const Run* run) {
  switch (run->kind) {
    case RUN_TEXT: return run->tag == TEXT_BLANK;
    case RUN_DIRECTIVE: return true;
    case RUN_EMPTY_TAG:
    case RUN_ELEMENT: return run->IsPositionedElement();
    default: return false;
  }
}

}  // namespace

CString CorvelViewLayerManager::LayerImageAddress(const CString& path) {
  CString escaped;
  // The replacements below run on the escaped text, so the percent signs they add do not pass
  // through EscapeURL themselves.
  EscapeURL(path, escaped, false, kUtf8CodePage);
  // Each of these would end the value it is written into: a quoted
  // attribute, the markup around it or the url( ).
  CString address;
  for (char16_t c : escaped.View()) {
    switch (c) {
      case u'"': address += u"%22"; break;
      case u'\'': address += u"%27"; break;
      case u'<': address += u"%3C"; break;
      case u'>': address += u"%3E"; break;
      case u'&': address += u"%26"; break;
      case u')': address += u"%29"; break;
      default: address += c; break;
    }
  }
  return address;
}

CString CorvelViewLayerManager::MakeUniqueLayerName() const {
  CString name;
  // Names are compared exactly, and only against nodes_, so the tree must be up to date. The list
  // is finite, so the loop ends; with Layer1 and Layer3 on the page the second try gives Layer2.
  for (long n = 1;; ++n) {
    name.Format(u"%s%ld", u"Layer", n);
    const bool taken =
        std::any_of(nodes_.begin(), nodes_.end(), [&](const CVLMLayerNode* node) { return node->name == name; });
    if (!taken) return name;
  }
}

void CorvelViewLayerManager::BuildStyleLayerAttributes(AttrList* out, const NewLayerProperties& props) const {
  // The unit is glued to each length, so the lengths in props must be bare numbers: "200" is
  // written as 200px.
  const CString unit = props.unit.IsEmpty() ? CString(u"px") : props.unit;
  CString style = u"position:absolute;";
  if (!props.visibility.IsEmpty() && props.visibility != u"default") style += u" visibility:" + props.visibility + u";";
  // An empty length leaves its property out altogether. InsertLayerAt relies on this: it sets no
  // left or top, so the layer stays where it flows.
  const auto length = [&](const char16_t* property, const CString& value) {
    if (!value.IsEmpty()) style += CString(u" ") + property + u":" + value + unit + u";";
  };
  length(u"left", props.left);
  length(u"top", props.top);
  length(u"width", props.width);
  length(u"height", props.height);
  if (!props.colour.IsEmpty())
    style += u" background-color:" + props.colour + u"; layer-background-color:" + props.colour +
             u"; border:1px none #000000;";
  if (!props.image.IsEmpty()) {
    const CString address = LayerImageAddress(props.image);
    style += u" background-image:url(" + address + u"); layer-background-image:url(" + address +
             u"); border:1px none #000000;";
  }
  // Stacking is counted among the children of drawingParent_, or at the top level when it is null,
  // so callers must settle the parent before the attributes are built.
  style.AppendFormat(u" z-index:%d", NextZIndex(drawingParent_));
  out->SetStringValue(ATTR_ID, MakeUniqueLayerName());
  out->SetStringValue(ATTR_STYLE, style);
}

void CorvelViewLayerManager::BuildMarkupLayerAttributes(AttrList* out, const NewLayerProperties& props) const {
  const auto set = [&](int attribute, const CString& value) {
    if (!value.IsEmpty()) out->SetStringValue(attribute, value);
  };
  set(ATTR_ID, MakeUniqueLayerName());
  if (props.visibility != u"default") set(ATTR_VISIBILITY, props.visibility);
  set(ATTR_LEFT, props.left);
  set(ATTR_TOP, props.top);
  set(ATTR_WIDTH, props.width);
  set(ATTR_HEIGHT, props.height);
  set(ATTR_BGCOLOR, props.colour);
  if (!props.image.IsEmpty()) set(ATTR_BACKGROUND, LayerImageAddress(props.image));
  CString zIndex;
  zIndex.Format(u"%d", NextZIndex(drawingParent_));
  set(ATTR_Z_INDEX, zIndex);
}

// The position and size must already be in props and drawingParent_ must be set, because the
// attributes are written here once and not adjusted later. Tag names are matched exactly, and a
// default other than LAYER, ILAYER or SPAN gives the div form.
int CorvelViewLayerManager::BuildNewLayer(const LayerDefaults& defaults, NewLayerProperties& props,
                                          AttrList* out) const {
  props.visibility = defaults.visibility;
  props.colour = defaults.backgroundColor;
  props.image = defaults.backgroundImage;
  if (defaults.tag == u"LAYER" || defaults.tag == u"ILAYER") {
    BuildMarkupLayerAttributes(out, props);
    return defaults.tag == u"ILAYER" ? TAG_ILAYER : TAG_LAYER;
  }
  // The markup branch has returned by now, so its lengths stay bare (left="10") while a style
  // layer gets left:10px.
  props.unit = u"px";
  BuildStyleLayerAttributes(out, props);
  return defaults.tag == u"SPAN" ? TAG_PSEUDO_XLAYERSPAN : TAG_PSEUDO_XLAYERDIV;
}

void CorvelViewLayerManager::FindLayerInsertionPoint(Run* container) {
  // This covers a container with no children, or whose first child is already content. Otherwise
  // the range moves past one leading child at a time: with a layer, blank text and a paragraph it
  // ends just before the paragraph, and with leading children only it ends after the last.
  insertion_.Set(container, kOffsetInsideStart, container, kOffsetInsideStart, 2);
  for (Run* run = container->FirstChildRaw(); run; run = run->NextRaw()) {
    if (!PrecedesNewLayer(run)) {
      insertion_.Set(run, kOffsetBefore, run, kOffsetBefore, 2);
      return;
    }
    insertion_.Set(run, kOffsetAfter, run, kOffsetAfter, 2);
  }
}

HRESULT CorvelViewLayerManager::InsertNewLayer(int tag, const AttrList& attributes, const CString& content,
                                               const LayerDefaults& defaults, RunRange* keep) {
  CorvelDoc* doc = view_->GetCorvelDocument();
  // The insertion is given a copy, so insertion_ itself stays as the caller left it.
  RunRange at = insertion_;
  const HRESULT inserted = InsertElementWithContent(*doc, at, tag, content, &attributes);
  if (FAILED(inserted) || !IsTrue(defaults.resizeFix)) return inserted;
  doc->BeginReformatBatch();
  // The script runs whether or not there is a selection to keep, but the reselecting edit needs
  // both a successful command and a range. A drawn layer passes null and is not followed by one.
  // The outcome of the script does not change the result returned.
  if (ViewRunPageCommand(u"addNSResizeFix", doc, keep) && keep) {
    // The script may have moved the runs the selection was in.
    doc->BeginEdit(*keep, EditDescriptor(kReselectOpcode));
    doc->CommitSelection(*keep);
    doc->EndEdit();
  }
  doc->EndReformatBatch();
  return inserted;
}

HRESULT CorvelViewLayerManager::InsertDrawnLayer(POINT start, POINT end) {
  CorvelDoc* doc = view_->GetCorvelDocument();
  // Both coordinates must match for nothing to happen. A level drag from (40,40) to (90,40) still
  // inserts a layer, 50 wide and 0 high.
  if (!doc || (start.x == end.x && start.y == end.y)) return S_FALSE;
  // Names and stacking are read from the tree as the page now stands.
  if (dirty_) Rebuild();
  // The point where the drag began picks the parent, not the upper left corner. A drag up and left
  // out of that layer still belongs to it and gets negative offsets.
  drawingParent_ = TopmostLayerAt(start.x, start.y, 0, false);
  const LayerDefaults defaults = ReadLayerDefaults();
  POINT corner{std::min(start.x, end.x), std::min(start.y, end.y)};
  NewLayerProperties props;
  props.width.Format(u"%d", std::abs(end.x - start.x));
  props.height.Format(u"%d", std::abs(end.y - start.y));
  bool nest = IsTrue(defaults.alwaysNest);
  // The high bit of the key state means the key is down, so holding Alt reverses the user's
  // default for this one layer.
  if ((::GetKeyState(VK_MENU) & 0x8000) != 0) nest = !nest;
  // The parent is dropped before anything is derived from it: the offsets, the z-index and the
  // insertion point all follow drawingParent_ and must agree.
  if (!nest) drawingParent_ = nullptr;
  if (drawingParent_) {
    // A nested layer is placed relative to its parent's box: a corner at (400,200) in a parent at
    // (300,10) becomes left 100, top 190.
    const RECT parent = drawingParent_->GetRect();
    corner.x -= parent.left;
    corner.y -= parent.top;
  }
  props.left.Format(u"%d", corner.x);
  props.top.Format(u"%d", corner.y);
  AttrList attributes;
  attributes.Init();
  const int tag = BuildNewLayer(defaults, props, &attributes);
  FindLayerInsertionPoint(drawingParent_ ? drawingParent_->run : doc->GetBodyRun());
  // The point found may lie in a locked region, so it is clipped to editable content before the
  // insertion uses it. A document without a region set skips this.
  if (LockedRegionQueries* locked = doc->GetLockedRegionSet()) locked->ClipRangeToEditable(&insertion_, 0, 0, 0, 0);
  const HRESULT result = InsertNewLayer(tag, attributes, ViewDrawingToolContent(), defaults, nullptr);
  attributes.Free();
  return result;
}

HRESULT CorvelViewLayerManager::InsertLayerAt(const RunPos& position, const CString& content) {
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (!doc || !position.run) return E_INVALIDARG;
  if (dirty_) Rebuild();
  // Before or after a run, the new layer becomes its sibling, so the run's parent is the one
  // looked up; at any other offset the run itself would hold it. The node found here serves the
  // z-index only, as the position is used exactly as given.
  const bool inside = position.offset != kOffsetBefore && position.offset != kOffsetAfter;
  drawingParent_ = FindNode(inside ? position.run : position.run->GetParent());
  const LayerDefaults defaults = ReadLayerDefaults();
  NewLayerProperties props;
  props.width = defaults.width;
  props.height = defaults.height;
  AttrList attributes;
  attributes.Init();
  const int tag = BuildNewLayer(defaults, props, &attributes);
  insertion_.Set(position.run, position.offset, position.run, position.offset, 2);
  // The selection is copied before the page changes, so that the resize fix has a range to carry
  // along and restore. An unset selection is passed as null and nothing is selected again.
  RunRange selection = *view_->GetSelectionRange();
  const HRESULT result = InsertNewLayer(tag, attributes, content, defaults, selection.type ? &selection : nullptr);
  attributes.Free();
  return result;
}
