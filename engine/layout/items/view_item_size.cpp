// Sizes of replaced content from CSS and the WIDTH and HEIGHT attributes.
// Sizes that are empty, not numbers or below 1 fall back to the natural size;
// so does a percentage height when the container height is unknown.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/cell_base.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// What a WIDTH or HEIGHT text says before a container is known. The default value stands for a
// missing or blank attribute, while "abc" gives empty false and number 0, so isZeroText is what
// tells it from a real "0".
struct SizeText {
  bool empty = true;
  bool percent = false;
  bool isZeroText = false;  // the text is exactly "0"
  int number = 0;
};

// Trims white space, then reads an optional sign and the digits after it and ignores the rest. So
// " 50% " gives number 50 with percent set, and "12px" gives 12. A null run reads like a missing
// attribute.
SizeText ReadSizeAttribute(Run* run, int attrId) {
  SizeText out;
  const char16_t* raw = run ? run->GetAttribute(attrId, nullptr, false) : nullptr;
  if (!raw) return out;
  std::u16string text(raw);
  size_t b = 0;
  size_t e = text.size();
  while (b < e && std::iswspace(static_cast<wint_t>(text[b]))) ++b;
  while (e > b && std::iswspace(static_cast<wint_t>(text[e - 1]))) --e;
  text = text.substr(b, e - b);
  if (text.empty()) return out;
  out.empty = false;
  // Only the last character decides this, whatever the number before it looks like.
  out.percent = text.back() == u'%';
  out.isZeroText = text == u"0";
  // Leading integer, as the C library reads it.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Clamping inside the loop keeps the next multiplication by ten within long long however many
    // digits follow, and the result fits an int with either sign.
    if (value > 0x7fffffff) value = 0x7fffffff;
  }
  out.number = static_cast<int>(negative ? -value : value);
  return out;
}

// Adds a half and cuts toward zero: 10.5 gives 11 and 0.4 gives 0, which the callers then treat as
// no size.
int RoundPixels(double v) { return static_cast<int>(v + 0.5); }

bool ListIsCellContent(const ViewBlockList* list) { return list && (list->layoutCell || list->layoutCaption); }

}  // namespace

// A positive CSS height of the box wins over the client height. With neither a box height nor a
// view, y is 0, which ResolveSize takes as unknown.
POINT* ViewItem::GetContainerSize(POINT* out, LayoutViewHost* view) {
  out->x = box ? box->contentWidth : 0;
  int clientHeight = view ? view->GetClientHeight() : 0;
  out->y = box && box->cssHeight > 0 ? box->cssHeight : clientHeight;
  return out;
}

namespace {

// Set while an available-size walk resolves an ancestor's size: a walk
// started inside it does not resolve ancestors again.
bool g_resolvingAncestorSize = false;

bool IsBodyRun(const Run* run) { return run->IsTagged() && run->tag == TAG_BODY; }

}  // namespace

// Answers from the first source that applies: the cell or caption, then, going up from the run's
// parent, a layer record, the BODY, a float box, or an ancestor that states a size. A dimension of
// -1 means unknown.
POINT* ViewItem::GetAvailableSize(POINT* out, BlockLayoutContext* ctx) {
  const int lineWidth = ctx ? ctx->lineRect.right - ctx->lineRect.left : 0;
  ViewBlockList* list = ctx ? ctx->list : nullptr;
  if (list && (list->layoutCell || list->layoutCaption)) {
    // A caption has no cell run to ask, so its height stays unknown.
    SizeText cellHeight =
        list->layoutCell ? ReadSizeAttribute(list->layoutCell->GetCellRun(), ATTR_HEIGHT) : SizeText{};
    *out = POINT{lineWidth, cellHeight.empty ? -1 : cellHeight.number};
    return out;
  }
  LayoutViewHost* view = list ? list->view : nullptr;
  SIZE record{};
  // Only the existence of the run's own record matters below: with one, the width comes from the
  // ancestor's record or the whole client area instead of from the line or the inset page.
  const bool ownRecord = view && run && view->GetLayerRecordSize(run, &record);
  for (Run* r = run ? run->GetParent() : nullptr; r; r = r->GetParent()) {
    if (view && view->GetLayerRecordSize(r, &record)) {
      *out = ownRecord ? POINT{record.cx, record.cy} : POINT{lineWidth, record.cy};
      return out;
    }
    if (IsBodyRun(r)) {
      if (!view) {
        *out = POINT{lineWidth - 1, -1};
      } else if (ownRecord) {
        *out = POINT{view->GetClientWidth() - 1, view->GetClientHeight()};
      } else {
        // x and y are both horizontal insets here, and a negative one counts as 0. A client width
        // of 800 with insets 10 and -5 gives 800 - 10 - 0 - 1 = 789.
        const POINT insets = view->GetHorizontalPageInsets();
        const int width = view->GetClientWidth() - std::max(0, static_cast<int>(insets.x)) -
                          std::max(0, static_cast<int>(insets.y)) - 1;
        *out = POINT{width, view->GetClientHeight()};
      }
      return out;
    }
    if (list && RunIsFloatBox(r, list->resolver)) {
      const ViewItemBox* root = list->RootBox();
      *out = root ? POINT{root->contentWidth, root->cssHeight >= 1 ? root->cssHeight : -1} : POINT{-1, -1};
      return out;
    }
    // The walk still goes up, so an outer layer, BODY or float box can end it.
    if (g_resolvingAncestorSize) continue;
    int width = -1, height = -1;
    g_resolvingAncestorSize = true;
    // Natural sizes of -1 come back unchanged for a dimension the ancestor does not state. One
    // stated dimension is enough to stop, so a width of 300 alone gives {300, -1}.
    ResolveSize(r, 1, 1, 0, ctx, -1, -1, &width, &height);
    g_resolvingAncestorSize = false;
    if (width != -1 || height != -1) {
      *out = POINT{width, height};
      return out;
    }
  }
  *out = POINT{-1, -1};
  return out;
}

