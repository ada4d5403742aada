// Template and instance comments read into the pseudo-tag they stand for and
// the row of their attribute values, on the markup parser's keyword grammar.
#pragma once

#include <array>
#include <string_view>

#include "platform/base/strings/cstring.h"

class EntityEncoder;

// Where each attribute's value goes in the row.
enum TemplateCommentField : int {
  kCommentKeyword = 0,
  kCommentName = 1,
  kCommentType = 2,
  kCommentValue = 3,
  kCommentPassthrough = 4,
  kCommentCond = 5,
  kCommentExpr = 6,
  kCommentTemplate = 7,
  kCommentCodeOutsideHTMLIsLocked = 8,
  kCommentUnnamedValue = 9,
};

using TemplateCommentRow = std::array<CString, 10>;

// The comment's text between "<!" and ">" (e.g. "-- InstanceEndEditable --").
// 0 when it is no template comment (a library item's comment is none). Attribute values are decoded by the
// encoder's references, or without one the four basic ones; the first of
// two values of a name wins.
int ParseTemplateComment(std::u16string_view text, const EntityEncoder* decoder, bool* endForm, TemplateCommentRow* row,
                         bool* syntaxError);
