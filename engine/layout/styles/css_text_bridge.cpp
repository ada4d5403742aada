/*
 * Carries text declarations between the layout's CssTextFields and the AppliedTextStyle record
 * that StyleApplier works on. Each call builds its own applier and record, so nothing passes from
 * one element to the next. The font size has its own path through CssFontSizeOf; ApplyCssText
 * handles the other fields.
 */
#include "engine/layout/styles/css_text_bridge.h"

#include "engine/css/text_style/style_applier.h"

namespace {

StyleApplier MakeApplier(const CssTextSettings& settings) {
  StyleApplier applier;
  applier.SetDeviceSettings(settings.pixelsPerInch, settings.proportionalSize);
  applier.SetRootFontSize(settings.rootSize);
  return applier;
}

}  // namespace

// points is written only when the answer is true, so a caller can keep its own value there for the
// other case.
bool CssFontSizeOf(const StyleSet& set, double parentPoints, const CssTextSettings& settings, double* points) {
  // Most elements' own rules give none: the applier is not even set up.
  if (!StyleApplier::MayApplyFontSize(set)) return false;
  StyleApplier applier = MakeApplier(settings);
  AppliedTextStyle style;
  // The parent's size goes in as the starting value and the applier replaces it with the element's
  // own.
  style.size = parentPoints;
  if (!applier.ApplyFontSize(set, style)) return false;
  *points = style.size;
  return true;
}

// Each field is copied in, so what the set leaves alone comes back unchanged. The size only goes
// in: it is not copied back.
void ApplyCssText(const StyleSet& set, bool isBlock, const CssTextSettings& settings, CssTextFields& fields) {
  StyleApplier applier = MakeApplier(settings);
  AppliedTextStyle style;
  style.size = fields.size;
  style.face = CString(fields.face.c_str());
  style.charset = fields.charset;
  style.bold = fields.bold;
  style.italic = fields.italic;
  style.underline = fields.underline;
  style.strike = fields.strike;
  style.transform = fields.transform;
  style.smallCaps = fields.smallCaps;
  style.color = fields.color;
  style.background = fields.background;
  style.opaque = fields.opaque;
  // The record's order is value, percentage, kind, while CssTextFields declares the kind first.
  style.lineHeight = {fields.lineHeightValue, fields.lineHeightPercent, fields.lineHeightKind};
  style.letterSpacing = {fields.letterSpacingValue, fields.letterSpacingPercent, fields.letterSpacingKind};
  applier.Apply(set, style, isBlock);
  fields.face = style.face.GetString();
  fields.charset = style.charset;
  fields.bold = style.bold;
  fields.italic = style.italic;
  fields.underline = style.underline;
  fields.strike = style.strike;
  fields.transform = style.transform;
  fields.smallCaps = style.smallCaps;
  fields.color = style.color;
  fields.background = style.background;
  fields.opaque = style.opaque;
  fields.lineHeightKind = style.lineHeight.kind;
  fields.lineHeightValue = style.lineHeight.value;
  fields.lineHeightPercent = style.lineHeight.percent;
  fields.letterSpacingKind = style.letterSpacing.kind;
  fields.letterSpacingValue = style.letterSpacing.value;
  fields.letterSpacingPercent = style.letterSpacing.percent;
}

bool GivesCssText(const StyleSet& set) { return StyleApplier::MayApply(set); }
