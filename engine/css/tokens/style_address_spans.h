// Where a style text writes its addresses: the url() values and the quoted
// addresses of @import rules, in the order of the text, so that new
// addresses can be put in place without reprinting the rest.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct StyleAddressSpan {
  int start = 0;  // UTF-16 offset of the address, after "url(", blanks and a quote
  int length = 0;
  char16_t quote = 0;  // the quote around it, 0 for none
};

void FindStyleAddresses(const CString& text, std::vector<StyleAddressSpan>& out);

// The address as it may stand in the span's place: escaped for its quote,
// or put in double quotes when an unquoted url() cannot hold it.
CString StyleAddressForSpan(const StyleAddressSpan& span, const CString& address);
