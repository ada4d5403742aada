// ViewItemEditable: an item that selects as a rectangle with a frame or
// eight handles, and that the user resizes with the mouse; a resize ends in
// one undoable edit of the element's WIDTH and HEIGHT.
#pragma once

#include "engine/layout/items/view_item.h"

class ViewItemEditable : public ViewItem {
 public:
  ViewItemEditable(int typeCode, CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index, int canResize)
      : ViewItem(typeCode, parent, offset, box, index), resizable(canResize) {}

  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  void HighlightAll(CDC32* dc, const RECT* clip, int withHandles) override;
  void HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) override;
  void HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) override;
  void HighlightBetween(CDC32* dc, const RECT* startCaret, const RECT* endCaret, const RECT* band, int flag) override;
  int GetCursor(const POINT& pt) override;
  int BeginTrack(CDC32* dc, POINT* pt, ItemEditHost* host) override;
  void Track(CDC32* dc, POINT* pt, ItemEditHost* host) override;
  void EndTrack(CDC32* dc, POINT* pt, ItemEditHost* host, int threshold) override {
    EndTrackImpl(dc, pt, host, threshold);
  }

  virtual void DrawContent(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) = 0;
  virtual int GetContentCursor(const POINT& pt) = 0;
  virtual void ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged, int heightChanged);
  virtual void ComputeMinTrackSize();
  virtual void SetSelectedLook(int /*on*/) {}
  virtual void AfterSelectionDraw() {}
  virtual void DrawPlaceholder(CDC32* dc, const RECT* r) = 0;
  virtual void DrawHandles(CDC32* dc, const RECT* r);
  virtual void DrawFrame(CDC32* dc, const RECT* r);
  virtual void InvertClipped(CDC32* dc, const RECT* r, const RECT* clip);
  virtual void EndTrackImpl(CDC32* dc, POINT* pt, ItemEditHost* host, int threshold);
  // Whether the item's picture keeps its proportions while the corner is
  // dragged without SHIFT (images) or only with it (others).
  virtual bool KeepsAspectWithoutShift() { return false; }

  // The 8 x 8 rectangle of handle 0 top-left ... 7 right-middle of r.
  static RECT HandleRect(int handle, const RECT& r);
  int HitHandle(int handle, const RECT& r, POINT pt);
  static int IsVisibleIn(CDC32* dc, const RECT* clip, const RECT& r);
  void DrawTrackFrame(CDC32* dc, const RECT& r);
  void TakeHandlesDown(CDC32* dc, RECT absolute);

  int trackLeft = 0, trackTop = 0;
  int trackRight = 0, trackBottom = 0;
  int startRight = 0, startBottom = 0;
  int minRight = 0, minBottom = 0;
  int showsSelection = 1;
  int handlesShown = 0;
  int lookToggled = 0;
  int resizable;
  int feedbackShown = 0;
  int moved = 0;
  int grabX = 0, grabY = 0;
  int lockX = 0, lockY = 0;
  double aspect = 1.0;
  int insetX = 0, insetY = 0;
};

// WIDTH and HEIGHT of the run for the item's new rectangle (a percentage
// stays one of the item's container); one recorded edit of the document when
// they change. 1 when anything changed. Called inside an open edit step, the
// change joins that step.
int SetSizeAttributes(ViewItem& item, Run* sizeRun, const RECT* newRect, ItemEditHost* host, int width, int height);
