// The write-backs of the link scanner: an attribute value or a directive's
// markup changed in place, as one undoable edit of the document when one is
// given (the selection kept, the views told of the run's span), else in
// place alone.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

void WriteAttributeValue(CorvelDoc* document, Run* run, int attrId, const CString& text);
void WriteDirectiveText(CorvelDoc* document, Run* run, const CString& text, int opcode);
// The element's one text child takes the text; false (nothing written)
// when its contents are not one text run.
bool WriteElementText(CorvelDoc* document, Run* run, const CString& text);
