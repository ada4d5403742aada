// The geometry structs of LONG members that the drag-and-drop interfaces and
// the printer driver interface share.
#pragma once

#include "platform/base/system/windef.h"

struct POINTL {
  LONG x;
  LONG y;
};
struct SIZEL {
  LONG cx;
  LONG cy;
};
struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
