/*
 * Finds the run under a point of the window and, from it, the link. LinkAtClientPoint starts at
 * the run RunAtClientPoint returns and climbs to the A element around it. IsLinkClick stands apart
 * and compares two points only.
 */
#include "engine/view/view/paint/view_links.h"

#include <cstdlib>

#include "engine/layout/items/view_item.h"
#include "engine/layout/items/view_item_text.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/selection/point_location.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"

// Found from the layout alone: a page that is only read may never have had
// a caret, which the view's own hit test asks for.
Run* RunAtClientPoint(CorvelView& view, POINT client, ViewItem** found) {
  if (found) *found = nullptr;
  if (!view.GetBlockList()) return nullptr;
  const POINT scroll = view.GetScrollPosition();
  const POINT page{client.x + scroll.x, client.y + scroll.y};
  ViewItemCursor cursor;
  LocateAtPoint(&view, page, &cursor, nullptr, true);
  ViewItem* item = cursor.GetItem();
  // Set before the checks below, so the caller can get an item even when the result is null.
  if (found) *found = item;
  if (!item) return nullptr;
  if (!item->IsType(kItemText)) return item->GetSourceRun();
  RECT bounds{};
  item->GetAbsoluteRect(&bounds);
  // A point outside the text's box hits no character. Right and bottom are exclusive: in a box
  // from 10 to 50, x = 50 misses.
  if (page.x < bounds.left || page.x >= bounds.right || page.y < bounds.top || page.y >= bounds.bottom) return nullptr;
  CClientDC32 dc(&view);
  view.PrepareDC32(&dc, nullptr);
  return static_cast<ViewItemText*>(item)->PositionAtPoint(&dc, view.GetStyleResolver(), page).run;
}

CString LinkAtClientPoint(CorvelView& view, POINT client, CString* target) {
  Run* run = RunAtClientPoint(view, client);
  Run* anchor = run && run->IsTagged() && run->tag == TAG_A ? run : run ? run->FindAncestorWithTag(TAG_A) : nullptr;
  const char16_t* href = anchor ? anchor->GetAttribute(ATTR_HREF, nullptr, false) : nullptr;
  // An A element without HREF is no link, and target is then left as it was.
  if (target && href) *target = anchor->GetAttribute(ATTR_TARGET, u"", false);
  return href ? CString(href) : CString();
}

// Each axis is judged alone: from (10, 10), a release at (12, 8) is a click and one at (13, 10) is
// not.
bool IsLinkClick(POINT pressed, POINT released) {
  return std::abs(released.x - pressed.x) <= 2 && std::abs(released.y - pressed.y) <= 2;
}
