#include "engine/layout/styles/box_metrics.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <new>

#include "engine/css/rules/style_property_mask.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/layout/styles/list_and_border_styles.h"
#include "engine/layout/styles/tag_default_margins.h"
#include "engine/layout/styles/view_cache.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

// A side property in pixels; percent, when given, is set once the value is
// a percentage of the container's width.
int BoxSideAgainst(const StyleSet* style, int propertyId, int containerWidth, BoxFontSize fontSize, bool* specified,
                   bool* percent) {
  *specified = false;
  StyleValueRef value;
  if (!style || !style->GetProperty(propertyId, value)) return 0;
  double pixels = 0;
  switch (value.GetType()) {
    case STYLE_VALUE_PERCENTAGE:
      pixels = value.GetNumber() * containerWidth / 100.0;
      if (percent) *percent = true;
      break;
    case STYLE_VALUE_NUMBER: pixels = value.GetNumber(); break;
    case STYLE_VALUE_LENGTH: pixels = value.GetLength(STYLE_UNIT_PX, fontSize.Pixels(), fontSize.RootPixels()); break;
    default: return 0;  // auto and other keywords
  }
  *specified = true;
  return static_cast<int>(std::lround(pixels));
}

// Sides in RECT order: left, top, right, bottom.
constexpr int kMarginProps[4] = {STYLE_PROP_MARGIN_LEFT, STYLE_PROP_MARGIN_TOP, STYLE_PROP_MARGIN_RIGHT,
                                 STYLE_PROP_MARGIN_BOTTOM};
constexpr int kPaddingProps[4] = {STYLE_PROP_PADDING_LEFT, STYLE_PROP_PADDING_TOP, STYLE_PROP_PADDING_RIGHT,
                                  STYLE_PROP_PADDING_BOTTOM};
constexpr int kBorderWidthProps[4] = {STYLE_PROP_BORDER_LEFT_WIDTH, STYLE_PROP_BORDER_TOP_WIDTH,
                                      STYLE_PROP_BORDER_RIGHT_WIDTH, STYLE_PROP_BORDER_BOTTOM_WIDTH};
constexpr int kBorderStyleProps[4] = {STYLE_PROP_BORDER_LEFT_STYLE, STYLE_PROP_BORDER_TOP_STYLE,
                                      STYLE_PROP_BORDER_RIGHT_STYLE, STYLE_PROP_BORDER_BOTTOM_STYLE};

// The box properties, and whether one of them is inherited.
struct BoxPropertyGivers {
  StylePropertyMask givers;  // the box properties and their shorthands
  bool anyInherited = false;
};

const BoxPropertyGivers& BoxGivers() {
  static const BoxPropertyGivers box = [] {
    BoxPropertyGivers made;
    auto add = [&made](int propertyId) {
      const StylePropertyFacts* facts = FindStylePropertyFacts(propertyId);
      if (facts) made.givers.Add(facts->givers);
      made.anyInherited = made.anyInherited || !facts || facts->inherited;
    };
    add(STYLE_PROP_WIDTH);
    for (const int* props : {kMarginProps, kPaddingProps, kBorderWidthProps, kBorderStyleProps})
      for (int i = 0; i < 4; ++i) add(props[i]);
    return made;
  }();
  return box;
}

}  // namespace

bool MayGiveBoxProperties(const StyleSet* style) {
  return style && !style->GivesNothing() && (BoxGivers().anyInherited || style->NamesAnyOf(BoxGivers().givers));
}

namespace {

// Which box properties a style's own declarations can give. A property that
// is not inherited is given by those declarations or not at all: one that
// neither they nor a shorthand of it name needs no cascade walk, and a box
// asks for seventeen, of which a style names few.
class DeclaredBoxProperties {
 public:
  explicit DeclaredBoxProperties(const StyleSet* style) : style_(style) {}
  // The style to ask for the property: null when it cannot give it.
  const StyleSet* For(int propertyId) const { return MayGive(propertyId) ? style_ : nullptr; }

 private:
  bool MayGive(int propertyId) const {
    const StylePropertyFacts* facts = FindStylePropertyFacts(propertyId);
    return !facts || facts->inherited || style_->NamesAnyOf(facts->givers);
  }

