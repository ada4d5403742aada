// Which site definition a page belongs to: by local path, by document and
// for the document whose scripts are running, with result codes callers
// test.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CSiteInfo;

enum SiteLookupResult : int {
  kSiteFound = 0,  // the site is returned, or there was nothing to look up
  kSiteNoDocument = 1,
  kSiteNoDefinitions = 2,
  kSiteAmbiguous = 3,
  kSiteNoMatch = 4,
};

// A site matches when its local root is the path's beginning, ignoring case,
// and the path goes on at a folder separator there.
int FindSiteOfLocalPath(const CString& path, CSiteInfo** site);
int FindSiteOfDocument(CorvelDoc* document, CSiteInfo** site);
int FindSiteOfScriptDocument(CSiteInfo** site);
