/*
 * Reads what a run's own attributes and inline style say about it as a layer: whether it is
 * absolutely positioned, its rectangle, a name to show for it, and its text styling. Each function
 * parses the STYLE attribute afresh through StyleOf and keeps nothing between calls. The helpers
 * accept a null declaration list and answer with nullopt, false or empty text when a value is
 * missing or cannot be used.
 */
#include "engine/edit/paste/layer_reading.h"

#include <cmath>
#include <memory>

#include "engine/css/rules/style_declaration.h"
#include "engine/edit/styles/font_style_properties.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

std::unique_ptr<DeclarationList> StyleOf(const Run* run) {
  return ParseStyleDeclarations(run->GetAttribute(ATTR_STYLE, nullptr, false));
}

// A declaration with several values counts as having none, so callers never act on just the first
// of them.
std::optional<StyleValueRef> OnlyValue(const DeclarationList* style, int propertyId) {
  const Declaration* declaration = style ? style->FindDeclaration(propertyId) : nullptr;
  if (!declaration || declaration->GetValueCount() != 1) return std::nullopt;
  return declaration->GetValue(0);
}

bool IsKeyword(const DeclarationList* style, int propertyId, const char16_t* keyword) {
  const std::optional<StyleValueRef> value = OnlyValue(style, propertyId);
  return value && value->GetKeyword() == FindStyleValueKeyword(keyword);
}

// Takes the whole declaration as text, however many values it has, so a list of font families
// survives complete.
CString ValueText(const DeclarationList* style, int propertyId) {
  CString text;
  if (const Declaration* declaration = style ? style->FindDeclaration(propertyId) : nullptr)
    declaration->GetValueText(text);
  return text;
}

// Percentages and font-relative units depend on what surrounds the layer.
std::optional<int> StylePixels(const DeclarationList* style, int propertyId, bool horizontal) {
  const std::optional<StyleValueRef> value = OnlyValue(style, propertyId);
  // Keywords such as auto are refused. The unit test relies on the order of the unit constants:
  // those after STYLE_UNIT_PX are turned down.
  if (!value || value->GetKeyword() || value->GetUnit() > STYLE_UNIT_PX) return std::nullopt;
  return static_cast<int>(std::lround(horizontal ? value->GetHorizontalLength() : value->GetVerticalLength()));
}

std::optional<int> AttributePixels(const Run* run, int attrId) {
  const char16_t* text = run->GetAttribute(attrId, nullptr, false);
  if (!text || !*text) return std::nullopt;
  int value = 0;
  for (; *text; ++text) {
    // Any character but a digit refuses the whole attribute, so "50%" and "-5" give no value. The
    // limit is checked before the next digit is added, which keeps the result at 10000009 or less
    // and the int from overflowing.
    if (*text < u'0' || *text > u'9' || value > 1000000) return std::nullopt;
    value = value * 10 + (*text - u'0');
  }
  return value;
}

}  // namespace

bool IsAbsoluteLayer(const Run* run) {
  if (!run->IsTagged() || !run->IsContainer()) return false;
  // The layer pass of a view gives absolute DIVs and SPANs tags of their own.
  if (run->tag == TAG_LAYER || run->tag == TAG_PSEUDO_XLAYERDIV || run->tag == TAG_PSEUDO_XLAYERSPAN) return true;
  // Beyond the layer tags above, only DIV and SPAN qualify; other elements are not layers even
  // when their style says absolute.
  if (run->tag != TAG_DIV && run->tag != TAG_SPAN) return false;
  const std::unique_ptr<DeclarationList> style = StyleOf(run);
  return IsKeyword(style.get(), STYLE_PROP_POSITION, u"absolute");
}

std::optional<RECT> LayerRectangle(const Run* run) {
  std::optional<int> left, top, width, height;
  if (run->tag == TAG_LAYER) {
    left = AttributePixels(run, ATTR_LEFT);
    top = AttributePixels(run, ATTR_TOP);
    width = AttributePixels(run, ATTR_WIDTH);
    height = AttributePixels(run, ATTR_HEIGHT);
  } else {
    const std::unique_ptr<DeclarationList> style = StyleOf(run);
    left = StylePixels(style.get(), STYLE_PROP_LEFT, true);
    top = StylePixels(style.get(), STYLE_PROP_TOP, false);
    width = StylePixels(style.get(), STYLE_PROP_WIDTH, true);
    height = StylePixels(style.get(), STYLE_PROP_HEIGHT, false);
  }
  // All four values must be known and the size positive, but left and top may be zero, or negative
  // when they come from a style. Left 10 with width 100 gives a right edge of 110.
  if (!left || !top || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return RECT{*left, *top, *left + *width, *top + *height};
}

CString LayerName(const Run* run) {
  // The id wins over the name, and an empty attribute is passed over like a missing one. The
  // fallback below is a description, for example "the layer at 10, 20", and not an identifier.
  for (int attrId : {ATTR_ID, ATTR_NAME})
    if (const char16_t* name = run->GetAttribute(attrId, nullptr, false); name && *name) return CString(name);
  CString place;
  if (const std::optional<RECT> rect = LayerRectangle(run))
    place.Format(u"the layer at %d, %d", static_cast<int>(rect->left), static_cast<int>(rect->top));
  else
    place = u"an unnamed layer";
  return place;
}

LayerTextStyle ReadLayerTextStyle(const Run* run) {
  const std::unique_ptr<DeclarationList> style = StyleOf(run);
  LayerTextStyle text;
  text.color = ValueText(style.get(), STYLE_PROP_COLOR);
  text.face = ValueText(style.get(), STYLE_PROP_FONT_FAMILY);
  text.background = ValueText(style.get(), STYLE_PROP_BACKGROUND_COLOR);
  // The layer background color counts only when no ordinary background color is given.
  if (text.background.IsEmpty()) text.background = ValueText(style.get(), STYLE_PROP_LAYER_BACKGROUND_COLOR);
  for (const char16_t* align : {u"left", u"right", u"center"})
    if (IsKeyword(style.get(), STYLE_PROP_TEXT_ALIGN, align)) text.align = align;
  const std::optional<StyleValueRef> weight = OnlyValue(style.get(), STYLE_PROP_FONT_WEIGHT);
  // A number is read only when there is no keyword: 600 and 700 are bold, 500 is not.
  text.bold = weight && (weight->GetKeyword() == FindStyleValueKeyword(u"bold") ||
                         weight->GetKeyword() == FindStyleValueKeyword(u"bolder") ||
                         (!weight->GetKeyword() && weight->GetNumber() >= 600));
  text.italic = IsKeyword(style.get(), STYLE_PROP_FONT_STYLE, u"italic") ||
                IsKeyword(style.get(), STYLE_PROP_FONT_STYLE, u"oblique");
  return text;
}
