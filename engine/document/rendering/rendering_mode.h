// How a page is laid out, judged from its DOCTYPE the way browsers judge
// it: the compatible (quirks) layout, where CSS widths include padding and
// borders and style inheritance stops at TABLE, or the standards layout.
#pragma once

#include <string_view>

// Whether the DOCTYPE directive (its text as the run keeps it, "DOCTYPE
// html PUBLIC ...") asks for the compatible layout. No DOCTYPE, HTML 2 and
// 3, and HTML 4 transitional or frameset without a system identifier do;
// HTML 4 strict, HTML 4 transitional or frameset with a system identifier,
// XHTML and forms that cannot be read do not.
bool IsQuirksDocType(std::u16string_view directiveText);
