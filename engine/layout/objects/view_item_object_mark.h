// The items that stand in a line as one small mark that selects as a whole
// (built-in pictures of invisible markup, server tags, named anchors...):
// the edge-zone hit test and cursor, the inverted selection look and the
// highlight forwarders that they share.
#pragma once

#include "engine/layout/items/view_item.h"
#include "foundation/urls/url_object.h"

// The before and after bounds of an item's edge zones of margin m: clicks
// left of before put the caret before the item, right of after after it.
void ZoneBounds(const RECT& a, int m, int* before, int* after);
// The zone hit test over a (absolute); afterOffset is the caret offset
// after the item ((run, -1) unless the item stands for a start tag only).
int ZoneHitTest(Run* run, const RECT& a, int m, const POINT& pt, int afterOffset, ItemHit* out);
int ZoneCursor(const RECT& a, int m, const POINT& pt);

class ViewItemObjectMark : public ViewItem {
 public:
  using ViewItem::ViewItem;

  // Inverts the item's rectangle.
  void HighlightAll(CDC32* dc, const RECT* clip, int flag) override;
  // All unless the selection only touches the item's end (start).
  void HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) override;
  void HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) override;
  void HighlightBetween(CDC32* dc, const RECT* startCaret, const RECT* endCaret, const RECT* band, int flag) override;
};

// A mark that shows a built-in picture above the baseline: the picture and
// its size, the free space beside it and how far it reaches below.
class ViewItemIconMark : public ViewItemObjectMark {
 public:
  using ViewItemObjectMark::ViewItemObjectMark;
  ~ViewItemIconMark() override;

  int HitTest(const POINT& pt, ItemHit* out) override;
  int GetCursor(const POINT& pt) override;

  // Sizes the item from the built-in picture id (50 x 50 without one).
  void LayoutIcon(BlockLayoutContext* ctx, int pictureId);
  // The picture's place in absolute coordinates.
  RECT IconRect();
  // The text style at end selected, then the picture drawn stretched.
  void DrawIcon(CDC32* dc, ViewStyleResolver* resolver, CorvelURLObject* picture);
  int Margin() const { return sideInset ? sideInset : 2; }
  virtual int CaretOffsetAfter() { return kOffsetAfter; }

  int iconWidth = 50;
  int iconHeight = 50;
  int sideInset = 0;
  int iconDrop = 3;
  CorvelURLObject* icon = nullptr;  // one reference
};
