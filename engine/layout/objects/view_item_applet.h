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
  void ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged, int heightChanged) override;
  void DrawPlaceholder(CDC32* dc, const RECT* r) override;

  CorvelURLObject* icon = nullptr;  // one reference
};

// The resolver's default spacing of objects: floated and in-line.
inline constexpr int kObjectHSpaceFloated = 3;
inline constexpr int kObjectHSpaceInline = 0;
inline constexpr int kObjectVSpace = 0;

void RegisterAppletItemClass();
