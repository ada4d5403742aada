// Where a style text writes its addresses: the url() values and the quoted
// addresses of @import rules, in the order of the text, so that new
// addresses can be put in place without reprinting the rest.
#pragma once

#include <functional>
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

// Offered each address of the text in order (blanks around an unquoted one
// are the text's spelling, not the address): true puts replacement in its
// place; stop ends the offers.
using StyleAddressAnswer = std::function<bool(const CString& address, CString& replacement, bool& stop)>;

// The text with the addresses the answer changes in their places and every
// other character as it was; answers how many changed.
int ReplaceStyleAddresses(const CString& text, const StyleAddressAnswer& answer, CString& out);
