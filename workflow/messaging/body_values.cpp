/*
 * Reads the value attribute, flags and numbers of message elements and writes flags and numbers
 * back as text. OnlyValue throws on an element it refuses, while FirstValue returns false and
 * leaves the caller's value as it was.
 */
#include "workflow/messaging/body_values.h"

#include <string>

#include "platform/base/strings/utf.h"
#include "workflow/messaging/message_reader.h"

CString OnlyValue(const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count) {
  // The count is tested, not the vector's own size, since Xerces can leave old attributes in a
  // vector it reuses.
  if (count != 1) throw QVMessageParserException(kBodyMissingValue);
  const xercesc::XMLAttr* attribute = attributes.elementAt(0);
  if (CString(attribute->getQName()).CompareNoCase(u"value") != 0) throw QVMessageParserException(kBodyUnknownField);
  return CString(attribute->getValue());
}

bool FirstValue(const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, CString& value) {
  if (count == 0) return false;
  const xercesc::XMLAttr* attribute = attributes.elementAt(0);
  if (CString(attribute->getQName()).CompareNoCase(u"value") != 0) return false;
  value = CString(attribute->getValue());
  return true;
}

bool IsTrueText(const CString& text) { return text.CompareNoCase(u"true") == 0; }

namespace {

// Beyond any number a file holds; a longer run of digits stops growing here
// rather than overflow.
constexpr long long kLargestNumber = 100000000000LL;

}  // namespace

long long LeadingDecimal(const CString& text) {
  const std::u16string_view digits = text.View();
  bool negative = false;
  size_t at = 0;
  if (at < digits.size() && (digits[at] == u'-' || digits[at] == u'+')) negative = digits[at++] == u'-';
  long long value = 0;
  for (; at < digits.size() && digits[at] >= u'0' && digits[at] <= u'9'; ++at) {
    // The test comes before the digit is added, so the result can pass the limit once: fifteen
    // nines stop at 999999999999, twelve digits, far below overflow.
    if (value > kLargestNumber) break;
    value = value * 10 + (digits[at] - u'0');
  }
  return negative ? -value : value;
}

CString DecimalText(long long value) { return CString(pl::FromUtf8(std::to_string(value))); }

CString BooleanText(bool value) { return CString(value ? u"true" : u"false"); }
