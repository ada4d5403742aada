// A site definition, as far as the site's connection and its errors read
// it. The remote-access kind numbers are those the site file stores.
#pragma once

#include "platform/base/cstring.h"

enum SiteAccessKind : int {
  kSiteAccessFTP = 0,
  kSiteAccessLocal = 1,
  kSiteAccessSFTP = 2,
  kSiteAccessWebDAV = 3,
  kSiteAccessNone = 4,
};

class CSiteInfo {
 public:
  CString name;
  CString rootURL;
  int remoteAccessKind = kSiteAccessNone;
  CString remoteHost;
  // Server paths compare with case.
  bool caseSensitive = false;
  // New server folders are opened to everyone ("forcechmod").
  bool forceChmod = false;
};
