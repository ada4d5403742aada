/*
 * Works out where a layer stands on the page and how much room it has, from its tag's attributes
 * or its computed style. Both readers fill the same fields: position, available width, content
 * size, and a clip in page coordinates. They use the parent's values as they stand, so a parent
 * must be read before its children. For an inline or relative layer, x and y must already hold the
 * flow position, since pixel offsets are added to it. ResolveRightBottom comes later, because
 * placing a layer by its right or bottom edge needs the size of its box.
 */
#include "engine/view/layers/layer_node.h"

#include <algorithm>
#include <cwchar>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_value.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/view/corvel_view.h"

namespace {

// A decimal attribute value with an optional trailing "%".
struct AttrNumber {
  // Set whenever the attribute is present, even if it holds no digits: LEFT="auto" reads as a
  // given 0.
  bool given = false;
  bool percent = false;
  int value = 0;
};

AttrNumber ReadNumber(Run* run, int attr) {
  AttrNumber n;
  const char16_t* text = run->GetAttribute(attr, nullptr, false);
  if (!text) return n;
  std::u16string_view t(text);
  size_t i = 0;
  while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  long long v = 0;
  while (i < t.size() && t[i] >= u'0' && t[i] <= u'9' && v < 0x7fffffff) v = v * 10 + (t[i++] - u'0');
  n.given = true;
  n.value = static_cast<int>(negative ? -v : v);
  // The sign counts only directly after the digits: "50%" is a percentage, while "50 %" is a plain
  // 50.
  n.percent = i < t.size() && t[i] == u'%';
  return n;
}

// Rounds to the nearest pixel for positive values: 33% of 250 is (8250 + 50) / 100 = 83. The
// product is widened first so that it cannot overflow an int.
int Percent(int value, int reference) {
  return static_cast<int>((static_cast<long long>(value) * reference + 50) / 100);
}

// A CSS length, percentage or auto of the computed style.
struct StyleLength {
  bool given = false;
  bool isAuto = false;
  bool percent = false;
  double number = 0;
};

// Has three outcomes: auto, a given number, or neither. A missing property and a value of another
// type both end as neither, so callers must test given and isAuto separately.
StyleLength ReadLength(const StyleSet* style, int property) {
  StyleLength l;
  StyleValueRef v;
  if (!style || !style->GetProperty(property, v) || !v) return l;
  if (v.GetKeyword() == STYLE_KW_AUTO) {
    l.isAuto = true;
    return l;
  }
  if (v.GetType() == STYLE_VALUE_PERCENTAGE) {
    l.given = l.percent = true;
    l.number = v.GetNumber();
  } else if (v.GetType() == STYLE_VALUE_LENGTH || v.GetType() == STYLE_VALUE_NUMBER) {
    l.given = true;
    l.number = v.GetLength(STYLE_UNIT_PX);
  }
  return l;
}

// Relies on the pseudo layer ids being numbered in one run; an id added between the two ends
// counts as a pseudo layer too.
bool IsPseudoLayerTag(int tag) { return tag >= TAG_PSEUDO_XLAYERDIVREL && tag <= TAG_PSEUDO_XLAYERSPAN; }

}  // namespace

// The object wins even when the element is nearer to the run, since the element is searched for
// only when no object is found.
Run* LibraryItemAround(const Run* run) {
  if (Run* object = run->FindAncestorObjectTag(TAG_PSEUDO_LIBITEM)) return object;
  return run->FindAncestorWithTag(TAG_QV_LIBITEM);
}

CVLMLayerNode::CVLMLayerNode(Run* layerRun) : run(layerRun) {}

// Gives back the node's one picture reference. Copying is deleted in the class, so two nodes
// cannot release the same one.
CVLMLayerNode::~CVLMLayerNode() { ReleaseBackground(&background); }

bool CVLMLayerNode::IsInlineLayer() const { return run->kind == RUN_ELEMENT && run->tag == TAG_ILAYER; }

bool CVLMLayerNode::IsRelative() const { return IsRelativeLayer(run); }

RECT CVLMLayerNode::GetRect() const {
  if (!box) return RECT{0, 0, 0, 0};
  // A relative layer without a width is as wide as its box. Others fill their available width and
  // grow with wider content: 200 available, content 230 and edges of 5 on both sides give 240.
  const int w = widthSpecified || !IsRelative()
                    ? std::max(availableWidth, box->ContentWidth() + HorizontalEdgesLeft() + HorizontalEdgesRight())
                    : box->Width();
  const int h = std::max(box->Height(), contentHeight);
  return RECT{x, y, x + w, y + h};
}

