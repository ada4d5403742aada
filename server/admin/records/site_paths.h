// Paths a settings file names (filter sheets, assets, templates, copy
// pages, the guard page) end up as local paths and copies made over local
// files; none of them may lead out of the site.
#pragma once

#include "platform/base/strings/cstring.h"

// The site path (a leading "/" counts from the root) stays at or under the
// root address; an empty root stands for any site.
bool SitePathStaysInRoot(const CString& rootURL, const CString& sitePath);
// The address lies at or under the root address.
bool AddressStaysInRoot(const CString& rootURL, const CString& address);
// A plain file name: no separator, not "." or "..".
bool IsLeafFileName(const CString& name);
// The file a local path (Windows form) names on this system; empty when
// there is none.
CString ExistingLocalFile(const CString& path);