  const StyleSet* style_;
};

LONG& Side(RECT& r, int i) { return i == 0 ? r.left : i == 1 ? r.top : i == 2 ? r.right : r.bottom; }

CssBorderWidth ReadBorderWidth(const StyleSet* style, int propertyId, BoxFontSize fontSize) {
  CssBorderWidth width;
  StyleValueRef value;
  if (!style || !style->GetProperty(propertyId, value)) return width;
  switch (value.GetType()) {
    case STYLE_VALUE_PERCENTAGE: width.given = width.percent = true; break;
    case STYLE_VALUE_NUMBER:
    case STYLE_VALUE_LENGTH:
      width.given = true;
      width.pixels =
          static_cast<int>(std::lround(value.GetType() == STYLE_VALUE_NUMBER
                                           ? value.GetNumber()
                                           : value.GetLength(STYLE_UNIT_PX, fontSize.Pixels(), fontSize.RootPixels())));
      break;
    default: {
      // Looked up once: every side of every box asks.
      static const int kWidthKeywords[] = {FindStyleValueKeyword(u"thin"), FindStyleValueKeyword(u"medium"),
                                           FindStyleValueKeyword(u"thick")};
      for (int i = 0; i < 3; ++i)
        if (value.GetKeyword() && value.GetKeyword() == kWidthKeywords[i]) width.keyword = i + 1;
    }
  }
  return width;
}

BorderStyleState ReadBorderStyle(const StyleSet* style, int propertyId) {
  StyleValueRef value;
  if (!style || !style->GetProperty(propertyId, value)) return BorderStyleState::kAbsent;
  static const int kShownStyles[] = {FindStyleValueKeyword(u"dashed"), FindStyleValueKeyword(u"dotted"),
                                     FindStyleValueKeyword(u"double"), FindStyleValueKeyword(u"groove"),
                                     FindStyleValueKeyword(u"inset"),  FindStyleValueKeyword(u"outset"),
                                     FindStyleValueKeyword(u"ridge"),  FindStyleValueKeyword(u"solid")};
  const int keyword = value.GetKeyword();
  for (const int shown : kShownStyles)
    if (keyword && keyword == shown) return BorderStyleState::kShown;
  return BorderStyleState::kNone;  // none, hidden and anything invalid
}

bool IsLinkedImage(const Run* run) {
  if (!run->IsTagged() || run->tag != TAG_IMG) return false;
  for (const Run* up = run->GetParent(); up; up = up->GetParent())
    if (up->IsTagged() && up->tag == TAG_A && up->GetAttribute(ATTR_HREF, nullptr, false)) return true;
  return false;
}

// Which sides a style set: the margins, the paddings (the left one takes a
// list's indent in a standards page) and the border styles, with the border
// widths it gave.
struct GivenSides {
  bool margins[4] = {};
  bool paddings[4] = {};
  bool borderStyles[4] = {};
  CssBorderWidth borderWidths[4];
};

// The sides a style that may give box properties gives, and which of them
// it set. percent is set when a percentage made the box depend on the
// container's width.
BoxMetrics StyledBox(const StyleSet* style, bool linkedImage, int containerWidth, BoxFontSize fontSize,
                     GivenSides* given, bool* percent) {
  BoxMetrics box;
  bool specified = false;
  const DeclaredBoxProperties declared(style);
  box.width =
      BoxSideAgainst(declared.For(STYLE_PROP_WIDTH), STYLE_PROP_WIDTH, containerWidth, fontSize, &specified, percent);
  for (int i = 0; i < 4; ++i) {
    Side(box.margins, i) = BoxSideAgainst(declared.For(kMarginProps[i]), kMarginProps[i], containerWidth, fontSize,
                                          &given->margins[i], percent);
    Side(box.paddings, i) = std::max(0, BoxSideAgainst(declared.For(kPaddingProps[i]), kPaddingProps[i], containerWidth,
                                                       fontSize, &given->paddings[i], percent));
    given->borderWidths[i] = ReadBorderWidth(declared.For(kBorderWidthProps[i]), kBorderWidthProps[i], fontSize);
    const BorderStyleState borderStyle = ReadBorderStyle(declared.For(kBorderStyleProps[i]), kBorderStyleProps[i]);
    given->borderStyles[i] = borderStyle != BorderStyleState::kAbsent;
    Side(box.borders, i) = ResolveBorderWidth(given->borderWidths[i], borderStyle, linkedImage);
  }
  return box;
}

// A box no style speaks for: only a linked image's border.
BoxMetrics UnstyledBox(bool linkedImage) {
  BoxMetrics box;
  const int border = ResolveBorderWidth(CssBorderWidth{}, BorderStyleState::kAbsent, linkedImage);
  box.borders = RECT{border, border, border, border};
  return box;
}

// The list indent a box takes on its left margin. Quirks pages keep the
// indent only where the style leaves the margin open; a standards page
// keeps it unless the margin is set to 0, and a left padding the style
// gives stands in its place, as the indent is a browser's list padding.
int DefaultIndent(const Run* run, const BoxMetrics& box, const GivenSides& given, bool standards) {
  if (!standards) return given.margins[0] ? 0 : TagDefaultIndent(run);
  if (given.paddings[0] || (given.margins[0] && box.margins.left == 0)) return 0;
  return TagDefaultIndent(run);
}

// percent is set when a percentage made the box depend on the container's
// width.
BoxMetrics ComputeBoxMetrics(const Run* run, const StyleSet* style, int containerWidth, BoxFontSize fontSize,
                             int useDefaults, bool standards, bool* percent) {
  const bool linkedImage = IsLinkedImage(run);
  GivenSides given;
  BoxMetrics box = MayGiveBoxProperties(style)
                       ? StyledBox(style, linkedImage, containerWidth, fontSize, &given, percent)
                       : UnstyledBox(linkedImage);
  if (useDefaults) {
    // A side the style leaves open takes the tag's spacing.
    RECT defaults = standards ? StandardsTagDefaultMargins(run, fontSize.Pixels()) : TagDefaultMargins(run);
    const int indent = DefaultIndent(run, box, given, standards);
    for (int i = 0; i < 4; ++i)
      if (!given.margins[i]) Side(box.margins, i) = Side(defaults, i);
    box.margins.left += indent;
    const CellDefaultInsets cell = TagDefaultCellInsets(run);
    for (int i = 0; i < 4; ++i) {
      if (Side(box.borders, i) == 0) Side(box.borders, i) = cell.border;
      if (Side(box.paddings, i) == 0) Side(box.paddings, i) = cell.padding;
    }
    // A field set's sides without a border style of their own take its
    // groove, of the width the style gives or else 2.
    TagDefaultInsets own = FieldSetDefaultInsets(run, fontSize.Pixels());
    for (int i = 0; i < 4; ++i) {
      if (!given.paddings[i]) Side(box.paddings, i) = std::max(Side(box.paddings, i), Side(own.paddings, i));
      if (own.border && !given.borderStyles[i]) {
        const CssBorderWidth& width = given.borderWidths[i];
        Side(box.borders, i) =
            width.given || width.keyword ? ResolveBorderWidth(width, BorderStyleState::kShown, false) : own.border;
      }
    }
  }
  return box;
}

// The box kept for the defaults flag, when it was stored for this width or,
// with byStyle, from this style at any width when no percentage counted.
bool FindKeptBoxMetrics(Run* run, const StyleSet* style, bool byStyle, int containerWidth, int useDefaults,
                        BoxMetrics* out) {
  LayoutViewCache* cache = FindViewCache(run);
  if (!cache) return false;
  const CachedBoxMetrics* kept =
      useDefaults ? cache->boxMetricsWithDefaults.get() : (cache->boxMetrics ? &*cache->boxMetrics : nullptr);
  const BoxMetricsSource& source = cache->boxMetricsSources[useDefaults ? 1 : 0];
  if (!kept || kept->defaultsFlag != useDefaults) return false;
  if (kept->percentageBase != containerWidth && !(byStyle && source.anyWidth && source.style == style)) return false;
  LONG width = 0;
  kept->Get(width, out->margins, out->borders, out->paddings);
  out->width = width;
  return true;
}

}  // namespace

