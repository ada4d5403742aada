/*
 * Finds or makes the tutorial's site, which is recognised by its start page: the same address
 * serves for the search and as the new site's home page, so a second opening finds the site of the
 * first. Making it renews the user's folder from the master, adds a local-folder site, saves the
 * list and then announces the change.
 */
#include "server/connect/wizard/tutorial_site.h"

#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"

namespace {

CString TutorialText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

CString WithBackslash(const CString& folder) {
  // An empty folder stays empty, as a lone backslash would mean the root of the drive.
  return folder.IsEmpty() || folder.Right(1) == u"\\" ? folder : folder + u"\\";
}

// The user's pages start over from the program's.
void RenewUserCopy(const TutorialFolders& folders) {
  const CString user = WithBackslash(folders.user);
  // When both name one folder, deleting the user's copy would delete the very pages to copy from.
  if (user.CompareNoCase(WithBackslash(folders.master)) == 0) return;
  // Deleting first also removes files that the master does not have.
  DeleteFolderTree(user);
  CreateFolderPath(user);
  CopyFolderTree(WithBackslash(folders.master), user, true, false);
}

}  // namespace

// The site list's own form, unescaped, which its readers of page paths expect.
CString GetTutorialRootURL(const TutorialFolders& folders) {
  CString root;
  PathToFileURL(WithBackslash(folders.user).GetString(), root);
  return root;
}

CString GetTutorialStartURL(const TutorialFolders& folders) {
  CString root = GetTutorialRootURL(folders);
  if (root.Right(1) != u"/") root += u"/";
  return root + u"index.htm";
}

CSiteInfo* FindTutorialSite(const TutorialFolders& folders) {
  return CZSiteManager::GetInstance().GetSiteForURL(GetTutorialStartURL(folders));
}

CSiteInfo* OpenTutorialSite(const TutorialFolders& folders) {
  // An existing site is returned before anything is copied, so the pages in the user's folder stay
  // as they are.
  if (CSiteInfo* found = FindTutorialSite(folders)) return found;
  CSites& sites = CSites::Get();
  sites.BeginListUpdate();
  RenewUserCopy(folders);
  // Taken before the new site joins the list, or an empty list would offer the new site itself.
  const CSiteInfo* first = sites.GetCount() > 0 ? sites.GetAt(0) : nullptr;
  auto made = std::make_unique<CSiteInfo>();
  made->m_SiteName = TutorialText(u"sitesetup/tutorial/site name");
  made->m_FullName = first ? first->m_FullName : TutorialText(u"sitesetup/tutorial/default user name");
  made->m_EmailAddress = first ? first->m_EmailAddress : TutorialText(u"sitesetup/tutorial/default email");
  made->MakeUserAliasFromFullName();
  CSiteInfo* site = sites.AddSite(std::move(made));
  site->MakeDefaultLocalDirectory();
  site->m_RootURL = GetTutorialRootURL(folders);
  site->m_HomePage = GetTutorialStartURL(folders);
  CRemoteAccess& access = site->m_RemoteAccess;
  access.m_AccessType = kAccessLocalFolder;
  access.m_RemoteDirectory = WithBackslash(folders.user);
  // The site keeps its folder with slashes: "C:\Data\Tutorial\" becomes "C:/Data/Tutorial/".
  access.m_RemoteDirectory.Replace(u"\\", u"/");
  access.m_Host.Empty();
  access.m_User.Empty();
  access.m_Password.Empty();
  sites.SaveToRegistry(0, false);
  try {
    CZSiteManager::GetInstance().SynchronizeTemplates(site);
  } catch (const CZSiteManagerException&) {
    // The tutorial works without its templates in step.
  }
  sites.EndListUpdate();
  sites.OnSitesChanged(true);
  return site;
}
