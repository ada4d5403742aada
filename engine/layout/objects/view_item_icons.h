// Icons for markup that has no rendering of its own: ViewItemWidget shows an
// invisible element (script, style sheet, image map, comment, hidden field,
// a visible line break, an element hidden by CSS) and ViewItemThirdParty a
// custom server tag whose specification names an icon. Both select as
// whole objects.
#pragma once

#include <memory>

#include "engine/layout/objects/view_item_object_mark.h"

class ViewItemWidget : public ViewItemIconMark {
 public:
  ViewItemWidget(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index, ViewItem* ownerItem = nullptr)
      : ViewItemIconMark(kItemWidget, parent, offset, box, index), owner(ownerItem) {}
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemWidget>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  int IsObject() override { return 1; }
  int IsDraggable() override { return 1; }
  const char16_t* GetContextMenu(const ContextMenuQuery& query) override;

  // With widgets shown, applets, images, plug-ins, data grids, float boxes
  // and tables carry one: made beside the item in its box, owned by it.
  static bool Carried(int itemType);
  static void Attach(ViewItem* to, CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index);
  // Whether x falls in the band a carried widget answers for: from 5 past
  // its left edge to 5 past its right. False without a widget.
  static bool ZoneTakes(ViewItem* widget, int x);

  // The kind of markup and the picture that shows it.
  static void KindOf(Run* run, ViewStyleResolver* resolver, int* kind, int* picture);

  int kind = 9;
  ViewItem* owner;
};

class ViewItemThirdParty : public ViewItemIconMark {
 public:
  ViewItemThirdParty(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItemIconMark(kItemThirdParty, parent, offset, box, index) {}
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemThirdParty>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  int IsObject() override { return 1; }
  int IsDraggable() override { return 1; }
};

void RegisterIconItemClasses();
