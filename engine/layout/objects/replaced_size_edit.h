// Committing a size the user dragged on a replaced element: WIDTH and HEIGHT
// written on the element and on its partner elements (the EMBED inside an
// OBJECT, the IMG of a NOEMBED) in one recorded edit of the document.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
struct Run;

// The text a new size takes on the run: "%d" pixels, or "%d%%" of the
// container when the run's value is a percentage now.
CString SizeAttributeText(Run* run, int attrId, int pixels, int container);

// The tracked rectangle (normalised here) becomes WIDTH (when widthChanged)
// and HEIGHT (when heightChanged) of the run and its partners, as one edit
// whose descriptor carries the new texts. Answers 1 when anything changed;
// when nothing would change no edit is made.
int CommitTrackedSize(CorvelDoc& doc, Run* run, const std::vector<Run*>& partners, RECT tracked, int widthChanged,
                      int heightChanged, POINT container);
