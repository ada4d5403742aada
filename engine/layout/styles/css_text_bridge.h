// The style sheets' text declarations as the layout's text style takes
// them. The CSS side keeps a text-style record of its own; this file is the
// one place that reads it, so that the two records never meet in one file.
#pragma once

#include <string>

#include "platform/base/system/windef.h"

class StyleSet;

// The text-style fields that CSS reaches; lengths as kind, value (pixels)
// and percentage.
struct CssTextFields {
  double size = 0;  // points
  std::u16string face;
  BYTE charset = 0;
  int bold = 0;
  int italic = 0;
  int underline = 0;
  int strike = 0;
  int transform = 0;
  int smallCaps = 0;
  COLORREF color = 0;
  COLORREF background = 0;
  int opaque = 0;
  int lineHeightKind = 1;
  double lineHeightValue = 0;
  double lineHeightPercent = 100;
  int letterSpacingKind = 0;
  double letterSpacingValue = 0;
  double letterSpacingPercent = 0;
};

struct CssTextSettings {
  double pixelsPerInch = 96;
  double proportionalSize = 12;  // points
  double rootSize = 0;           // points, which rem counts against; 0: proportionalSize
};

// The set's own font-size against the parent's size; false when it gives none.
bool CssFontSizeOf(const StyleSet& set, double parentPoints, const CssTextSettings& settings, double* points);
// The set's other text declarations written over fields.
void ApplyCssText(const StyleSet& set, bool isBlock, const CssTextSettings& settings, CssTextFields& fields);
// False when ApplyCssText would change no field: most elements' own rules
// give no text declaration, and filling the fields costs more than the
// question.
bool GivesCssText(const StyleSet& set);