// The search starts at the parent, so a layer whose own percentage is being resolved cannot serve
// as its own reference.
const CVLMLayerNode* CVLMLayerNode::SizedAncestor(bool height) const {
  for (const CVLMLayerNode* p = parent; p; p = p->parent)
    if (height ? p->heightSpecified : p->widthSpecified) return p;
  return nullptr;
}

int CVLMLayerNode::PageWidthForPercent(CorvelView* view) {
  RECT body{0, 0, 0, 0};
  const ViewBlockList* page = view->GetBlockList();
  return page && page->GetBodyItemRect(&body) ? body.right - body.left : view->GetClientWidth();
}

void CVLMLayerNode::ReadMarkupGeometry(CorvelView* view, int containingWidth) {
  const POINT origin = parent ? POINT{parent->x, parent->y} : POINT{0, 0};
  const int parentWidth = parent ? parent->contentWidth : view->GetClientWidth();
  const int parentHeight = parent ? parent->contentHeight : view->GetClientHeight();
  if (const AttrNumber px = ReadNumber(run, ATTR_PAGEX); px.given) {
    x = specifiedLeft = px.value;
    leftSpecified = true;
  }
  if (const AttrNumber py = ReadNumber(run, ATTR_PAGEY); py.given) {
    y = specifiedTop = py.value;
    topSpecified = true;
  }
  // LEFT and TOP win over PAGEX and PAGEY on the same element.
  const bool inlineLayer = IsInlineLayer();
  if (const AttrNumber left = ReadNumber(run, ATTR_LEFT); left.given) {
    specifiedLeft = left.percent ? Percent(left.value, parentWidth) : left.value;
    // A pixel LEFT moves an inline layer from its flow position but another layer from the
    // parent's origin: with x at 30 and the parent at 100, LEFT=10 gives 40 or 110. A percentage
    // counts from the parent's origin for both. Reading an inline layer again without resetting x
    // would add the offset twice.
    x = left.percent ? origin.x + specifiedLeft : (inlineLayer ? x : origin.x) + specifiedLeft;
    leftSpecified = true;
  }
  if (const AttrNumber top = ReadNumber(run, ATTR_TOP); top.given) {
    specifiedTop = top.percent ? Percent(top.value, parentHeight) : top.value;
    y = top.percent ? origin.y + specifiedTop : (inlineLayer ? y : origin.y) + specifiedTop;
    topSpecified = true;
  }
  const AttrNumber w = ReadNumber(run, ATTR_WIDTH);
  widthSpecified = w.given;
  if (w.given) {
    const CVLMLayerNode* sized = SizedAncestor(false);
    // The sized ancestor need not be the direct parent; layers without a width in between are
    // passed over.
    width = w.percent ? Percent(w.value, sized ? sized->width : PageWidthForPercent(view)) : w.value;
  }
  const AttrNumber h = ReadNumber(run, ATTR_HEIGHT);
  heightSpecified = h.given;
  if (h.given) {
    const CVLMLayerNode* sized = SizedAncestor(true);
    height = h.percent ? Percent(h.value, sized ? sized->height : view->GetClientHeight()) : h.value;
  }
  clipSpecified = false;
  clip = RECT{0, 0, 0, 0};
  if (const char16_t* text = run->GetAttributeByName(u"clip", nullptr)) {
    int v[4] = {0, 0, 0, 0};
    int count = 0;
    std::u16string_view t(text);
    size_t i = 0;
    while (count < 4 && i < t.size()) {
      while (i < t.size() && (t[i] < u'0' || t[i] > u'9') && t[i] != u'-') ++i;
      if (i >= t.size()) break;
      bool negative = t[i] == u'-';
      if (negative) ++i;
      int n = 0;
      while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') n = n * 10 + (t[i++] - u'0');
      v[count++] = negative ? -n : n;
    }
    // Two numbers are the right and bottom edges, with the layer's corner as the start: "100,50"
    // gives {0, 0, 100, 50}. Four are left, top, right and bottom. None, one or three leave the
    // layer unclipped.
    if (count == 2) clip = RECT{0, 0, v[0], v[1]};
    if (count == 4) clip = RECT{v[0], v[1], v[2], v[3]};
    if (count == 2 || count == 4) {
      // An inverted clip becomes an empty one but still counts as specified.
      if (clip.right < clip.left || clip.bottom < clip.top) clip = RECT{0, 0, 0, 0};
      clipSpecified = true;
    }
  }
  availableWidth = widthSpecified ? width : parent && parent->box ? parent->availableWidth : containingWidth;
  availableWidth = std::max(0, availableWidth);
  contentWidth = widthSpecified ? width : 0;
  contentHeight = heightSpecified ? height : 0;
  // The content size must grow while the clip is still relative to the layer. With x at 100, a
  // clip from 0 to 50 asks for 50 pixels of content and then becomes 100 to 150 on the page.
  if (clipSpecified) {
    contentWidth = std::max<int>(contentWidth, clip.right);
    contentHeight = std::max<int>(contentHeight, clip.bottom);
    clip = RECT{clip.left + x, clip.top + y, clip.right + x, clip.bottom + y};
  }
}

