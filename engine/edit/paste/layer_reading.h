// What the conversion of layers to a table reads of a layer element: its
// place and size in pixels, the name it is known by, and the text style the
// cell that takes its content can carry as markup.
#pragma once

#include <optional>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct Run;

// A DIV or SPAN whose STYLE places it with position: absolute (as a view's
// layer pass tags it, or as parsed), or a LAYER.
bool IsAbsoluteLayer(const Run* run);
// The layer's rectangle from its left, top, width and height in absolute
// units; none when one of them is missing, relative or not above 0 in size.
std::optional<RECT> LayerRectangle(const Run* run);
// Its id, else its NAME, else where it stands.
CString LayerName(const Run* run);

// The layer's text style as the values markup takes (empty: not set).
struct LayerTextStyle {
  CString color;
  CString face;
  CString background;
  CString align;
  bool bold = false;
  bool italic = false;
};
LayerTextStyle ReadLayerTextStyle(const Run* run);
