// The flat text style of laid-out text: one record per run of text, copied
// by value. Drawing contexts keep a copy of the style they last applied, so
// that applying an equal style does nothing. This header holds the record and
// its value operations; applying it to a DC belongs to the text-style code.
#pragma once

#include "platform/base/system/windef.h"

// A length as the layout resolves it.
struct LengthSpec {
  int value;   // pixels once resolved
  int number;  // the percentage of the relative kinds
  int kind;    // 1 and 3 relative, 4 absolute, anything else normal
};

struct ViewTextStyle {
  int baselineOffset;
  LengthSpec lineHeight;
  LengthSpec verticalShift;
  LengthSpec letterSpacing;
  int layoutValue;
  int verticalAlign;
  const char16_t* faceName;  // not owned
  BYTE charset;
  double pointSize;
  int scriptShift;
  int bold;
  int italic;
  int overhang;
  int spaceWidth;
  int underline;
  int textTransform;
  int smallCaps;
  int strikeOut;
  COLORREF textColor;
  COLORREF backColor;
  int opaqueBackground;
  int layoutValue2;
  int highlightDepth;
  int highlightable;
  int highlightExempt;
  int hasBackground;

  ViewTextStyle() { Reset(); }
  // The unset style: every integer field (face pointer and lengths too) -1,
  // the point size -1.0.
  void Reset();
  void CopyFrom(const ViewTextStyle& other) { *this = other; }
  BOOL Equals(const ViewTextStyle& other) const;
  BOOL Differs(const ViewTextStyle& other) const { return !Equals(other); }
  // Kinds 1 and 3: base x number / 100; kind 4: unchanged; else normal.
  static void ResolveLength(LengthSpec& length, int base, int normal);
};
