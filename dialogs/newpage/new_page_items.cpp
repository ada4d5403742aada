/*
 * Builds the new-page tree's entries as one flat list in row order, in which nesting is given by a
 * level and not by links between entries. BuildItemList goes through the sites that are not
 * temporary, and AddSite appends a heading followed by what the site's role and connection allow;
 * the location outside every site comes last. A copy that is refused but still listed has an empty
 * path and a description giving the reason. PictureOf and LevelOf later turn an entry into its
 * row's picture and indentation.
 */
#include "dialogs/newpage/new_page_items.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "dialogs/newpage/new_page_rules.h"
#include "dialogs/newpage/new_page_texts.h"
#include "dialogs/newpage/starter_pages.h"
#include "dialogs/templates/template_sites.h"
#include "server/admin/records/role_lookups.h"

namespace {

constexpr int kDirectEditPicture = 1091;
constexpr int kSitePicture = 1010;
constexpr int kOpenFolderPicture = 6203;
constexpr int kClosedFolderPicture = 6174;

// Path stays empty and siteIndex stays -1, so the caller fills in whatever a page is to be made
// from.
std::unique_ptr<NewPageItem> Make(int kind, const CString& name, int depth, const CString& description) {
  auto item = std::make_unique<NewPageItem>(kind, name, depth);
  item->description = description;
  return item;
}

// Meant for refused addresses: a reason without a case of its own, kCopyUsable included, gives the
// "bad page" text. For a page of another site the text ends with that site's name, if a site
// serving the address is found.
CString CopyProblemText(int reason, const CString& address) {
  switch (reason) {
    case kCopyNoEditRights:
      return NewPageText(u"new doc dialog/cannot create dup noedit") + u" " + ContactAdministratorText();
    case kCopyOtherSite: {
      const CSiteInfo* serving = CZSiteManager::GetInstance().GetSiteForURL(address);
      return serving ? NewPageText(u"new doc dialog/cannot create dup wrongsite") + u" " + serving->m_SiteName
                     : NewPageText(u"new doc dialog/cannot create dup badpage");
    }
    case kCopyNotBrowsing: return NewPageText(u"new doc dialog/edit mode error");
    default: return NewPageText(u"new doc dialog/cannot create dup badpage");
  }
}

void AddCopyOfBase(NewPageItemList& list, int siteIndex, const CString& basePage, bool browsing) {
  auto item = Make(kNewPageCopyOfBase, NewPageText(u"new doc dialog/duplicate doc str"), 1, CString());
  item->path = basePage;
  item->sourceURL = basePage;
  const int reason = CheckCopySource(siteIndex, basePage, false, browsing);
  if (reason == kCopyUsable) {
    item->description = NewPageText(u"new doc dialog/duplicate doc desc str");
  } else {
    item->description = CopyProblemText(reason, basePage);
    // The empty path marks the entry as unusable, while sourceURL still tells which page was
    // meant.
    item->path.Empty();
  }
  list.Add(std::move(item));
}

void AddStarterPages(NewPageItemList& list) {
  list.Add(Make(kNewPageStarterFolder, NewPageText(u"new doc dialog/spam folder name"), 1,
                NewPageText(u"new doc dialog/spam folder desc")));
  // These entries go straight into items and not through Add, so the list does not own them and
  // they must outlive its use. Depth 0 puts them at level 2, just below the starter folder's level
  // 1.
  AppendFolderItems(StarterPagesFolder(), list.items, 0);
}

void AddTemplates(NewPageItemList& list, const CSiteInfo& site, const CZGroupSettings* role, bool mayCreate) {
  list.Add(Make(kNewPageTemplatesFolder, NewPageText(u"new doc dialog/templates folder name"), 1, CString()));
  const CString root = TemplateSiteRoot(site);
  for (const SiteTemplateEntry& entry : ListSiteTemplates(root)) {
    if (!IsTemplateAllowed(role, entry.fileName)) continue;
    // Cut at the first dot, so "fresh.tlt.dwt" is shown as "fresh". The role check and
    // templateName keep the full file name.
    const int dot = entry.fileName.Find(u'.');
    auto item = Make(kNewPageSiteTemplate, dot < 0 ? entry.fileName : entry.fileName.Left(dot), 2,
                     mayCreate ? NewPageText(u"new doc dialog/site template str") : CannotCreateText());
    item->path = TemplateFolderOfRoot(root) + entry.fileName;
    item->templateName = entry.fileName;
    list.Add(std::move(item));
  }
}

void AddPagesToCopy(NewPageItemList& list, int siteIndex, const CSiteInfo& site, const CZGroupSettings& role,
                    bool browsing) {
  CString siteAddress = site.GetRootURL();
  if (siteAddress.Right(1) == u"/") siteAddress.Delete(siteAddress.GetLength() - 1);
  for (const CString& entry : role.group_copy_page_list) {
    // For an entry without a slash ReverseFind gives -1, so Mid starts at 0 and the whole entry is
    // the name.
    auto item = Make(kNewPageListedCopy, entry.Mid(entry.ReverseFind(u'/') + 1), 2, CString());
    item->sourceURL = siteAddress + entry;
    item->path = item->sourceURL;
    const int reason = CheckCopySource(siteIndex, item->sourceURL, true, browsing);
    if (reason == kCopyUsable) {
      item->description = NewPageText(u"new doc dialog/duplicate doc desc str");
    } else if (reason == kCopyNotAPage || reason == kCopyNoEditRights) {
      item->description = CopyProblemText(reason, item->sourceURL);
      item->path.Empty();
    } else {
      // Refused for another reason, such as belonging to another site: the page is left out
      // instead of being listed as unusable.
      continue;
    }
    list.Add(std::move(item));
  }
}

// The order of the calls is the order of the rows. The role may be null, which AllowanceOf and
// IsTemplateAllowed are handed as it is, whereas AddPagesToCopy takes a reference and is skipped.
void AddSite(NewPageItemList& list, int i, CSiteInfo& site, const CString& basePage, bool browsing) {
  auto heading = Make(kNewPageSiteHeading, site.m_SiteName, 0, NewPageText(u"new doc dialog/heading desc str"));
  heading->siteIndex = i;
  list.Add(std::move(heading));
  const CZGroupSettings* role = GetSiteGroupSettings(i);
  const NewPageAllowance allowed = AllowanceOf(role);
  const bool mayCreate = CanCreateInSite(i, basePage);
  const bool reachable = IsWorkingOnline() && site.GetConnectionState() == kSiteEnabled;
  if (allowed.blank) {
    auto blank = Make(kNewPageBlank, NewPageText(u"new doc dialog/blank doc str"), 1,
                      mayCreate ? NewPageText(u"new doc dialog/blank doc desc str") : CannotCreateText());
    blank->path = u"about:blank";
    list.Add(std::move(blank));
  }
  if (reachable && allowed.copies) AddCopyOfBase(list, i, basePage, browsing);
  if (allowed.starterPages) AddStarterPages(list);
  AddTemplates(list, site, role, mayCreate);
  if (role && reachable) AddPagesToCopy(list, i, site, *role, browsing);
}

}  // namespace

