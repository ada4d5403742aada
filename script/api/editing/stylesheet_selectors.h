// The class or id names the selectors of a page's style sheets use: its
// STYLE elements, linked sheets and the sheets they import.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class StyleFolder;

// kind 'class' or 'id' (case ignored): the names, sorted, each once; false
// for another kind.
bool CollectSelectorNames(StyleFolder& root, const CString& kind, std::vector<CString>& names);
