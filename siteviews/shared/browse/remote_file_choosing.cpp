/*
 * Runs the modal remote file browser for callers that want a folder or file on a site's server,
 * and converts between full addresses and site-relative folders. ChooseRemoteFile splits an
 * address into site, folder and file name, opens the dialog through ShowRemoteFileBrowser, then
 * rebuilds the address from the result and checks it on the server. BrowseSiteForFile sits on top
 * of it and supplies start address, extensions and title. Choosing a save location fills its own
 * params, but both paths share RunSilently and read the outcome from the browser object once the
 * dialog has closed. Outputs count only when true is returned.
 */
#include "siteviews/shared/browse/remote_file_choosing.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/input/cursor.h"
#include "platform/win/system/message_box.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/dialogs/progress/progress.h"
#include "siteviews/shared/browse/browse_text.h"

namespace {

// An unknown kind is treated like kRemoteBrowseFile and opens a single file.
BrowserMode ModeOfKind(unsigned kind) {
  switch (kind) {
    case kRemoteBrowseFolder: return BrowserMode::SelectFolder;
    case kRemoteBrowseHostFolder: return BrowserMode::SelectHostFolder;
    case kRemoteBrowseFolderOrFiles: return BrowserMode::SelectFolderOrFiles;
    default: return BrowserMode::OpenFile;
  }
}

// Takes null, so the result of a site lookup can be passed in unchecked.
bool IsChoosableSite(const CSiteInfo* site) {
  return site && site->GetConnectionState() == kSiteEnabled && !site->m_IsTemporary;
}

// The dialog runs with the shared progress dialog silent: the site
// operations it starts show their own wait. The progress scope's hourglass
// would spin over a dialog that waits for the user, and every listing's
// wait cursor would put it back when it ends; the caller's cursor returns
// with the scope.
int RunSilently(RemoteFileBrowser& browser) {
  // Must stay in scope until DoModal returns; ending it sooner would put the caller's cursor back
  // under the open dialog.
  QVProgress progress;
  progress.SetSilent(true);
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  return static_cast<int>(browser.DoModal());
}

CString WithoutTrailingSlashesOf(CString text) {
  while (!text.IsEmpty() && text[text.GetLength() - 1] == u'/') text = text.Left(text.GetLength() - 1);
  return text;
}

}  // namespace

// The outputs are cleared before the inputs are read, so folder and fileName must not be the same
// objects as outFolder and outFileName. After false they are empty and outSite is -1.
bool ShowRemoteFileBrowser(int startSite, const CString& folder, const CString& fileName, int onlyThisSite,
                           bool restrictToEditable, unsigned kind, const std::vector<CString>* fileFilter,
                           CString& outFolder, CString& outFileName, int& outSite, const CString* title,
                           std::vector<CString>* resultAddresses, const BrowseAddressSet* excludedAddresses,
                           bool noNavigation, const BrowseRoleFolders* role) {
  outFolder.Empty();
  outFileName.Empty();
  outSite = -1;
  const CSites& sites = CSites::Get();
  bool usable = false;
  if (onlyThisSite) {
    usable = IsChoosableSite(sites.GetAt(startSite));
  } else {
    for (int i = 0; i < sites.GetCount() && !usable; ++i) usable = IsChoosableSite(sites.GetAt(i));
    const CSiteInfo* start = sites.GetAt(startSite);
    // A start site that is gone or not enabled becomes -1, and the browser opens at the sites
    // level instead. With site 0 enabled and site 3 switched off, starting at 3 still opens the
    // dialog. A temporary start site is kept, although it does not count as usable above.
    if (startSite != -1 && (!start || (!start->m_IsTemporary && start->GetConnectionState() != kSiteEnabled)))
      startSite = -1;
  }
  if (!usable) {
    LocalizedMessageBox(u"FileBrowserTool/no enabled sites", MB_ICONHAND);
    return false;
  }
  RemoteFileBrowserParams params;
  params.startSite = startSite;
  params.startFolder = folder;
  params.startFileName = fileName;
  params.onlyThisSite = onlyThisSite;
  params.restrictToEditable = restrictToEditable;
  params.mode = ModeOfKind(kind);
  params.fileFilter = fileFilter;
  params.title = title;
  params.resultAddresses = resultAddresses;
  params.excludedAddresses = excludedAddresses;
  params.noNavigation = noNavigation;
  params.role = role;
  RemoteFileBrowser browser(params);
  if (RunSilently(browser) != IDOK) return false;
  outFolder = browser.currentFolder;
  outFileName = browser.resultFileName;
  outSite = browser.currentSite;
  return true;
}

// Fixed to the given site and its editable folders. Unlike ShowRemoteFileBrowser, it leaves all
// outputs as they were unless the user confirms.
bool ChooseRemoteSaveLocation(int site, const CString& folder, const CString& fileName, CString& outFolder,
                              CString& outFileName, bool& overwrite, int& outSite, const CString* title) {
  RemoteFileBrowserParams params;
  params.startSite = site;
  params.startFolder = folder;
  params.startFileName = fileName;
  params.onlyThisSite = 1;
  params.restrictToEditable = true;
  params.mode = BrowserMode::SaveFile;
  params.title = title;
  RemoteFileBrowser browser(params);
  if (RunSilently(browser) != IDOK) return false;
  outFolder = browser.currentFolder;
  outFileName = browser.resultFileName;
  overwrite = browser.overwriteConfirmed;
  outSite = browser.currentSite;
  return true;
}

