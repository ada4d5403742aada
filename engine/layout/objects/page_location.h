// The page that addresses of pictures are resolved against: the file URL
// of the page and that of its site's root folder (either may be empty).
#pragma once

#include "platform/base/strings/cstring.h"

struct PageLocation {
  CString documentURL;
  CString siteRootURL;
};

// The location of a page file and its site's root folder (Windows or POSIX
// paths; an empty folder leaves the root empty).
PageLocation PageLocationOfFile(const CString& path, const CString& siteRootFolder);
