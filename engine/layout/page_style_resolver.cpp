/*
 * Answers layout's questions about a run from two sources: the computed style set in the lookup
 * table and the text formatter. StyleOf is the common way into the table; its empty pointer, for a
 * null run or table, counts as no CSS. Sizes and margins also take the run's point size from the
 * formatter.
 */
#include "engine/layout/page_style_resolver.h"

#include "engine/css/style_lookup_table.h"
#include "engine/css/style_set.h"
#include "engine/css/style_value.h"
#include "engine/layout/box_metrics.h"
#include "engine/layout/display_class.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/runs/run.h"

PageStyleResolver::PageStyleResolver(StyleLookupTable* table, const EncodingFonts& fonts, COLORREF textColor,
                                     COLORREF windowColor, COLORREF linkColor)
    : table_(table), formatter_(MakeBaseTextStyle(fonts, textColor, windowColor), fonts, linkColor) {}

SmartPointer<StyleSet> PageStyleResolver::StyleOf(Run* run) {
  if (!table_ || !run) return SmartPointer<StyleSet>();
  return table_->GetComputedStyle(run, kStyleLayout);
}

// A percentage comes back unresolved with percent set, since no containing size is passed in;
// other values become pixels. Without a style or the property the default CssSize is returned.
CssSize PageStyleResolver::GetCssSize(Run* run, bool height) {
  CssSize size;
  SmartPointer<StyleSet> style = StyleOf(run);
  StyleValueRef value;
  if (!style || !style->GetProperty(height ? STYLE_PROP_HEIGHT : STYLE_PROP_WIDTH, value)) return size;
  if (value.GetType() == STYLE_VALUE_PERCENTAGE) {
    size.given = size.percent = true;
    size.value = value.GetNumber();
  } else {
    bool specified = false;
    const int pixels = GetBoxSide(style.Get(), height ? STYLE_PROP_HEIGHT : STYLE_PROP_WIDTH, 0,
                                  formatter_.ComputeStyle(run, kOffsetInsideStart).pointSize, &specified);
    // Follows the lookup's own report, so 0 pixels can still be a given size.
    size.given = specified;
    size.value = pixels;
  }
  return size;
}

RECT PageStyleResolver::GetMargins(Run* run, int against) {
  SmartPointer<StyleSet> style = StyleOf(run);
  if (!style) return {0, 0, 0, 0};
  const double fontSize = formatter_.ComputeStyle(run, kOffsetInsideStart).pointSize;
  return GetBoxMetrics(run, style.Get(), against, fontSize, 0).margins;
}

bool PageStyleResolver::IsPositionedLayer(Run* run) { return run && (IsAbsoluteLayer(run) || IsRelativeLayer(run)); }

int PageStyleResolver::GetDisplayClass(Run* run) {
  if (!run) return kDisplayNormal;
  // The temporary smart pointer lives until the call returns, which keeps the raw pointer valid.
  return ::GetDisplayClass(run, StyleOf(run).Get());
}

bool PageStyleResolver::GetTextStyleAt(const RunPos& pos, ViewTextStyle* out) {
  if (!pos.run || !out) return false;
  *out = formatter_.ComputeStyle(pos.run, pos.offset);
  return true;
}
