// What the user's role in a site allows a new page to be made from, and the
// checks a source passes before a page is made from it.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CZGroupSettings;

// The site's place in the site list, -1 when it is not there; 0 when the
// list is empty.
int SiteIndexOf(const CSiteInfo* site);
// The role in that site has at least one folder it may put files in.
bool RoleHasEditableFolders(int siteIndex);

// The file's extension is one the editor edits.
bool HasEditableExtension(const CString& path);

// What a role may make pages from. A site without shared settings has no
// role and restricts nothing.
struct NewPageAllowance {
  bool blank = true;
  bool starterPages = true;
  bool copies = true;
};
NewPageAllowance AllowanceOf(const CZGroupSettings* role);
// Every template, or the ones the role lists (any letter case).
bool IsTemplateAllowed(const CZGroupSettings* role, const CString& templateName);

// True for no site (-1) or the direct-edit location, when the base page may
// be edited, or when the role has a folder to put the page in.
bool CanCreateInSite(int siteIndex, const CString& basePage);

// Why a page cannot be copied, or that it can.
enum CopySourceReason : int {
  kCopyNotAPage = 0,
  kCopyNoEditRights = 1,
  kCopyOtherSite = 2,
  kCopyNotBrowsing = 3,
  kCopyUsable = 5,
};
// The workspace of the main window browsing is asked only for the base page
// (not for the role's list of pages to copy).
int CheckCopySource(int siteIndex, const CString& address, bool fromList, bool workspaceBrowsing);

// A page file holding a FRAMESET; Word and Excel files are never opened.
bool ContainsFrameset(const CString& path);
// A template that does not let its pages change their title gives that
// title; false when the title may be typed (also for files that cannot be
// opened).
bool GetFixedTitle(const CString& path, CString& title);
