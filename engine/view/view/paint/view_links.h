// The links of a page shown for reading: the link under a point of the view,
// and whether a press and its release were a click rather than a drag that
// selects text.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelView;
class ViewItem;
struct Run;

// The run under a client point: for text the run of the character there,
// for a picture or other object its own run; null for none. The item found
// goes to item when asked for.
Run* RunAtClientPoint(CorvelView& view, POINT client, ViewItem** item = nullptr);

// The HREF of the A element under the client point; empty when none. The
// link's TARGET goes to target when asked for.
CString LinkAtClientPoint(CorvelView& view, POINT client, CString* target = nullptr);

// A release within two pixels of its press.
bool IsLinkClick(POINT pressed, POINT released);
