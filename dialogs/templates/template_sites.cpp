/*
 * Chooses the sites the template dialogs may offer and turns their local roots into template
 * folders and lists. The filtered site list is the base for the starting root, the site box and
 * the lookup by path, so all three agree on what is offered. Site pointers come from the shared
 * CSites list and are not owned by the caller.
 */
#include "dialogs/templates/template_sites.h"

#include <algorithm>

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "templates/files/template_files.h"

namespace {

constexpr int kTemplateDialogFolderText = 10470;

// An empty folder stays empty instead of becoming "\", which would name the root of a drive. A
// trailing "/" is accepted as it is.
CString TemplateDialogWithBackslash(CString folder) {
  if (!folder.IsEmpty() && folder.Right(1) != u"\\" && folder.Right(1) != u"/") folder += u"\\";
  return folder;
}

}  // namespace

std::vector<const CSiteInfo*> TemplateDialogSites() {
  std::vector<const CSiteInfo*> offered;
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i)
    if (const CSiteInfo* site = sites.GetAt(i); site && !site->m_ServerConfiguration) offered.push_back(site);
  return offered;
}

CString TemplateSiteRoot(const CSiteInfo& site) { return TemplateDialogWithBackslash(site.m_LocalDirectory); }

CString FirstTemplateSiteRoot() {
  const std::vector<const CSiteInfo*> sites = TemplateDialogSites();
  return sites.empty() ? CString() : TemplateSiteRoot(*sites.front());
}

CString TemplateFolderOfRoot(const CString& root) {
  return TemplateDialogWithBackslash(root) + LookupNumberedString(kTemplateDialogFolderText) + u"\\";
}

std::vector<SiteTemplateEntry> ListSiteTemplates(const CString& root) {
  std::vector<CString> titles;
  std::vector<CString> paths;
  ListTemplateFileTitles(root, titles);
  ListTemplateFiles(root, paths);
  std::vector<SiteTemplateEntry> entries;
  // Titles and paths are paired by position, so both listings must come in the same order; the
  // shorter one ends the loop.
  for (size_t i = 0; i < titles.size() && i < paths.size(); ++i) {
    const CString& path = paths[i];
    // The later of the two separators counts. With neither present both searches give -1, and
    // Mid(0) keeps the whole name.
    const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
    entries.push_back({titles[i], path.Mid(slash + 1)});
  }
  return entries;
}

const CSiteInfo* TemplateSiteForPath(const CString& path) {
  const std::vector<const CSiteInfo*> offered = TemplateDialogSites();
  if (offered.empty()) return nullptr;
  const CSiteInfo* holding = path.IsEmpty() ? nullptr : CSites::Get().FindSiteByLocalPath(path);
  // A path held by a server configuration, or by no site, is not among those offered and falls
  // back to the first one.
  return std::find(offered.begin(), offered.end(), holding) != offered.end() ? holding : offered.front();
}

void FillTemplateSiteBox(CComboBox& box, const CString& selectedRoot, bool selectedOnly) {
  for (const CSiteInfo* site : TemplateDialogSites()) {
    const bool selected = TemplateSiteRoot(*site).CompareNoCase(selectedRoot) == 0;
    if (selectedOnly && !selected) continue;
    const int index = box.AddString(site->m_SiteName);
    if (selected) box.SetCurSel(index);
  }
}
