// A picture of a site's page taken into editing. Asked from a script (the
// outside image editor), the user is asked to check the picture out of its
// site first; the page's own image edits work on the picture's local file in
// the site, fetched when it is not there yet.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// False when the picture may not be edited. Otherwise out is the reference
// to edit by (the page's own reference to the local file when not
// prompting), changed whether a picture of another kind became a new JPEG,
// and with updateSrc the page's selected picture is made to use out.
bool PrepareSitePicture(CorvelDoc* page, const CString& src, bool prompt, bool updateSrc, CString& out, bool& changed);
// Working offline, the user is told that pictures are not edited then.
bool RefusesOfflineImageEdit();
