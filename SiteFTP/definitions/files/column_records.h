// The column records the personal column file, and a site definition file,
// describe.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class SiteMarkupTag;

// The C library's decimal reading: leading digits, 0 for text that is no
// number.
int DecimalValue(const CString& text);

// Appends the column a personal "column" tag describes (none without a
// name); share "true" also lists it among the columns marked shared.
void AppendPersonalColumn(CSiteInfo& site, const SiteMarkupTag& tag);
