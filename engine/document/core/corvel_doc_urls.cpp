// The site root of a page and the small text queries that depend on the
// page's encoding and the preferences.
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/reg/profile.h"

CorvelDoc* CastToCorvelDoc(CDocument* document) {
  return document && document->IsKindOf(RUNTIME_CLASS(CorvelDoc)) ? static_cast<CorvelDoc*>(document) : nullptr;
}

int CorvelDoc::SetSiteRootFromURL(const CString& url) {
  const CString root = NeighbourFindSiteRootForURL(url);
  if (root.IsEmpty()) {
    siteRootURL_.Empty();
  } else {
    PathToFileURL(root, siteRootURL_);
  }
  return 1;
}

int CorvelDoc::UpdateURLs() {
  SetSiteRootFromURL(baseURL_);
  return 0;
}

CString CorvelDoc::GetNonBreakingSpaceText() const {
  const int codePage = writingEncoder_.GetCodePage();
  const bool japanese = codePage == 932 || codePage == 50220 || codePage == 51932;
  if (japanese && pl::AppProfile().GetProfileBool(u"HTML Preferences", u"Double Byte NBSP", false)) {
    return CString(u"\u3000");
  }
  return CString(u"&nbsp;");
}
