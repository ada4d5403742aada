// Where the HTML styles are kept: in the site's library folder when the
// panel knows the site, else in the configuration folder, whose shipped
// defaults are read until the user's first change writes a copy.
#pragma once

#include "platform/base/strings/cstring.h"

// The site's styles file (its folder, then the library folder); empty
// without a site folder.
CString SiteHStylesFile(const CString& siteFolder);
// The configuration folder's copy, written at the first change.
CString ConfigurationHStylesFile();
// The shipped defaults, only ever read.
CString DefaultHStylesFile();
// The file the styles are read from: the site's when it exists, else the
// configuration copy when there is one, else the shipped defaults.
CString HStylesFileToRead(const CString& siteFolder);
