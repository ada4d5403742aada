// The arrow keys a selected image takes itself (moving or sizing its crop
// frame); kept apart from the table items, whose headers clash with it.
#pragma once

class ViewItem;

// 1 when the item is an image that took the key.
int OfferArrowKeyToImage(ViewItem* item, int key, int count, bool shift, bool ctrl);
