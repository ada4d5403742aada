// A file of a site brought from its server to its local copy before the
// program opens it. The path names it as "%%SERVER%%<site>\<path>" or by
// its local path; a path that climbs out of the site's root names no file
// of the site.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

constexpr const char16_t* kServerPathMarker = u"%%SERVER%%";

// The local path the file has under the site's root ("." and ".." worked
// out, "/" read as "\"); false when the path is no file of the site.
bool SiteFileLocalPath(const CSiteInfo& site, const CString& path, CString& local);

// 1 when the file was fetched: path is then its local path. 0 when the path
// is no file of the site, or the connection or the transfer failed.
int GetServerFileForOpening(CSiteInfo* site, CString& path);
