// HTML colours: "#RRGGBB" texts and the named colours, parsed as pages write
// them (lenient: "o" for "0", short digit runs) and written back in one form.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct HTMLColor {
  BYTE red = 0;
  BYTE green = 0;
  BYTE blue = 0;
  BYTE unset = 1;  // 1: no colour
};

struct NamedColor {
  const char16_t* name;  // lower case
  HTMLColor color;
};

// The named colours, sorted by name.
const NamedColor* NamedColorTable();
constexpr int kNamedColorCount = 140;

bool IsHexDigitChar(char16_t c);

// The colour starts unset; an empty text or one beginning with "#" is not
// looked up. True when the name was found (any case).
bool LookupColorName(const CString& text, HTMLColor& color);

// A colour name, or "#" marks followed by hex digits of which the first six
// count in pairs (red, green, blue; a pair cut short is its single digit and
// missing pairs are 0, so "abc" is 0xAB, 0x0C, 0). A letter "o" is taken as
// "0" and rewritten so in the text. Anything else leaves the colour unset;
// true when the colour is set.
bool ParseHTMLColor(CString& text, HTMLColor& color);

// "#RRGGBB" in upper-case hex; empty for an unset colour.
void FormatHTMLColor(const HTMLColor& color, CString& text);
// The same whatever the unset flag says.
void FormatHTMLColorAlways(const HTMLColor& color, CString& text);

// White space, one or two "#", 1 to 6 hex digits and white space to the end;
// hashCount receives the number of "#".
bool IsHexColorText(const CString& text, int& hashCount);
