// The markup of a page converted to layers: one absolutely positioned DIV
// per rectangle of content, after the markup that must stay as it was
// (behaviors, existing layers, positioned elements).
#pragma once

#include <map>
#include <vector>

#include "foundation/desktop/html_color.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// One rectangle of content and the style it takes from its table cell.
struct LayerDescription {
  RECT rect{0, 0, 0, 0};  // view pixels
  HTMLColor backgroundColor;
  bool hasBackground = false;
  int textAlign = 0;      // 0 none, 1 left, 2 right, 3 center
  int verticalAlign = 0;  // 0 none, 1 middle, 2 bottom, 3 baseline
  bool bold = false;
  CString content;             // the rectangle's markup, behaviors removed
  std::vector<CString> names;  // NAME and id values of the elements inside
};

// Conversions with this many layers or more ask the user first.
constexpr int kLayerCountToConfirm = 200;

// The text with every "<!-- #BeginBehavior" ... "-- #EndBehavior" ... ">"
// block removed (the text after each block trimmed); a block without its end
// drops the rest of the text.
CString StripBehaviors(const CString& text);

// The style text of a layer: position and size (height at least 1, the top
// one higher for a rectangle of no height), z-index, a line height for a
// layer lower than lineHeightThreshold, then background, alignments and
// boldness.
CString FormatLayerStyle(const LayerDescription& layer, int zIndex, int lineHeightThreshold);
// "<div id="name" style="...">".
CString FormatLayerDiv(const CString& name, const LayerDescription& layer, int zIndex, int lineHeightThreshold);

// The page's new BODY content: CR LF, the kept markup, then one DIV per
// layer ("Layer<n>" from firstNumber on, z-index from 1), each on its line.
// Every name of a layer maps "document.<name>" to its path through the
// layer in scriptNames.
CString BuildLayersMarkup(const CString& keptMarkup, const std::vector<LayerDescription>& layers, int firstNumber,
                          int lineHeightThreshold, std::map<CString, CString>& scriptNames);

// "document.<name>", behind "document.layers['<layer>']." with a layer.
CString MakeLayerScriptPath(const CString& name, const CString& layer);
