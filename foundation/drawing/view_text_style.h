// The flat text style of laid-out text: one record per run of text, copied
// by value. Drawing contexts keep a copy of the style they last applied, so
// that applying an equal style does nothing and applying a different one
// changes only what differs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/system/windef.h"

class CDC32;

// Where the library-lock highlight colour comes from (the editor's display
// resources); null or false: no highlight.
using LibraryLockHighlightSource = bool (*)(COLORREF* colour);
void SetLibraryLockHighlightSource(LibraryLockHighlightSource source);

// drawFlags bit: runs of locked library items may take the highlight.
inline constexpr int kDrawLibraryLockHighlight = 0x800;

// A length as the layout resolves it.
struct LengthSpec {
  int value;   // pixels once resolved
  int number;  // the percentage of the relative kinds
  int kind;    // 1 and 3 relative, 4 absolute, anything else normal
};

struct ViewTextStyle {
  // The point size leads and the charset closes the record, so that Equals
  // compares all the fields between them as one stretch of bytes.
  double pointSize;
  const char16_t* faceName;  // not owned
  int baselineOffset;
  LengthSpec lineHeight;
  LengthSpec verticalShift;
  LengthSpec letterSpacing;
  int layoutValue;
  int verticalAlign;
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
  BYTE charset;

  ViewTextStyle() { Reset(); }
  // The unset style: every integer field (face pointer and lengths too) -1,
  // the point size -1.0. Inline, as every style resolved starts from it.
  void Reset();
  void CopyFrom(const ViewTextStyle& other) { *this = other; }
  BOOL Equals(const ViewTextStyle& other) const;
  // Equal styles hash alike.
  std::size_t Hash() const;
  BOOL Differs(const ViewTextStyle& other) const { return !Equals(other); }
  // Kinds 1 and 3: base x number / 100; kind 4: unchanged; else normal.
  static void ResolveLength(LengthSpec& length, int base, int normal);

  // Writes length characters, transformed by textTransform and smallCaps,
  // and a terminating zero to destination (length + 1 characters).
  void TransformText(const char16_t* source, int length, char16_t* destination) const;
  // MakeFont's resolution of a line height against the font's height
  // (relative kinds take a percentage of it, grown by a script shift unless
  // absolute); answers the baseline offset, taken before that growth.
  static int ResolveLineHeight(LengthSpec& lineHeight, int fontHeight, int fontDescent, int shift);
  // MakeFont's letter spacing: resolved against 0 and set on the DC as its
  // character extra where that differs.
  static void SelectLetterSpacing(CDC32& dc, LengthSpec& letterSpacing);
  // Builds and selects the font and fills the computed fields
  // (baselineOffset, the resolved lengths, scriptShift, overhang,
  // spaceWidth).
  void MakeFont(CDC32& dc);
  // Applies to the DC what differs from the style it remembers.
  void SelectIntoDC(CDC32& dc, int drawFlags);
  SIZE MeasureText(CDC32& dc, const char16_t* text, int length, int textCharset) const;
  BOOL DrawText(CDC32& dc, int x, int y, const char16_t* text, int length, int textCharset) const;
};

inline void ViewTextStyle::Reset() {
  pointSize = -1.0;
  faceName = reinterpret_cast<const char16_t*>(static_cast<std::intptr_t>(-1));
  baselineOffset = -1;
  lineHeight = verticalShift = letterSpacing = LengthSpec{-1, -1, -1};
  layoutValue = verticalAlign = -1;
  scriptShift = bold = italic = overhang = spaceWidth = underline = textTransform = smallCaps = strikeOut = -1;
  textColor = backColor = static_cast<COLORREF>(-1);
  opaqueBackground = layoutValue2 = highlightDepth = highlightable = highlightExempt = hasBackground = -1;
  charset = static_cast<BYTE>(-1);
}
