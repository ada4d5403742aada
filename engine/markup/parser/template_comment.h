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

// The keyword of the tag's begin or end comment as the grammar spells it;
// empty when the tag has none.
std::u16string_view TemplateCommentKeyword(int tagId, bool closes);

// Whether elements of the tag enclose content between a begin and an end
// comment.
bool IsEnclosingTemplateCommentTag(int tagId);
