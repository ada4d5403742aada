// ViewItemApplet: an APPLET element shown as a grey box of the applet's
// size with the built-in applet picture in its middle; resizing it records
// one edit of the APPLET's and its inner IMG's WIDTH and HEIGHT.
#pragma once

#include <memory>

#include "engine/layout/objects/view_item_replaced.h"

class ViewItemApplet : public ViewItemReplacedContentObject {
 public:
  ViewItemApplet(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItemReplacedContentObject(kItemApplet, parent, offset, box, index, 1) {}
  ~ViewItemApplet() override;
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemApplet>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  const char16_t* GetContextMenu(const ContextMenuQuery&) override { return u"TLAppletContext"; }
  int IsObject() override { return 1; }
  int IsDraggable() override { return 1; }
  void DrawContent(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  int GetContentCursor(const POINT& pt) override;
  int HitTest(const POINT& pt, ItemHit* out) override;
  void ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged, int heightChanged) override;
  void DrawPlaceholder(CDC32* dc, const RECT* r) override;

  CorvelURLObject* icon = nullptr;  // one reference
  // The resolver of the last layout: its display flags decide what shows
  // between a caret and a custom object.
  ViewStyleResolver* layoutResolver = nullptr;
};

// Where a point falls on an applet or a plug-in: -1 within the edge margin
// (HSPACE, or 5 without one) before it, 1 within the one after it, 0 on its
// middle or its widget, and on an object too narrow for margins.
int ObjectEdgeSide(ViewItem& item, int hspace, const POINT& pt);
// The cursor there: the I-beam in an edge margin, the arrow elsewhere.
int ObjectEdgeCursor(ViewItem& item, int hspace, const POINT& pt);
// The click there: a caret beside the object in an edge margin, else the
// object selected whole.
int ObjectEdgeHit(ViewItem& item, int hspace, ViewStyleResolver* resolver, const POINT& pt, ItemHit* out);

// The resolver's default spacing of objects: floated and in-line.
inline constexpr int kObjectHSpaceFloated = 3;
inline constexpr int kObjectHSpaceInline = 0;
inline constexpr int kObjectVSpace = 0;

void RegisterAppletItemClass();
