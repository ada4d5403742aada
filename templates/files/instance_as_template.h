// The markup of a page made from a template turned into the markup of a
// template of its own: its editable regions, parameters and repeating
// regions become the template's, one entry standing for each repeating
// region, and the marks that tie it to the template it came from go.
#pragma once

#include "platform/base/strings/cstring.h"

CString InstanceMarkupAsTemplate(const CString& page);
