// Links of a template written into a page made from it: relative to the
// template's folder there, relative to the page's folder here.
#pragma once

#include "platform/base/strings/cstring.h"

// Without force only links that climb ("../...") are rewritten, and a link
// that begins with "$" just loses the "$"; links with a scheme, root-relative
// and empty links stay. siteRootForLinks is what root-relative results are
// written against.
void FixTemplateRelativeURL(CString& url, const CString& templateFolderURL, const CString& siteRootURL,
                            const CString& pageURL, const CString& siteRootForLinks, bool force);
