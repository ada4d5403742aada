/*
 * Rewrites one template link for the page it is copied into, changing it in place. Links that need
 * no rewriting, or for which no relative form comes out, stay as they are.
 */
#include "templates/markup/template_urls.h"

#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/text/multibyte.h"

void FixTemplateRelativeURL(CString& url, const CString& templateFolderURL, const CString& siteRootURL,
                            const CString& pageURL, const CString& siteRootForLinks, bool force) {
  if (!force && url.Left(1) == CString(u"$")) {
    url = url.Mid(1);
    return;
  }
  if (url.IsEmpty() || url.Find(u':') >= 0 || url[0] == u'/') return;
  if (!force && url.Left(3) != CString(u"../")) return;
  CString relative;
  MakeRelativeURL(templateFolderURL, siteRootURL, pageURL, siteRootForLinks, url, relative);
  if (relative.IsEmpty()) return;
  // A "%" marks the result as already escaped.
  if (relative.Find(u'%') >= 0) {
    url = relative;
    return;
  }
  EscapeURL(relative, url, false, CP_UTF8);
}
