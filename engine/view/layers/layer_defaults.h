// What a new layer starts with: the user's "Layers Defaults" settings, read
// afresh for each new layer.
#pragma once

#include "platform/base/strings/cstring.h"

struct LayerDefaults {
  CString tag;  // "DIV", "SPAN", "LAYER" or "ILAYER"
  CString visibility;
  CString width;
  CString height;
  CString backgroundColor;
  CString backgroundImage;
  CString alwaysNest;  // "TRUE" nests a layer drawn inside another
  CString resizeFix;   // "TRUE" runs the page scripts' resize fix after an insertion
};

LayerDefaults ReadLayerDefaults();
