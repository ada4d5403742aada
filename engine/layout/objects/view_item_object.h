// ViewItemObject: a zero-width stop at the start or the end of an object
// element with generated children (a library item), where the caret can
// stand and the object's context menu is offered.
#pragma once

#include <memory>

#include "engine/layout/items/view_item.h"

class ViewItemObject : public ViewItem {
 public:
  ViewItemObject(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItem(kItemObject, parent, offset, box, index) {}
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemObject>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32*, ViewBlockList*, ViewStyleResolver*) override {}
  RECT* GetCaretRect(RECT* out, const ViewItemCursor* at, const RunPos* pos) override;
  int MoveCaret(ViewItemCursor* at, int key, int mode, int cx, int cy, int* goalX, RECT* caret, RunPos* pos) override;
  int IsObject() override { return 1; }
  int IsDraggable() override { return 1; }
  const char16_t* GetContextMenuName() const { return u"TLLibaryItemContext"; }
  // The caret at the stop's edge; never an object selection.
  RunPos HitTest(RECT* caret);

  int atEnd = 0;  // the stop made on leaving the element
};
