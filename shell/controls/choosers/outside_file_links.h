// Links from a page of a site with drafts to files from elsewhere on the
// computer: a page on the server can only reach a copy the site has, so the
// site is given one and the page links the copy. Both the file chooser and
// a drop on the page link outside files this way.
#pragma once

#include "platform/base/strings/cstring.h"

// The copy of the local file chosen, placed in the site whose local folder
// docFolderURL lies in; value receives the link to it when the site took
// one. False when the placement failed (told).
bool LinkCopyPlacedInSite(const CString& chosen, const CString& docFolderURL, CString& value);

// As LinkCopyPlacedInSite, for a file the page at pageAddress comes to use
// wherever it lies: link stays empty for a file inside the site's root.
bool LinkCopyOfOutsideFile(const CString& localFile, const CString& pageAddress, const CString& siteRootURL,
                           CString& link);
