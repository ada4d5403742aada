// AppliedTextStyle: the text style (font, size, colours, decorations, line
// height) that the StyleApplier computes from CSS; the layout turns it into
// the view's own text style, which owns the device-context operations.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// A length of the text style: kinds 1 and 3 are a percentage of the font
// height, 2 a percentage of the line's width, 4 an absolute value in device
// pixels; other kinds stand for the font height.
struct ViewLength {
  double value = 0;
  double percent = 0;
  int kind = 0;
  bool operator==(const ViewLength&) const = default;
};

struct AppliedTextStyle {
  int descentPart = 0;
  ViewLength lineHeight{0, 100, 1};
  ViewLength textIndent;
  ViewLength letterSpacing;
  int preformatted = 0;
  int verticalMode = 0;
  CString face;
  BYTE charset = 0;
  double size = 0;  // points
  int shift = 0;
  int bold = 0;
  int italic = 0;
  int overhang = 0;
  int spaceWidth = 0;
  int underline = 0;
  int transform = 0;  // 1 capitalize, 2 uppercase, 3 lowercase
  int smallCaps = 0;
  int strike = 0;
  COLORREF color = 0;
  COLORREF background = 0;
  int opaque = 0;
  int noWrap = 0;
  int lockDepth = 0;
  int templateDepth = 0;
  int templateKind = 0;
  int highlightSet = 0;

  bool operator==(const AppliedTextStyle&) const = default;
};

// Colours of the view are palette-relative RGB values.
constexpr COLORREF PaletteRGB(BYTE r, BYTE g, BYTE b) { return 0x02000000 | RGB(r, g, b); }
