/*
 * Answers, for a site and the user's role there, whether a new page may be made and from which
 * sources. The permission checks look the site or role up anew on each call and keep no state
 * here, while the two file checks open the document just for the call. An absent role lifts the
 * limits on blank pages, starter pages, copies and templates. It grants no folder, though: without
 * a role or shared settings, a site counts as having none to put a page in.
 */
#include "dialogs/newpage/new_page_rules.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/document_extensions.h"
#include "SiteManager/drafts/page_title_reader.h"
#include "SiteManager/site_manager.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/frames/frame_elements.h"
#include "foundation/files/file_names.h"
#include "server/admin/records/role_lookups.h"
#include "shell/app/corvel_app.h"
#include "workflow/workspace/pages/program_pages.h"

namespace {

bool IsOfficeFile(const CString& path) {
  const CString extension = GetPathExtension(path, true);
  return extension.CompareNoCase(u"doc") == 0 || extension.CompareNoCase(u"xls") == 0;
}

}  // namespace

bool HasEditableExtension(const CString& path) {
  const CString extension = GetPathExtension(path, true);
  if (extension.IsEmpty()) return false;
  // Without the application (in tests of this library) the document types
  // stand in for the editable types.
  const CorvelApp* app = GetCorvelApp();
  return app ? app->IsEditableExtension(extension) != FALSE : IsPageExtension(extension);
}

// Compares pointers, so a copy of a site's record is not found. The 0 for an empty list names no
// entry.
int SiteIndexOf(const CSiteInfo* site) {
  CSites& sites = CSites::Get();
  if (sites.GetCount() == 0) return 0;
  for (int i = 0; i < sites.GetCount(); ++i)
    if (sites.GetAt(i) == site) return i;
  return -1;
}

namespace {

// The role's folders, else the copy the site took of them when its shared
// settings were installed.
const std::vector<CString>* EditableFoldersOf(int siteIndex) {
  // A role that exists decides alone: if its folder list is empty, the site's copy is not
  // consulted.
  if (const CZGroupSettings* role = GetSiteGroupSettings(siteIndex)) return &role->GetEditableFolders(true);
  const CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  return site && site->hasSharedSettings ? &site->editableFolders : nullptr;
}

}  // namespace

bool RoleHasEditableFolders(int siteIndex) {
  const std::vector<CString>* folders = EditableFoldersOf(siteIndex);
  return folders && !folders->empty();
}

// The values fill the fields in declaration order (blank, starterPages, copies), so reordering the
// struct would mix up the permissions.
NewPageAllowance AllowanceOf(const CZGroupSettings* role) {
  if (!role) return {};
  return {role->new_allow_blank_docs, role->new_allow_example_docs, role->new_allow_copy_docs};
}

bool IsTemplateAllowed(const CZGroupSettings* role, const CString& templateName) {
  if (!role || role->group_show_all_templates) return true;
  for (const CString& listed : role->group_templates_list)
    if (listed.CompareNoCase(templateName) == 0) return true;
  return false;
}

bool CanCreateInSite(int siteIndex, const CString& basePage) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (siteIndex < 0 || !site || site->m_IsTemporary) return true;
  // Edit rights count only when they come from this very site; a base page editable through
  // another site falls through to the folder check.
  if (!basePage.IsEmpty() && CZSiteManager::GetInstance().GetSiteWithEditRights(basePage) == site) return true;
  return RoleHasEditableFolders(siteIndex);
}

// The order of the tests picks the reason: a page of another site gives kCopyOtherSite even when
// the workspace is not browsing either. An address no site serves passes that test and can still
// be usable.
int CheckCopySource(int siteIndex, const CString& address, bool fromList, bool workspaceBrowsing) {
  if (IsProgramPage(address) || IsInternalMessageURL(address)) return kCopyNotAPage;
  int servingIndex = -1;
  CSiteInfo* serving = CZSiteManager::GetInstance().GetSiteForURL(address, &servingIndex);
  if (serving && servingIndex != siteIndex) return kCopyOtherSite;
  if (!fromList && !workspaceBrowsing) return kCopyNotBrowsing;
  CString query;
  CString fragment;
  const CString bare = CZSiteManager::StripQueryAndFragment(address, query, fragment);
  // The query and fragment are gone by now, so "menu.html?x=1#top" is judged as "menu.html". An
  // address ending in a slash names a folder and is refused.
  if (!bare.IsEmpty() && bare.Right(1) != u"/" && HasEditableExtension(bare)) return kCopyUsable;
  return serving ? kCopyNotAPage : kCopyNoEditRights;
}

bool ContainsFrameset(const CString& path) {
  if (path.IsEmpty() || IsOfficeFile(path)) return false;
  DocumentForPath open(path, false);
  CorvelDoc* document = open.GetDocument();
  return document && FirstElementWithTag(document->GetRootRun(), {TAG_FRAMESET});
}

// The return value, not the text, says whether the title is fixed: a template with a blank fixed
// title gives true and an empty string.
bool GetFixedTitle(const CString& path, CString& title) {
  title.Empty();
  if (path.IsEmpty() || path == u"about:blank" || IsOfficeFile(path)) return false;
  bool editable = true;
  {
    // The inner block releases the opened document before ReadTitleOfPageFile goes to the same
    // path.
    DocumentForPath open(path, false);
    CorvelDoc* document = open.GetDocument();
    if (!document) return false;
    editable = document->IsTitleEditable();
  }
  if (editable) return false;
  title = ReadTitleOfPageFile(path);
  title.Trim();
  return true;
}
