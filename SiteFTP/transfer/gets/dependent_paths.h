// Where a dependent address of a page lies in the site: resolved against
// the page's server folder, or the site root for a "/" address (or an
// address of the site's own web root), with "." and ".." worked out. An
// address that climbs out of the site, or holds what no file name may, is
// refused.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

enum class DependentPlace {
  kInSite,
  // Another server or scheme: nothing to get.
  kElsewhere,
  // Would leave the site's root: listed as skipped.
  kOutsideRoot,
};

struct ResolvedDependent {
  // Relative to the remote root, empty or ending in "/".
  CString remoteFolder;
  CString name;
};

DependentPlace ResolveDependent(const CString& address, const CString& pageRemoteFolder, const CSiteInfo& site,
                                ResolvedDependent& out);

// A listing or address name that is safe as one local file name: not "."
// or "..", no "/", "\" or NUL.
bool IsSafeItemName(const CString& name);
