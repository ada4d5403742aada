/*
 * Measures, hit-tests and paints one element of the head pane. GetSize feeds GetRect, and GetRect
 * serves hit testing, visibility and the highlight, so a click lands on the same area that is
 * painted as selected. The position must have been laid out before.
 */
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run.h"
#include "engine/view/head/corvel_header_view.h"
#include "platform/gdi/sys_colors.h"

void CorvelHeaderElement::GetRange(RunRange& out) const { out.Set(startRun, kOffsetBefore, endRun, kOffsetAfter, 2); }

SIZE CorvelHeaderElement::GetSize() const {
  // -1 marks a size that is not set; unless both are set, the icon's own size counts.
  if (width != -1 && height != -1) return SIZE{width, height};
  if (!icon) return SIZE{0, 0};
  return SIZE{icon->width, icon->height};
}

RECT CorvelHeaderElement::GetRect() const {
  const SIZE size = GetSize();
  return RECT{x, y, x + size.cx, y + size.cy};
}

bool CorvelHeaderElement::HitTest(POINT point) const {
  const RECT r = GetRect();
  return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

bool CorvelHeaderElement::ContainsRange(const RunRange& range) const {
  RunRange own;
  GetRange(own);
  ScopedRunCursor cursor;
  // The order matters: the relation is that of range to the element, so inside means within the
  // element.
  const int relation = cursor->CompareRanges(range, own, true);
  return relation == kRangeInside || relation == kRangeEqual;
}

bool CorvelHeaderElement::IsVisible(CDC* dc) const {
  const RECT r = GetRect();
  return dc->RectVisible(&r) != FALSE;
}

void CorvelHeaderElement::Draw(CDC* dc) const {
  if (!icon) return;
  const SIZE size = GetSize();
  // An icon of another size than the element is centred in it.
  const int dx = (size.cx - icon->width) / 2;
  const int dy = (size.cy - icon->height) / 2;
  icon->Draw(dc, x + dx, y + dy, icon->width, icon->height);
}

void CorvelHeaderElement::DrawSelected(CDC* dc) const {
  const RECT r = GetRect();
  // The fill comes first, since it would cover the icon.
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_HIGHLIGHT));
  Draw(dc);
}