LayerContainer CVLMLayerNode::StyleContainer(CorvelView* view, bool absolute, int containingWidth) const {
  if (parent)
    return LayerContainer{POINT{parent->x, parent->y}, std::max(parent->availableWidth, parent->contentWidth),
                          parent->contentHeight};
  // A layer in the flow stands in the body item, taking its part of the box
  // it flows in; the page holds the others. The body's height grows while
  // the page is laid out, so heights stay the page's.
  RECT body{0, 0, 0, 0};
  const ViewBlockList* page = view->GetBlockList();
  if (!absolute && page && page->GetBodyItemRect(&body)) {
    const int width = containingWidth > 0 ? containingWidth : body.right - body.left;
    return LayerContainer{POINT{body.left, body.top}, width, view->GetClientHeight()};
  }
  // Without a parent or a usable body item, only an absolute layer gets offsetsApply; a layer in
  // the flow is told to rely on its flow position.
  return LayerContainer{POINT{0, 0}, view->GetClientWidth(), view->GetClientHeight(), absolute};
}

void CVLMLayerNode::ReadStyleGeometry(CorvelView* view, int containingWidth) {
  CorvelDoc* doc = view->GetCorvelDocument();
  if (!doc) return;
  // Held until the function ends, because style below is just a raw pointer taken from it.
  const SmartPointer<StyleSet> computed = doc->GetStyleLookupTable().GetComputedStyle(run, kStyleLayout);
  const StyleSet* style = computed.Get();
  if (!style) return;
  const bool absolute = IsAbsoluteLayer(run);
  const LayerContainer c = StyleContainer(view, absolute, containingWidth);
  ViewStyleResolver* resolver = view->GetStyleResolver();
  boxOffsetsApply = c.offsetsApply ? 1 : 0;
  const bool pseudo = IsPseudoLayerTag(run->tag);

  const StyleLength right = ReadLength(style, STYLE_PROP_RIGHT);
  // A missing right counts as auto only for the pseudo layer tags. For other tags it is an offset
  // of 0, which lets ResolveRightBottom place the layer by that side.
  rightAuto = right.isAuto || (!right.given && pseudo);
  rightOffset = right.given ? static_cast<int>(right.percent ? right.number * c.width / 100 : right.number) : 0;
  const StyleLength bottom = ReadLength(style, STYLE_PROP_BOTTOM);
  bottomAuto = bottom.isAuto || (!bottom.given && pseudo);
  bottomOffset = bottom.given ? static_cast<int>(bottom.percent ? bottom.number * c.height / 100 : bottom.number) : 0;

  const StyleLength w = ReadLength(style, STYLE_PROP_WIDTH);
  widthSpecified = w.given;
  if (w.given) {
    const CVLMLayerNode* sized = SizedAncestor(false);
    width =
        w.percent ? Percent(static_cast<int>(w.number), sized ? sized->width : c.width) : static_cast<int>(w.number);
  }
  const StyleLength h = ReadLength(style, STYLE_PROP_HEIGHT);
  heightSpecified = h.given;
  if (h.given) {
    const CVLMLayerNode* sized = SizedAncestor(true);
    // Without a sized ancestor, a percentage height is of the view's client height, not of the
    // container's height as the top and bottom offsets are.
    height = h.percent ? Percent(static_cast<int>(h.number), sized ? sized->height : view->GetClientHeight())
                       : static_cast<int>(h.number);
  }
  const bool relative = IsRelative();
  const StyleLength left = ReadLength(style, STYLE_PROP_LEFT);
  leftAuto = !left.given;
  if (left.given) {
    specifiedLeft = static_cast<int>(left.percent ? left.number * c.width / 100 : left.number);
    // As with markup layers, a pixel offset of a relative layer starts from the flow position: x
    // at 30 and left at 12 give 42. Percentages start from the container's origin.
    x = (relative && !left.percent ? x : c.origin.x) + specifiedLeft;
    leftSpecified = true;
  }
  const StyleLength top = ReadLength(style, STYLE_PROP_TOP);
  topAuto = !top.given;
  if (top.given) {
    specifiedTop = static_cast<int>(top.percent ? top.number * c.height / 100 : top.number);
    y = (relative && !top.percent ? y : c.origin.y) + specifiedTop;
    topSpecified = true;
  }
  clipSpecified = false;
  int clipEdges = 0;
  StyleValueRef clipValue;
  if (style->GetProperty(STYLE_PROP_CLIP, clipValue) && clipValue && clipValue.GetRect(STYLE_UNIT_PX, clip, clipEdges))
    clipSpecified = true;

  // The width that the margins, borders and paddings are resolved against. They are needed from
  // here on, so this must stay ahead of the available width.
  const int against = parent && parent->box ? parent->availableWidth : c.width;
  const BoxMetrics m = resolver ? resolver->GetBoxMetrics(run, against, 1) : BoxMetrics{};
  margins = m.margins;
  borders = m.borders;
  paddings = m.paddings;
  if (widthSpecified)
    availableWidth = width;
  else if (absolute)
    availableWidth = c.width - (leftAuto ? 0 : specifiedLeft) - (rightAuto ? 0 : rightOffset);
  else
    availableWidth = c.width - (boxOffsetsApply ? margins.left + HorizontalEdgesLeft() : x);
  availableWidth = std::max(0, availableWidth);
  contentWidth = widthSpecified ? width : 0;
  contentHeight = heightSpecified ? height : 0;
  // Outside quirks mode the specified size covers just the content, so the edges are added: width
  // 200 with edges of 5 on both sides becomes 210. In quirks mode the size is kept as given.
  if (!doc->IsQuirksMode()) {
    if (widthSpecified) contentWidth += HorizontalEdgesLeft() + HorizontalEdgesRight();
    if (heightSpecified && boxOffsetsApply) contentHeight += VerticalEdges();
  }
  // Margins are added after the available width is settled, since on the bare page that width
  // subtracts x and would otherwise lose the margin as well. An absolute layer with a right or
  // bottom offset skips the margin on that axis.
  if (absolute) {
    if (rightAuto) x += margins.left;
    if (bottomAuto) y += margins.top;
  } else if (!boxOffsetsApply) {
    x += margins.left;
  }
  if (clipSpecified) {
    clip = RECT{clip.left + x, clip.top + y, clip.right + x, clip.bottom + y};
    // These bits mark a clip edge measured from the content's far side. With y at 10,
    // contentHeight 80 and a bottom of 0, the edge lands at 90. It needs the final content size.
    if (clipEdges & 4) clip.bottom += contentHeight;
    if (clipEdges & 2) clip.right += contentWidth;
  }
}

// Call it once the box has its size, as GetRect is empty without one. The absolute case gives the
// same result when repeated; the relative case shifts from the current position and needs a fresh
// read first.
bool CVLMLayerNode::ResolveRightBottom(const LayerContainer& c) {
  const int oldX = x, oldY = y;
  const bool absolute = IsAbsoluteLayer(run);
  const RECT r = GetRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Absolute example: a container 800 wide at 0, right margin 10, offset 20 and layer width 200
  // give x = 570.
  if (leftAuto && !rightAuto) x = absolute ? c.origin.x + c.width - margins.right - rightOffset - w : x - rightOffset;
  if (topAuto && !bottomAuto)
    y = absolute ? c.origin.y + c.height - margins.bottom - bottomOffset - h : y - bottomOffset;
  return x != oldX || y != oldY;
}
