/*
 * Carries a hotspot between an AREA run's attributes and the shape's fields, and does what the
 * kinds share: handle hit tests and drawing, comparison, and the repaint rectangle. The factory
 * picks the kind from the run's SHAPE, then ReadFromRun() fills the link fields and hands the
 * COORDS text to the kind's ReadCoords(). WriteAttributes() goes the other way, starting from the
 * run's own attributes so that those the shape doesn't hold survive. BeginChange() and EndChange()
 * go around an edit and leave in invalid the area to repaint.
 */
#include "images/maps/image_map_shape.h"

#include "engine/markup/tags/tag_library_list.h"
#include "engine/markup/tags/tag_library_scope.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/drawing/dc32.h"
#include "foundation/urls/url_escape.h"
#include "images/maps/image_map_circle.h"
#include "images/maps/image_map_poly.h"
#include "images/maps/image_map_rect.h"
#include "platform/win/paint/rect.h"

namespace {

constexpr int kImageMapUtf8 = 65001;

bool IsMapBlank(char16_t c) { return c == u' ' || c == u'\t'; }

CString AreaAttribute(Run* area, int attrId) {
  CString text;
  area->GetAttributeInto(attrId, u"", text, false);
  return text;
}

}  // namespace

int CImageMapShape::HitTestHandle(POINT p) const {
  const int reach = kImageMapHandleReach + kImageMapHandleSlack;
  // Where handles overlap, as on a very small shape, the lowest number wins.
  for (int number = FirstHandle(); number < FirstHandle() + HandleCount(); ++number) {
    const POINT h = HandlePoint(number);
    // The reach is 3 + 2 = 5 and the far side is excluded, so a handle at x = 20 takes 15 to 24.
    if (p.x >= h.x - reach && p.x < h.x + reach && p.y >= h.y - reach && p.y < h.y + reach) return number;
  }
  return -1;
}

void CImageMapShape::DrawHandles(CDC32* dc, POINT offset, COLORREF colour) const {
  for (int number = FirstHandle(); number < FirstHandle() + HandleCount(); ++number) {
    const POINT h = HandlePoint(number);
    const RECT square{offset.x + h.x - kImageMapHandleReach, offset.y + h.y - kImageMapHandleReach,
                      offset.x + h.x + kImageMapHandleReach, offset.y + h.y + kImageMapHandleReach};
    dc->FillSolidRectLogical(square, colour);
  }
}

void CImageMapShape::CopyFrom(const CImageMapShape& other) {
  areaRun = other.areaRun;
  href = other.href;
  target = other.target;
  alt = other.alt;
}

void CImageMapShape::ReadFromRun(Run* area) {
  areaRun = area;
  href.Empty();
  UnescapeURL(AreaAttribute(area, ATTR_HREF), href, nullptr, kImageMapUtf8);
  target = AreaAttribute(area, ATTR_TARGET);
  // A missing ALT and an empty one have to stay apart: null leaves alt empty, while an empty value
  // loads the marker text, which WriteAttributes() turns back into an empty ALT.
  const char16_t* altText = area->GetAttribute(ATTR_ALT, nullptr, false);
  if (!altText)
    alt.Empty();
  else if (!*altText)
    alt.LoadString(kImageMapEmptyAltText);
  else
    alt = altText;
  ReadCoords(AreaAttribute(area, ATTR_COORDS));
}

// Reads from the start and stops at the first place where no number begins, leaving the rest of
// out untouched, so callers fill it with defaults first. "10, 20 ,5" gives 10, 20 and 5.
int CImageMapShape::ReadNumbers(const CString& coords, int* out, int most) {
  const char16_t* at = coords.GetString();
  int count = 0;
  while (count < most) {
    const char16_t* start = at;
    bool negative = false;
    if (*at == u'-' || *at == u'+') negative = *at++ == u'-';
    if (*at < u'0' || *at > u'9') {
      at = start;
      break;
    }
    long long value = 0;
    while (*at >= u'0' && *at <= u'9') {
      // Digits past the limit are skipped but not added, so a long run of them can't overflow
      // value; the result is then held to the int range.
      if (value < 0x7FFFFFFF) value = value * 10 + (*at - u'0');
      ++at;
    }
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    out[count++] = static_cast<int>(negative ? -value : value);
    while (IsMapBlank(*at)) ++at;
    // One comma is taken per number, so "1,,2" ends after the 1.
    if (*at == u',') ++at;
    while (IsMapBlank(*at)) ++at;
  }
  return count;
}