int GetBoxSide(const StyleSet* style, int propertyId, int containerWidth, BoxFontSize fontSize, bool* specified) {
  return BoxSideAgainst(style, propertyId, containerWidth, fontSize, specified, nullptr);
}

bool FindCachedBoxMetrics(Run* run, int containerWidth, int useDefaults, BoxMetrics* out) {
  return FindKeptBoxMetrics(run, nullptr, false, containerWidth, useDefaults, out);
}

bool FindCachedBoxMetrics(Run* run, const StyleSet* style, int containerWidth, int useDefaults, BoxMetrics* out) {
  return FindKeptBoxMetrics(run, style, true, containerWidth, useDefaults, out);
}

BoxMetrics GetBoxMetrics(Run* run, const StyleSet* style, int containerWidth, BoxFontSize fontSize, int useDefaults,
                         bool standards) {
  BoxMetrics box;
  if (FindCachedBoxMetrics(run, style, containerWidth, useDefaults, &box)) return box;
  return ComputeAndKeepBoxMetrics(run, style, containerWidth, fontSize, useDefaults, standards);
}

BoxMetrics ComputeAndKeepBoxMetrics(Run* run, const StyleSet* style, int containerWidth, BoxFontSize fontSize,
                                    int useDefaults, bool standards) {
  // A box that neither a style nor the tag's spacing shapes costs less to
  // work out again than to keep: most elements of a page have one.
  if (!useDefaults && !MayGiveBoxProperties(style)) return UnstyledBox(IsLinkedImage(run));
  LayoutViewCache* cache = GetOrCreateViewCache(run, true);
  bool percent = false;
  const BoxMetrics box = ComputeBoxMetrics(run, style, containerWidth, fontSize, useDefaults, standards, &percent);
  if (cache) {
    if (useDefaults && !cache->boxMetricsWithDefaults)
      cache->boxMetricsWithDefaults.reset(new (std::nothrow) PooledBoxMetrics);
    CachedBoxMetrics* slot = useDefaults ? cache->boxMetricsWithDefaults.get() : &cache->boxMetrics.emplace();
    if (slot) {
      slot->Set(box.width, box.margins, box.borders, box.paddings, containerWidth, useDefaults);
      cache->boxMetricsSources[useDefaults ? 1 : 0] = BoxMetricsSource{style, !percent};
    }
  }
  return box;
}