// Settles each dimension by itself, from CSS, then the attribute, then the natural size, and
// applies the aspect ratio last, since that needs to know which of the two were really given.
int ViewItem::ResolveSize(Run* sizeRun, int useAttributes, int useCss, int keepAspect, BlockLayoutContext* ctx,
                          int naturalWidth, int naturalHeight, int* width, int* height) {
  ViewBlockList* list = ctx ? ctx->list : nullptr;
  ViewStyleResolver* resolver = list ? list->resolver : nullptr;
  bool haveContainer = false;
  POINT container{0, 0};
  // Runs at most once, and only when a percentage needs it. A cell's HEIGHT, or the client height
  // for a caption, replaces the height that GetContainerSize found.
  auto fetchContainer = [&]() {
    if (haveContainer) return;
    haveContainer = true;
    GetContainerSize(&container, list ? list->view : nullptr);
    if (list && list->layoutCell) {
      SizeText cellHeight = ReadSizeAttribute(list->layoutCell->GetCellRun(), ATTR_HEIGHT);
      if (!cellHeight.empty) container.y = cellHeight.number;
    } else if (list && list->layoutCaption && list->view) {
      container.y = list->view->GetClientHeight();
    }
  };

  // Width.
  int w = -1;
  int widthPercent = 0;
  CssSize cssW = useCss && resolver ? resolver->GetCssSize(sizeRun, false) : CssSize{};
  // A given CSS width shuts out the attribute even when it is unusable: 0% leaves w at -1, so the
  // natural width is taken.
  if (cssW.given) {
    if (cssW.percent) {
      if (cssW.value > 0) widthPercent = static_cast<int>(cssW.value);
    } else {
      w = RoundPixels(cssW.value);
    }
  } else if (useAttributes) {
    SizeText t = ReadSizeAttribute(sizeRun, ATTR_WIDTH);
    if (!t.empty) {
      if (t.percent) {
        if (t.number > 0) widthPercent = t.number;
      } else {
        w = t.number == 0 && !t.isZeroText ? -1 : t.number;
      }
    }
  }
  if (widthPercent > 0) {
    // Inside a cell or caption 120% of 400 gives 400, elsewhere 480.
    if (widthPercent > 100 && ListIsCellContent(list)) widthPercent = 100;
    fetchContainer();
    // The product is formed in long long because a large percentage could overflow an int. The
    // division cuts, so 33% of 200 gives 66.
    w = static_cast<int>(static_cast<long long>(widthPercent) * container.x / 100);
  }
  bool widthGiven = w >= 1;
  if (!widthGiven) w = naturalWidth;

  // Height: CSS first whether or not useCss is set; a CSS percentage counts
  // only with useCss.
  int h = -1;
  int heightPercent = 0;
  CssSize cssH = resolver ? resolver->GetCssSize(sizeRun, true) : CssSize{};
  if (cssH.given) {
    if (cssH.percent && useCss) {
      if (cssH.value > 0) heightPercent = static_cast<int>(cssH.value);
    } else {
      h = RoundPixels(cssH.value);
    }
  } else {
    SizeText t = ReadSizeAttribute(sizeRun, ATTR_HEIGHT);
    if (!t.empty) {
      // useAttributes matters here only for percentages; a plain number counts without it, unlike
      // for the width.
      if (t.percent && useAttributes) {
        if (t.number > 0) heightPercent = t.number;
      } else {
        h = t.number == 0 && !t.isZeroText ? -1 : t.number;
      }
    }
  }
  bool heightGiven = false;
  if (heightPercent > 0) {
    fetchContainer();
    long long value = static_cast<long long>(heightPercent) * container.y / 100;
    // A container height below 1, or a result with bit 0x2000000 set, leaves heightGiven false, so
    // the natural height is used.
    if (container.y >= 1 && !(value & 0x2000000)) {
      h = static_cast<int>(value);
      heightGiven = h >= 1;
    }
  } else {
    heightGiven = h >= 1;
  }
  if (!heightGiven) h = naturalHeight;

  if (keepAspect) {
    // The missing side follows the given one: with a natural size of 80 x 60, a width of 40 gives
    // 60 * 40 / 80 = 30. A natural size below 1 cannot be a divisor, so the other side keeps its
    // natural value. When both or neither are given, nothing is scaled.
    if (widthGiven && !heightGiven)
      h = naturalWidth < 1 ? naturalHeight : static_cast<int>(static_cast<long long>(naturalHeight) * w / naturalWidth);
    else if (heightGiven && !widthGiven)
      w = naturalHeight < 1 ? naturalWidth : static_cast<int>(static_cast<long long>(h) * naturalWidth / naturalHeight);
  }
  *width = w;
  *height = h;
  return 1;
}
