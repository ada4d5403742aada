#include "engine/layout/items/layer_pos.h"

POINT* CorvelLayerPos::GetAbsolutePos(POINT* out) const {
  LONG sx = 0;
  LONG sy = 0;
  for (const CorvelLayerPos* p = this; p; p = p->parent) {
    sx += p->x;
    sy += p->y;
  }
  out->x = sx;
  out->y = sy;
  return out;
}
