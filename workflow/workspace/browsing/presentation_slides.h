// Links inside a presentation shown in the browse pane: a link to one of
// its slides names the slide by a bare number in the presentation's folder.
#pragma once

#include "platform/base/strings/cstring.h"

// The presentation's address with the slide as its fragment, when the page
// is a presentation and the link, without a fragment of its own, is a
// positive number inside the page's folder; false otherwise.
bool GetPresentationSlideURL(const CString& pageAddress, const CString& linkAddress, CString& out);
