// What the body readers share: the value an element carries and the
// refusals they raise.
#pragma once

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>

#include "platform/base/strings/cstring.h"

// Codes of the body readers' refusals.
inline constexpr int kBodyUnknownField = 6;
inline constexpr int kBodyBadValue = 7;
inline constexpr int kBodyMissingValue = 8;

// The one attribute of a one-value element; raises 8 unless there is
// exactly one, 6 unless it is named "value" (any case).
CString OnlyValue(const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count);
// The first attribute's value when it is named "value" (any case).
bool FirstValue(const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, CString& value);
// "true" in any case.
bool IsTrueText(const CString& text);
// The decimal number the text starts with; 0 without digits.
long long LeadingDecimal(const CString& text);
CString DecimalText(long long value);
CString BooleanText(bool value);
