/*
 * Copies the computed style of a position's run into the caller's table as text, property by
 * property, and leaves alone the properties for which the style has none.
 */
#include "engine/document/rendering/doc_style_resolver.h"

#include "engine/css/matching/style_lookup_table.h"
#include "engine/model/history/style_tables.h"

bool DocStyleResolver::ResolveStyle(const RunPos& at, StylePropertyValues* values) {
  if (!at.run || !values) return false;
  const SmartPointer<StyleSet> style = styles_.GetComputedStyle(at.run, kStyleLayout);
  if (!style) return false;
  CString text;
  for (int property = STYLE_PROP_UNKNOWN + 1; property < STYLE_PROP_COUNT; ++property) {
    if (style->GetPropertyText(property, text)) values->Set(property, text);
  }
  return true;
}
