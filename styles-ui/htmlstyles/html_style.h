// One HTML style: a named bundle of plain-markup formatting that the HTML
// styles panel applies to the selection, and the file of them, one
// `qv:style` element a line.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/strings/cstring.h"

// The inline tags a style sets or clears, by bit: the attribute naming each
// in the file and the tag it applies.
struct HStyleInlineTag {
  const char16_t* attribute;
  const char16_t* tag;
};
inline constexpr HStyleInlineTag kHStyleInlineTags[] = {
    {u"bold", u"B"},         {u"italic", u"I"},    {u"underline", u"U"},   {u"strike", u"S"},
    {u"teletype", u"TT"},    {u"emphasis", u"EM"}, {u"strong", u"STRONG"}, {u"code", u"CODE"},
    {u"variable", u"VAR"},   {u"sample", u"SAMP"}, {u"keyboard", u"KBD"},  {u"citation", u"CITE"},
    {u"definition", u"DFN"}, {u"deleted", u"DEL"}, {u"inserted", u"INS"},
};

// Paragraph formats: none, then P, H1 to H6 and PRE, by their names in the
// file.
inline constexpr const char16_t* kHStyleFormats[] = {u"", u"p", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"pre"};
// Alignments: none, left, center, right, justify.
inline constexpr const char16_t* kHStyleAlignments[] = {u"", u"left", u"center", u"right", u"justify"};

struct HStyle {
  CString name;
  CString font;   // FONT FACE; empty: none
  CString size;   // FONT SIZE; empty: none
  CString color;  // FONT COLOR; empty: none
  uint16_t tags = 0;
  bool selectionStyle = false;  // of the selection, else of the paragraph
  bool replace = true;          // replaces the formatting there, else adds to it
  int format = 0;               // paragraph styles: index in kHStyleFormats
  int align = 0;                // paragraph styles: index in kHStyleAlignments

  bool operator==(const HStyle&) const = default;
};

// The styles of a file's text, in file order: every `qv:style` element with
// a name, read with the program's markup parser.
std::vector<HStyle> ParseHStyles(const CString& text);
// The file's text for the styles. A quotation mark, "&" or "<" in a value is
// written as an entity, so that any name reads back.
CString FormatHStyles(const std::vector<HStyle>& styles);
