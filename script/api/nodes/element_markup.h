// Markup of page ranges as scripts read and replace it: the writer's text
// of a range (an empty placeholder element reads as a non-breaking space),
// the span of a linked lock, and the replacement of a range by parsed markup
// as one undoable edit that hands node objects on to their counterparts.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;
struct RunRange;

bool WriteRangeMarkup(CorvelDoc* page, const RunRange& range, CString& out);
// Empty unless the run opens a linked lock that is closed.
CString LinkedLockOuterHTML(CorvelDoc* page, Run* run);
bool ReplaceRangeWithMarkup(CorvelDoc* page, const RunRange& range, const CString& markup);
