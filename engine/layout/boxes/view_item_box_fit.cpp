// Boxes fit to what they hold: the right edge their content needs, and
// shrinking back to it when wide content leaves; and the box whose border a
// point lies on.
#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

// Measures how far right a box's content reaches, narrows boxes to it, and finds the box whose
// border lies near a point. ContentRight works down through the child boxes. ShrinkToContent and
// ShrinkParentToContent pass a narrowing up from parent to parent until an edge stays put or the
// root lowers its list's contentWidth. ShrinkTo instead pushes a given edge down the tree.
// FindBoxAt tests a box before its children and can ask HitTestEdge for a stricter answer.
bool InsideBody(const Run* run) {
  for (const Run* r = run; r; r = r->GetParent())
    if (r->IsTagged() && r->tag == TAG_BODY) return true;
  return false;
}

RECT Grown(const RECT& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

bool Inside(POINT p, const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

int ViewItemBox::ContentRight() const {
  const int left = rect.left + padding.left;
  int right = left;
  for (const ViewItemBase* child : children_) {
    if (child->baseKind == 1) {
      const auto* b = static_cast<const ViewItemBox*>(child);
      right =
          std::max(right, static_cast<int>(b->ContentRight() + b->padding.right + b->borders.right + b->margins.right));
    } else {
      right = std::max(right, static_cast<int>(ItemRectInTree(static_cast<const ViewItem*>(child)).right));
    }
  }
  right += padding.right;
  if (cssWidth > 0) {
    const int declared =
        LegacyBoxModel() ? rect.left + cssWidth - borders.left - borders.right : rect.left + padding.left + cssWidth;
    right = std::max(right, declared);
  }
  // contentWidth is a floor: with left 0, no padding, contentWidth 100 and one item ending at 60,
  // the result is 100.
  return std::max(right, left + padding.right + contentWidth);
}

void ViewItemBox::ShrinkTo(int right) {
  if (cssWidth > 0) {
    // On a quirks page cssWidth includes the borders, while rect lies inside them: 100 with
    // 2-pixel borders leaves 96. Otherwise padding comes on top: 100 with padding 10 on each side
    // gives 120.
    const int declared = LegacyBoxModel() ? rect.left + cssWidth - borders.left - borders.right
                                          : rect.left + padding.left + padding.right + cssWidth;
    right = std::max(right, declared);
  }
  if (right >= rect.right) return;
  for (ViewItemBase* child : children_)
    if (child->baseKind == 1) {
      auto* b = static_cast<ViewItemBox*>(child);
      // rect leaves out border and margin, so both come off the child's target; the child then
      // applies its own declared width, which does not hold this box back.
      b->ShrinkTo(right - padding.right - b->borders.right - b->margins.right);
    }
  rect.right = right;
}

void ViewItemBox::ShrinkToContent() {
  if (!box) return;
  box->ShrinkParentToContent();
}

void ViewItemBox::ShrinkParentToContent() {
  if (IsRoot()) {
    auto* root = static_cast<ViewItemBoxRoot*>(this);
    if (root->trackListWidth && root->list) {
      const int edge = rect.right + margins.right;
      if (edge < root->list->contentWidth) root->list->contentWidth = edge;
    }
    return;
  }
  const int right = ContentRight();
  // Only a real narrowing is stored and passed on; an unchanged edge gives the ancestors nothing
  // new to measure, so the climb ends here.
  if (right < rect.right) {
    rect.right = right;
    ShrinkToContent();
  }
}

bool ViewItemBox::HitTestEdge(POINT pt) const {
  if (!run || !InsideBody(run)) return false;
  bool outlined = false;
  if (run->IsTagged() && run->tag == TAG_DIV) {
    outlined = run->GetAttribute(ATTR_CLASS, nullptr, false) || run->GetAttribute(ATTR_ID, nullptr, false) ||
               run->GetAttribute(ATTR_STYLE, nullptr, false);
  } else if (run->IsTagged() && (run->IsBlockElement(true) || run->tag == TAG_SPAN)) {
    outlined = IsAbsoluteLayer(run) || IsRelativeLayer(run) || floatsByCss;
  }
  if (!outlined) return false;
  const POINT at = AbsolutePos();
  const RECT outer = Grown(RectOffset(GetBorderRect(), at.x, at.y), 3);
  // The hit band runs from 3 pixels outside the border box to 3 inside the padding box, so a
  // 3-pixel border can be hit across 9. A padding box at most 6 pixels wide or high has no inside
  // and counts as edge throughout.
  const RECT inner = Grown(RectOffset(rect, at.x, at.y), -3);
  return Inside(pt, outer) && !Inside(pt, inner);
}

ViewItemBox* ViewItemBox::FindBoxAt(POINT pt, const std::vector<int>& tags, int tolerance, bool requireBody,
                                    bool useRollover) {
  const POINT at = AbsolutePos();
  const RECT outer = RectOffset(GetBorderRect(), at.x, at.y);
  const RECT square{pt.x - tolerance, pt.y - tolerance, pt.x + tolerance, pt.y + tolerance};
  if (!RectsMeet(square, outer)) return nullptr;
  bool qualifies = run != nullptr;
  // An empty tag list accepts any container; otherwise the tag must be listed, with an untagged
  // run looked up as 0.
  if (qualifies && (!run->IsContainer() || !tags.empty()))
    qualifies = std::find(tags.begin(), tags.end(), run->IsTagged() ? run->tag : 0) != tags.end();
  if (qualifies && useRollover) qualifies = HitTestEdge(pt);
  if (qualifies) {
    // The border bands, each a pixel wider than its border, inwards.
    const RECT bands[4] = {{outer.left, outer.top, outer.right, outer.top + borders.top + 1},
                           {outer.right - borders.right - 1, outer.top, outer.right, outer.bottom},
                           {outer.left, outer.bottom - borders.bottom - 1, outer.right, outer.bottom},
                           {outer.left, outer.top, outer.left + borders.left + 1, outer.bottom}};
    // Since each band has an extra pixel, a border of 0 can still be hit.
    qualifies = std::any_of(std::begin(bands), std::end(bands), [&](const RECT& b) { return RectsMeet(square, b); });
  }
  if (qualifies && requireBody) qualifies = InsideBody(run);
  if (qualifies) return this;
  for (ViewItemBase* child : children_)
    if (child->baseKind == 1)
      if (ViewItemBox* found =
              static_cast<ViewItemBox*>(child)->FindBoxAt(pt, tags, tolerance, requireBody, useRollover))
        return found;
  return nullptr;
}
