// Comments that stand for template, instance and library-item elements
// ("<!-- InstanceBeginEditable name="x" -->" ... "<!-- InstanceEndEditable
// -->"): the keyword grammar, with the source spans of the keyword and of
// each attribute, so that the parser can keep the comment as an element whose
// start and end tags are written back as the comments they came from.
#pragma once

#include <string_view>
#include <vector>

struct TemplateCommentAttribute {
  // Offsets into the comment text. A value written without a name has an
  // empty name span.
  size_t formStart;  // the white space before the name
  size_t nameStart;
  size_t nameEnd;
  size_t valueStart;  // just after the opening quote
  size_t valueEnd;    // at the closing quote
  char16_t quote;
};

struct TemplateCommentScan {
  int tagId = 0;  // the element the comment stands for, 0 when none
  bool endForm = false;
  bool syntaxError = false;
  size_t keywordStart = 0;  // after the leading "-" and white space
  size_t keywordEnd = 0;
  std::vector<TemplateCommentAttribute> attributes;
  size_t attributesEnd = 0;  // where the text after the attributes begins
};

// Reads a comment's text as the tokenizer gives it (without "<!" and ">",
// e.g. "-- InstanceEndEditable --"). Attributes are read for begin keywords
// only; a syntax error stops the reading and is flagged.
TemplateCommentScan ScanTemplateComment(std::u16string_view text);

// Whether the keyword stands at pos of the text as a word of its own (at the
// text's end or before a character that is not a letter, digit or "_"):
// exactly or in any case; with hashAllowed one "#" before a keyword that does
// not begin with one is passed over. end receives where the keyword ends.
bool MatchCommentKeyword(std::u16string_view keyword, std::u16string_view text, size_t pos, bool exact,
                         bool hashAllowed, size_t* end);

// Reads name="value" pairs and quoted values without a name from end on, up
// to the text's end or a "-". False on a syntax error (a name broken by white
// space, a quote or "-", no "=", a value without quotes, no closing quote);
// end is left where the last whole attribute ended.
bool ParseCommentAttributes(std::u16string_view text, size_t* end, std::vector<TemplateCommentAttribute>* out);

// The value opened by the quote at pos, up to the next of that quote; pos
// moves past the closing quote. False when no quote opens or none closes.
bool ReadQuotedValue(std::u16string_view text, size_t* pos, TemplateCommentAttribute* attribute);

// The keyword of the tag's begin or end comment as the grammar spells it;
// empty when the tag has none.
std::u16string_view TemplateCommentKeyword(int tagId, bool closes);

// Whether elements of the tag enclose content between a begin and an end
// comment.
bool IsEnclosingTemplateCommentTag(int tagId);
