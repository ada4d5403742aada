// The alternate-text questions the editing view asks when an image file is
// dropped or inserted: the user's accessibility preference for images, and
// the role of the page's site that requires alternate texts.
#pragma once

#include "platform/base/strings/cstring.h"

// -1 when the role does not require one, 0 when the user gave none, 1 with
// the text in alt.
int PromptAltTextForRole(CString& alt);
// -1 when the preference is off, 0 cancelled, 1 with the two texts.
int AskDroppedImageAccessibility(CString& alt, CString& longDescription);
