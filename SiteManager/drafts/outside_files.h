// Files from elsewhere on the computer that a page of a site comes to use.
#pragma once

#include "platform/base/strings/cstring.h"

// The link from a draft in the local folder folderAddress to a copy of the
// local file that the site is given as a new file, in the folder and under
// the name its rules give (PlaceLocalFileInSite); the copy goes out when
// the page is published. Relative to the folder, or to the server's root
// when rootRelative. Empty when the folder is no site's local folder or the
// site takes no file. Throws what the placement throws.
CString LinkToCopyPlacedInSite(const CString& localFile, const CString& folderAddress, bool rootRelative);