NewPageItem* NewPageItemList::Add(std::unique_ptr<NewPageItem> item) {
  // The plain pointer has to be taken before the move, which leaves item null. It stays valid
  // while owned grows, since the entry itself does not move.
  items.push_back(item.get());
  owned.push_back(std::move(item));
  return items.back();
}

void BuildItemList(NewPageItemList& list, const CString& basePage, bool workspaceBrowsing) {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    // Skipped sites still count in i, so siteIndex remains the position in the site list and not
    // the number of the heading.
    if (!site || site->m_IsTemporary) continue;
    AddSite(list, i, *site, basePage, workspaceBrowsing);
  }
  list.Add(Make(kNewPageDirectEditHeading, NewPageText(u"workspace/direct edit/location"), 0,
                NewPageText(u"workspace/direct edit/site description")));
  auto blank = Make(kNewPageBlank, NewPageText(u"new doc dialog/blank doc str"), 1,
                    NewPageText(u"workspace/direct edit/blank description"));
  blank->path = u"about:blank";
  list.Add(std::move(blank));
}

void AppendFolderItems(const CString& folder, std::vector<NewPageItem*>& items, int depth) {
  for (NewPageItem* item : StarterFolderItems(folder, depth)) {
    items.push_back(item);
    // The pages of a folder already read follow it directly, one level deeper. A folder not yet
    // cached is not entered, so building the tree does not read it.
    if (item->kind == kNewPageStarterSubfolder && IsStarterFolderCached(item->folderPath))
      AppendFolderItems(item->folderPath, items, depth + 1);
  }
}

// Each flag matters to some kinds only: ofBaseSite to the templates folder, open to the starter
// folders, usable to what a page can be made from. A loading row gets -1.
int PictureOf(const NewPageItem& item, bool usable, bool ofBaseSite, bool open) {
  switch (item.kind) {
    case kNewPageDirectEditHeading: return kDirectEditPicture;
    case kNewPageSiteHeading: return kSitePicture;
    case kNewPageTemplatesFolder: return ofBaseSite ? kOpenFolderPicture : kClosedFolderPicture;
    case kNewPageStarterFolder: return open ? kOpenFolderPicture : kClosedFolderPicture;
    case kNewPageSiteTemplate:
    case kNewPageListedCopy: return usable ? 1081 : 1082;
    case kNewPageBlank: return usable ? 971 : 1092;
    case kNewPageCopyOfBase: return usable ? 972 : 973;
    case kNewPageStarterSubfolder: return open ? kOpenFolderPicture : kClosedFolderPicture;
    case kNewPageStarterPage: return usable ? 1084 : 1085;
    default: return -1;
  }
}

int LevelOf(const NewPageItem& item) {
  switch (item.kind) {
    case kNewPageDirectEditHeading:
    case kNewPageSiteHeading: return 0;
    case kNewPageTemplatesFolder:
    case kNewPageStarterFolder:
    case kNewPageBlank:
    case kNewPageCopyOfBase: return 1;
    case kNewPageSiteTemplate:
    case kNewPageListedCopy: return 2;
    case kNewPageStarterSubfolder:
    // A page directly in the starter folder has depth 0 and level 2; one inside Layouts has depth
    // 1 and level 3.
    case kNewPageStarterPage: return item.depth + 2;
    // A loading row of depth 0 gets level 3, one below a sub-folder of the same depth.
    default: return item.depth + 3;
  }
}
