// Rewriting the script references of a page when named elements move (into
// layers, for one): "document.<name>" becomes the element's new path.
#pragma once

#include <map>

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// The text with each key of names replaced by its value where the key
// stands as a whole reference (no name character or "." before it, no name
// character after it); longer keys win.
CString RewriteScriptNames(const CString& text, const std::map<CString, CString>& names);

// The same over the page's script text: the content of its SCRIPT elements
// and its event-handler ("on...") attributes, as range edits of the step
// the caller has open.
void RewriteScriptReferences(CorvelDoc& doc, const std::map<CString, CString>& names);
