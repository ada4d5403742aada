// Items that show markup as a mark rather than as content: a KWOBJECT
// element (a built-in picture), verbatim markup the parser rejected, a
// toggle-visibility stretch, an A element with a NAME (an anchor picture)
// and an HR element (a horizontal rule).
#pragma once

#include <memory>

#include "engine/layout/objects/view_item_object_mark.h"

template <class T>
std::unique_ptr<ViewItem> MakeItem(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
  return std::make_unique<T>(parent, offset, box, index);
}

class ViewItemKwObject : public ViewItemIconMark {
 public:
  ViewItemKwObject(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItemIconMark(kItemKwObject, parent, offset, box, index) {}
  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
};

class ViewItemInvalidMarkup : public ViewItemObjectMark {
 public:
  ViewItemInvalidMarkup(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItemObjectMark(kItemInvalidMarkup, parent, offset, box, index) {}
  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32*, ViewBlockList*, ViewStyleResolver*) override {}
  int HitTest(const POINT& pt, ItemHit* out) override;
  int GetCursor(const POINT& pt) override;
  int IsObject() override { return 1; }
};

class ViewItemInvisible : public ViewItem {
 public:
  ViewItemInvisible(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItem(kItemInvisible, parent, offset, box, index) {}
  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32*, ViewBlockList*, ViewStyleResolver*) override {}
  int HitTest(const POINT& pt, ItemHit* out) override;
  int GetCursor(const POINT&) override { return kCursorArrow; }
  int ShowsNothing() override { return 1; }
  const char16_t* GetContextMenu(const ContextMenuQuery& query) override { return ChooseTextContextMenu(query, 0); }
};

class ViewItemNamedAnchor : public ViewItemIconMark {
 public:
  ViewItemNamedAnchor(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItemIconMark(kItemNamedAnchor, parent, offset, box, index) {}
  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  int IsObject() override { return 1; }
  int IsDraggable() override { return 1; }
  const char16_t* GetContextMenu(const ContextMenuQuery&) override { return u"TLAnchorContext"; }
  int CaretOffsetAfter() override { return hasContent ? kOffsetInsideStart : kOffsetAfter; }

  int hasContent = 0;
};

class ViewItemRule : public ViewItem {
 public:
  ViewItemRule(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItem(kItemRule, parent, offset, box, index) {}
  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  void HighlightAll(CDC32* dc, const RECT* clip, int flag) override;
  void HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) override;
  void HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) override;
  void HighlightBetween(CDC32* dc, const RECT*, const RECT*, const RECT* band, int flag) override {
    HighlightAll(dc, band, flag);
  }
  int HitTest(const POINT& pt, ItemHit* out) override;
  int GetCursor(const POINT& pt) override;
  int IsDraggable() override { return 1; }
  const char16_t* GetContextMenu(const ContextMenuQuery&) override { return u"TLHRContext"; }
  RECT* GetCaretRect(RECT* out, const ViewItemCursor* at, const RunPos* pos) override;
  void GetLeftEdgeRect(RECT* out) override;
  void GetRightEdgeRect(RECT* out) override;

  // The rule's span: its left and right in absolute coordinates, the item's
  // top and bottom.
  RECT SpanRect();

  RECT ruleRect{0, 0, 0, 0};  // relative to the item's top-left
  int noShade = 0;
  // The style sheet's height, background or borders make the rule a box,
  // drawn in its background colour between its CSS borders.
  int styledBox = 0;
};

// The dark and light colours of outlines and rules on a background.
COLORREF OutlineDarkColor(COLORREF background);
COLORREF OutlineLightColor(COLORREF background);

// Registers the five classes under their codes (once).
void RegisterMarkerItemClasses();