const char16_t* CImageMapShape::KindName(const CImageMapShape& shape) {
  if (shape.IsCircle()) return u"circle";
  if (shape.IsPoly()) return u"poly";
  return u"rect";
}

void CImageMapShape::WriteAttributes(AttrList& list, int attrId) const {
  // The copy comes first because the settings below are laid over it. A shape without a run adds
  // to what the list already holds.
  if (areaRun) list.CopyFrom(areaRun->attrs);
  const auto selected = [attrId](int id) { return attrId == 0 || attrId == id; };
  if (selected(ATTR_SHAPE)) {
    CString kind = KindName(*this);
    GetTagLibraryRegistry().ApplyValueCase(TagLibraryScope{}, TAG_AREA, ATTR_SHAPE, kind);
    list.SetCStringValue(ATTR_SHAPE, kind);
  }
  if (selected(ATTR_COORDS)) list.SetCStringValue(ATTR_COORDS, GetCoordsText());
  if (selected(ATTR_HREF)) {
    CString escaped;
    EscapeURL(href, escaped, false, kImageMapUtf8);
    // An empty link removes the attribute instead of writing an empty one.
    if (escaped.IsEmpty())
      list.Remove(ATTR_HREF);
    else
      list.SetCStringValue(ATTR_HREF, escaped);
  }
  if (selected(ATTR_TARGET)) {
    if (target.IsEmpty())
      list.Remove(ATTR_TARGET);
    else
      list.SetCStringValue(ATTR_TARGET, target);
  }
  if (selected(ATTR_ALT)) {
    CString marker;
    marker.LoadString(kImageMapEmptyAltText);
    // ALT and TITLE go together: clearing the text removes both and a real text sets both. The
    // marker writes an empty ALT and leaves TITLE as the run had it.
    if (alt.IsEmpty()) {
      list.Remove(ATTR_ALT);
      list.Remove(ATTR_TITLE);
    } else if (alt == marker) {
      list.SetCStringValue(ATTR_ALT, CString());
    } else {
      list.SetCStringValue(ATTR_ALT, alt);
      list.SetCStringValue(ATTR_TITLE, alt);
    }
  }
}

bool CImageMapShape::DiffersFrom(const CImageMapShape* other) const {
  return !other || GetCoordsText() != other->GetCoordsText() || href != other->href || target != other->target ||
         alt != other->alt;
}

// Must be called before the shape is altered, since it records the old place. Bounds of
// 10,10,40,40 grow by 7 to 3,3,47,47.
void CImageMapShape::BeginChange() { invalid = Grown(GetBounds(), kImageMapInvalidMargin); }

void CImageMapShape::EndChange() {
  // Adds the new place to the old one: after a move by 5,2 the grown bounds are 8,5,52,49 and the
  // union is 3,3,52,49.
  const RECT now = Grown(GetBounds(), kImageMapInvalidMargin);
  ::UnionRect(&invalid, &invalid, &now);
}

std::unique_ptr<CImageMapShape> CreateImageMapShape(int kind) {
  switch (kind) {
    case 0: return std::make_unique<CImageMapCircle>();
    case 1: return std::make_unique<CImageMapRect>();
    case 2: return std::make_unique<CImageMapPoly>();
    default: return nullptr;
  }
}

std::unique_ptr<CImageMapShape> CreateImageMapShapeFromRun(Run* area) {
  const CString name = AreaAttribute(area, ATTR_SHAPE);
  // Rectangle unless a name below matches, so the kind is one that CreateImageMapShape() knows and
  // the result needs no null check.
  int kind = 1;
  if (name.CompareNoCase(u"circ") == 0 || name.CompareNoCase(u"circle") == 0)
    kind = 0;
  else if (name.CompareNoCase(u"poly") == 0 || name.CompareNoCase(u"polygon") == 0)
    kind = 2;
  std::unique_ptr<CImageMapShape> shape = CreateImageMapShape(kind);
  shape->ReadFromRun(area);
  return shape;
}

std::unique_ptr<CImageMapShape> CreateImageMapShapeAtPoint(int kind, POINT p) {
  std::unique_ptr<CImageMapShape> shape = CreateImageMapShape(kind);
  // An unknown kind gives null, which is passed on to the caller.
  if (shape) shape->InitAtPoint(p);
  return shape;
}
