/*
 * Answers 0, the key not taken, for a null item or one that is not a graphic.
 */
#include "engine/view/selection/image_arrow_keys.h"

#include "engine/layout/objects/view_item_graphic.h"

int OfferArrowKeyToImage(ViewItem* item, int key, int count, bool shift, bool ctrl) {
  if (!item || !item->IsType(kItemGraphic)) return 0;
  auto* graphic = dynamic_cast<ViewItemGraphic*>(item);
  return graphic ? graphic->OnArrowKey(key, count, shift ? 1 : 0, ctrl ? 1 : 0) : 0;
}
