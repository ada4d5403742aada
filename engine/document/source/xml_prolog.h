// What the prolog of a page's text declares, read before the page is parsed.
#pragma once

#include <string_view>

#include "platform/base/strings/cstring.h"

// The "<!DOCTYPE ...>" of a text's prolog (after white space, processing
// instructions and comments), its internal subset and quoted identifiers
// included; empty when the prolog has none.
CString XmlDocTypeText(std::u16string_view text);
