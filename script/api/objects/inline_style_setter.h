// The style model's write of one inline style property, as the layer
// objects use it: the element's STYLE changes as one undoable edit over a
// range, recorded as a change of that layer property.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;
struct RunRange;

// range is the edit's range (the user's selection when it is on the page,
// else the element). A position change (left, top, stacking order) touches
// only its own declaration and leaves the rest of STYLE as it was written;
// any other property writes STYLE afresh from its declarations.
void SetInlineStyleProperty(CorvelDoc& page, const RunRange& range, Run* element, int propertyId, const CString& text,
                            bool positionChange);

// The application's selection when it lies on the page (false: it cannot be
// read, there is none, or it belongs to another page).
bool ApplicationSelectionOnPage(CorvelDoc& page, RunRange& range);
