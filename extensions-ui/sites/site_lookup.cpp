/*
 * Finds the site whose local root holds a page, returning a result code and handing the site back
 * through a pointer that is cleared first. A path is compared with every definition. A document is
 * first looked up in the site list, by file path or else by URL, and goes through the same
 * comparison only if the site found does not hold its file.
 */
#include "extensions-ui/sites/site_lookup.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "script/runtime/js_interp.h"

namespace {

bool IsSiteLookupSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The root holds the path: "C:\Web\A" holds "C:\Web\A\x.htm" but not
// "C:\Web\AB\x.htm".
bool SiteRootHoldsPath(const CString& root, const CString& path) {
  const int length = root.GetLength();
  // An empty root would be the beginning of every path, so it holds none.
  if (length == 0 || path.GetLength() < length || path.Left(length).CompareNoCase(root) != 0) return false;
  // The root "C:\Web\A" has 8 characters: path[8] is a separator in "C:\Web\A\x.htm" but B in
  // "C:\Web\AB\x.htm".
  return path.GetLength() == length || IsSiteLookupSeparator(root[length - 1]) || IsSiteLookupSeparator(path[length]);
}

// Steps 3 and 4 of the path lookup, over every definition.
int MatchSiteRoots(const CString& path, CSiteInfo** site) {
  const CSites& sites = CSites::Get();
  CSiteInfo* found = nullptr;
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* candidate = sites.GetAt(i);
    if (!candidate || !SiteRootHoldsPath(candidate->m_LocalDirectory, path)) continue;
    // A second match ends the scan, as with nested roots; neither is preferred.
    if (found) {
      *site = nullptr;
      return kSiteAmbiguous;
    }
    found = candidate;
  }
  *site = found;
  return found ? kSiteFound : kSiteNoMatch;
}

}  // namespace

int FindSiteOfLocalPath(const CString& path, CSiteInfo** site) {
  *site = nullptr;
  if (CSites::Get().GetCount() == 0) return kSiteNoDefinitions;
  // The site stays null here, so callers must test the pointer as well as the code.
  if (path.IsEmpty()) return kSiteFound;
  return MatchSiteRoots(path, site);
}

int FindSiteOfDocument(CorvelDoc* document, CSiteInfo** site) {
  *site = nullptr;
  if (!document) return kSiteNoDocument;
  const bool haveSites = CSites::Get().GetCount() > 0;
  const CString filePath = document->GetPathName();
  CSiteInfo* found = nullptr;
  if (haveSites) {
    CString path = filePath;
    if (path.IsEmpty()) URLToPath(document->GetDocumentURL().GetString(), path);
    if (!path.IsEmpty()) found = CSites::Get().FindSiteByLocalPath(path);
  }
  if (!found) return haveSites ? kSiteNoMatch : kSiteNoDefinitions;
  // A document known only by its URL skips this check, having no file path to compare.
  if (!filePath.IsEmpty() && !SiteRootHoldsPath(found->m_LocalDirectory, filePath))
    return MatchSiteRoots(filePath, site);
  *site = found;
  return kSiteFound;
}

int FindSiteOfScriptDocument(CSiteInfo** site) {
  *site = nullptr;
  CorvelDoc* document = GetJSCurrentDocument();
  return document ? FindSiteOfDocument(document, site) : kSiteNoDocument;
}
