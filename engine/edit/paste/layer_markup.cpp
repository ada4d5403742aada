/*
 * Builds the HTML text of a page whose content has been divided into absolutely positioned layers.
 * BuildLayersMarkup drives the work: for each layer it has FormatLayerDiv write the opening tag
 * around the style from FormatLayerStyle, adds the content, and records how script paths change.
 * StripBehaviors is a separate step that callers apply to text themselves. The functions share no
 * state; results leave through return values and the scriptNames map.
 */
#include "engine/edit/paste/layer_markup.h"

#include <algorithm>

CString StripBehaviors(const CString& text) {
  static constexpr const char16_t* kBegin = u"<!-- #BeginBehavior";
  static constexpr const char16_t* kEnd = u"-- #EndBehavior";
  CString kept;
  CString rest = text;
  for (int begin = rest.Find(kBegin); begin >= 0; begin = rest.Find(kBegin)) {
    kept += rest.Left(begin);
    const int end = rest.Find(kEnd, begin + 1);
    // The search starts at the end marker, so a ">" inside the block, such as that of a script
    // tag, does not end it early.
    const int close = end < 0 ? -1 : rest.Find(u'>', end);
    if (close < 0) return kept;
    rest = rest.Mid(close + 1);
    // This trims both ends of the remainder, so white space at the very end of the text goes too
    // once a block has been cut.
    rest.Trim();
  }
  kept += rest;
  return kept;
}

CString FormatLayerStyle(const LayerDescription& layer, int zIndex, int lineHeightThreshold) {
  const RECT& r = layer.rect;
  const int height = std::max(1, static_cast<int>(r.bottom - r.top));
  CString lineHeight;
  // The comparison uses the height after it was raised to at least 1, so a threshold of 0 never
  // adds a line height.
  if (height < lineHeightThreshold) lineHeight.Format(u"; line-height: %dpx", height);
  CString style;
  style.Format(u"position: absolute; left: %dpx; top: %dpx; width: %dpx; height: %dpx; z-index: %d%s",
               static_cast<int>(r.left), static_cast<int>(r.bottom == r.top ? r.top - 1 : r.top),
               static_cast<int>(r.right - r.left), height, zIndex, lineHeight.GetString());
  if (layer.hasBackground) {
    CString color;
    FormatHTMLColorAlways(layer.backgroundColor, color);
    style += u"; background: ";
    style += color;
  }
  static constexpr const char16_t* kTextAlign[] = {u"", u"; text-align: left", u"; text-align: right",
                                                   u"; text-align: center"};
  static constexpr const char16_t* kVerticalAlign[] = {u"", u"; vertical-align: middle", u"; vertical-align: bottom",
                                                       u"; vertical-align: baseline"};
  // The bounds keep the index inside the four-entry tables; 0 and values out of range add nothing.
  if (layer.textAlign > 0 && layer.textAlign < 4) style += kTextAlign[layer.textAlign];
  if (layer.verticalAlign > 0 && layer.verticalAlign < 4) style += kVerticalAlign[layer.verticalAlign];
  if (layer.bold) style += u"; font-weight: bold";
  return style;
}

CString FormatLayerDiv(const CString& name, const LayerDescription& layer, int zIndex, int lineHeightThreshold) {
  CString tag(u"<div id=\"");
  tag += name;
  tag += u"\" style=\"";
  tag += FormatLayerStyle(layer, zIndex, lineHeightThreshold);
  tag += u"\">";
  return tag;
}

CString MakeLayerScriptPath(const CString& name, const CString& layer) {
  CString path;
  if (!layer.IsEmpty()) {
    path = u"document.layers['";
    path += layer;
    path += u"'].";
  }
  path += u"document.";
  path += name;
  return path;
}

CString BuildLayersMarkup(const CString& keptMarkup, const std::vector<LayerDescription>& layers, int firstNumber,
                          int lineHeightThreshold, std::map<CString, CString>& scriptNames) {
  CString text(u"\r\n");
  text += keptMarkup;
  // The two counters are independent: with firstNumber 3 the first layer is "Layer3" but has
  // z-index 1.
  int number = firstNumber;
  int zIndex = 1;
  for (const LayerDescription& layer : layers) {
    CString name;
    name.Format(u"Layer%d", number++);
    text += FormatLayerDiv(name, layer, zIndex++, lineHeightThreshold);
    CString content = layer.content;
    content.Trim();
    text += content;
    text += u"</div>\r\n";
    // The key is the path without a layer, the value the path through it. If two layers hold the
    // same name, the later one replaces the earlier entry.
    for (const CString& element : layer.names)
      scriptNames[MakeLayerScriptPath(element, CString())] = MakeLayerScriptPath(element, name);
  }
  return text;
}