bool ChooseRemoteFile(const CString& address, int onlyThisSite, bool restrictToEditable, bool chooseFile,
                      const std::vector<CString>* fileFilter, CString& outFolder, CString& outFileName, int& outSite,
                      CString& outAddress, const CString* title, bool noNavigation, const BrowseRoleFolders* role) {
  outSite = -1;
  CZSiteManager& manager = CZSiteManager::GetInstance();
  int index = -1;
  const CSiteInfo* site = manager.GetSiteForURL(address, &index);
  CString startFolder;
  CString startFileName;
  // Without a matching site, or with a temporary one, the start folder and file name stay empty.
  if (site && !site->m_IsTemporary) {
    CString sitePath;
    CString addressPath;
    GetAddressPath(site->GetRootURL(), sitePath);
    GetAddressPath(address, addressPath);
    // With the site path "/site/" and the address path "/site/dir/page.htm" this leaves
    // "dir/page.htm", and the slash added below makes it "/dir/page.htm". The address of the root
    // itself leaves nothing.
    CString relative = addressPath.Mid(sitePath.GetLength());
    if (!relative.IsEmpty()) {
      relative = u"/" + relative;
      if (chooseFile && relative[relative.GetLength() - 1] != u'/') {
        const int slash = relative.ReverseFind(u'/');
        // Splitting comes before unescaping, so an escaped slash inside a name is not taken for a
        // folder boundary.
        startFileName = BrowseText(QVVerIR::URI::Unescape(BrowseUtf8(relative.Mid(slash + 1))));
        // For "/page.htm" the slash is at 0 and Left would give an empty folder, hence the
        // explicit "/".
        startFolder = slash > 0 ? relative.Left(slash) : CString(u"/");
      } else {
        // When choosing a folder, a file at the end is dropped: "/new.htm" gives "/", and "/dir/"
        // stays whole.
        startFolder = relative.Left(relative.ReverseFind(u'/') + 1);
      }
      startFolder = BrowseText(QVVerIR::URI::Unescape(BrowseUtf8(startFolder)));
    }
  }
  if (!ShowRemoteFileBrowser(index, startFolder, startFileName, onlyThisSite, restrictToEditable,
                             chooseFile ? kRemoteBrowseFile : kRemoteBrowseFolder, fileFilter, outFolder, outFileName,
                             outSite, title, nullptr, nullptr, noNavigation, role))
    return false;
  // Looked up again by the returned index, because the user may have moved to another site in the
  // dialog.
  const CSiteInfo* chosen = CSites::Get().GetAt(outSite);
  if (!chosen) return false;
  // outFolder begins with "/", so stripping the root leaves exactly one slash at the join:
  // ".../site/" and "/my dir/" give ".../site/my%20dir/".
  outAddress = WithoutTrailingSlashesOf(chosen->GetRootURL()) + EscapeBrowsePath(outFolder + outFileName);
  if (!chooseFile && outAddress[outAddress.GetLength() - 1] != u'/') outAddress += u"/";
  try {
    // A check that throws counts as not chosen and shows no message here; the message below is for
    // an item the server says is missing. The outputs are already filled in both cases.
    if (manager.ItemExists(outAddress, kLocationLive)) return true;
  } catch (...) {
    return false;
  }
  LocalizedMessageBox(u"RemoteFileBrowser/file not exists", MB_OK);
  return false;
}

bool BrowseSiteForFile(CString& address, int kind, const CString* startAddress) {
  CString start;
  if (GetActiveCorvelView()) {
    // startAddress counts only while a page is being edited. Otherwise start stays empty, even if
    // the caller passed an address.
    if (FileStateManager* page = FileStateManager::GetActive())
      start = startAddress && !startAddress->IsEmpty() ? *startAddress : page->GetURL(false, false);
  }
  std::vector<CString> filter;
  const char16_t* titleKey = nullptr;
  switch (kind) {
    case kRemoteImageFile:
      filter = {u".jpg", u".jpeg", u".png", u".gif", u".jpe", u".jfif"};
      titleKey = u"remote file browser/image browser";
      break;
    case kRemoteAnyFile: break;
    case kRemoteMovieFile:
      // ".spl" is the older animation format the file-type icons know.
      filter = {u".swf", u".swfl", u".swt", u".spl"};
      titleKey = u"remote file browser/vyrel browser";
      break;
    case kRemoteVideoFile:
      filter = {u".mov", u".qt", u".avi", u".mpg", u".mp4", u".mpeg", u".wmv"};
      titleKey = u"remote file browser/video browser";
      break;
    // An unknown kind ends here, before a dialog opens and with address untouched.
    default: return false;
  }
  const CString title = titleKey ? CString(LookupLocalizedString(titleKey)) : CString();
  CString folder;
  CString fileName;
  int site = -1;
  // An empty filter is passed as null, meaning any file. The user may switch sites but is held to
  // editable folders.
  return ChooseRemoteFile(start, 0, true, true, filter.empty() ? nullptr : &filter, folder, fileName, site, address,
                          titleKey ? &title : nullptr, false, nullptr);
}
