// The image a page's selection starts at, as the image natives read it.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// The element at the start of the page's selection; null without one.
Run* SelectedImageRun(CorvelDoc* page);
// An attribute of that element (empty without one).
CString SelectedImageAttribute(CorvelDoc* page, int attrId);
// A decimal attribute value; 0 when it does not read.
int DecimalAttribute(const CString& value);
