// The three names of one page (server address, local draft address, local
// file path), the temporary folders of the workflow, and the exact case of
// server folder names. User-interface thread only.
#pragma once

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/cstring.h"

// A "file" address's local path (true when not empty); other text is
// handed back as it stands, false.
bool FileURLToLocalPath(const CString& text, CString& path);
bool LocalPathToFileAddress(const CString& path, CString& address);
// The page's local file and its design note; failures are ignored.
void DeleteLocalFileAndNote(const CString& address);
// For a new (2) or draft (5) page the file address of its local copy, with
// query and fragment; other states keep the address and answer 1.
int GetDraftFileURL(const CString& address, int state, CString& draftAddress);
// An address under a site's local root (answer 2) or server root (1) as
// the server address; any other address unchanged, 1.
int NormalizeSiteURL(const CString& address, CString& normalized);
bool IsLocalSiteAddress(const CString& address);
CString GetSiteUserName(const CString& address);
CString GetSiteUserEmail(const CString& address);

// Beside the site's local root ("...\siteAssetsTemp\"), made when missing.
CString GetSiteAssetsTempFolder(const CString& address);
// The same folder of the site, not made; empty without a local root.
CString SiteAssetsTempFolderOf(const CSiteInfo& site);
// An empty address: that of the active window's page; empty without one.
CString GetSiteLocalAssetsFolderURL(const CString& address);
CSiteInfo* FindSiteByAssetsTempFolder(const CString& folder);
CString GetOLEDataFolder();
// Once a run, when the page-state machine is set up: the folder goes with
// everything in it.
void DeleteOLEDataFolder();
CString GetOfficeTempFolder();

// Makes every folder named before a backslash; a last name without one is
// not made. False when a folder cannot be made.
bool CreateFolderChain(const CString& path);
// The common leading text, cut back to just after its last backslash.
CString CommonFolderPrefix(const CString& a, const CString& b);

// The name as the server spells it among the folder's subfolders
// (compared without case), remembered until cleared.
CString GetServerNameCase(const CString& folderAddress, const CString& name);
void ClearServerNameCase();

// Only for a draft (state 5): brings the page and its note from live when
// the local copy is missing, and marks it a draft.
bool EnsureLocalDraft(const CString& address, int state);
