/*
 * Fills the browser's rows and path levels from the defined sites or from one server folder, and
 * builds the addresses that the other handlers use. LoadListing clears both lists, then chooses
 * the sites level when currentFolder is empty and the folder level otherwise. currentSite,
 * currentFolder and the current row are the shared state from which each address is made.
 * pathComponents_ keeps a fixed order, with the label at 0, the site or editable root at 1 and
 * folders from 2, and FolderOfLevel relies on it to turn a level back into a folder.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/net/verir/uri.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/shared/browse/browse_text.h"
#include "siteviews/shared/browse/remote_file_browser.h"

namespace {

// The program-wide work-in-progress folder, without its trailing "/".
constexpr char16_t kBrowseWIPFolder[] = u"QVWIP";

// Failures after which the browser closes, since listing another folder of the same site would
// meet them again. Other codes leave the dialog open.
bool IsFatalListingCode(int code) {
  return code == kSMUnknownHost || code == kSMConnectionFailed || code == kSMLoginFailed ||
         code == kSMServerNotResponding || code == 15 || code == kSMSiteNotAvailable || code == 19;
}

// Takes off every "/" at the end, so text made of slashes alone becomes empty.
CString WithoutTrailingSlashes(CString text) {
  while (!text.IsEmpty() && text[text.GetLength() - 1] == u'/') text = text.Left(text.GetLength() - 1);
  return text;
}

// Takes off one "/" at most, so that a folder starting with "/" can be joined on without doubling
// it.
CString WithoutOneTrailingSlash(const CString& text) {
  return !text.IsEmpty() && text[text.GetLength() - 1] == u'/' ? text.Left(text.GetLength() - 1) : text;
}

// An address written back as the networking library writes it; text that
// does not parse stays as it is.
CString NormalizedAddress(const CString& text) {
  // Addresses are compared as text in the excluded set, so both sides need the same spelling.
  const QVVerIR::URI parsed(BrowseUtf8(text));
  const std::string written = parsed.IsEmpty() ? std::string() : parsed.ToString();
  return written.empty() ? text : BrowseText(written);
}

// The length test keeps a file named just ".LCK" an ordinary file, as it would lock a page without
// a name.
bool IsLockFileName(const CString& name) { return name.GetLength() > 4 && name.Right(4).CompareNoCase(u".LCK") == 0; }

bool EndsWithNoCase(const CString& text, const CString& end) {
  return text.GetLength() >= end.GetLength() && text.Right(end.GetLength()).CompareNoCase(end) == 0;
}

}  // namespace

// Bookkeeping folders that never become rows. The listed names match whole and without regard to
// case.
bool IsHiddenServerFolder(const CString& name) {
  static const char16_t* const kHidden[] = {u"_notes", u"_qvDBScripts", u"_qvServerScripts",
                                            u"_baks",  u"_qv",          kBrowseWIPFolder};
  for (const char16_t* hidden : kHidden)
    if (name.CompareNoCase(hidden) == 0) return true;
  // This mark may stand anywhere in the name, and its case has to match.
  return name.Find(u"_QVtmp") >= 0;
}

// Compares path beginnings without regard to case. With "/" and "/docs/" as role folders,
// "/docs/a/" gives "/docs/" and "/news/" gives "/". The result is false, with root empty, when no
// folder holds the path.
bool FindEditableRootOf(const BrowseRoleFolders* role, const CString& path, CString& root) {
  root.Empty();
  if (!role) return false;
  // The deepest editable folder holding the path is the one it lies in.
  for (const CString& folder : *role)
    if (folder.GetLength() <= path.GetLength() && folder.GetLength() > root.GetLength() &&
        path.Left(folder.GetLength()).CompareNoCase(folder) == 0)
      root = folder;
  return !root.IsEmpty();
}

// Sites that fail this get no row at the sites level, though LoadListing may still count them as
// defined.
bool IsBrowsableSite(const CSiteInfo& site) {
  return site.GetConnectionState() == kSiteEnabled && site.m_RemoteAccess.m_AccessType != kAccessNone &&
         !site.m_IsTemporary;
}

// May be null, for instance when currentSite names no site, so callers test it before use.
CSiteInfo* RemoteFileBrowser::CurrentSiteInfo() const { return CSites::Get().GetAt(currentSite); }

std::vector<CString> RemoteFileBrowser::RoleFoldersOf(const CSiteInfo& site) const {
  if (onlyThisSite_ && role_) return *role_;
  // A site without shared settings gives an empty list, so in restricted mode it has no rows at
  // the sites level.
  return site.hasSharedSettings ? site.editableFolders : std::vector<CString>{};
}

// Decides about files only, as folders never reach it. Metadata files of other systems are dropped
// before the extension filter, so they stay out even when the filter is empty.
bool RemoteFileBrowser::PassesFileFilter(const CString& name) const {
  if (name.IsEmpty() || name.CompareNoCase(u".DS_Store") == 0) return false;
  if (name.Find(u"AFP_AfpInfo:") >= 0 || name.Find(u"$DATA") >= 0) return false;
  if (fileFilter_.empty()) return true;
  return std::any_of(fileFilter_.begin(), fileFilter_.end(),
                     [&](const CString& extension) { return EndsWithNoCase(name, extension); });
}

// Returns false when no lasting site is defined or the folder can't be listed. The old rows are
// gone by then, so a failure leaves an empty list and not a stale one.
bool RemoteFileBrowser::LoadListing(bool report) {
  items_.Clear();
  pathComponents_.clear();
  const CSites& sites = CSites::Get();
  int defined = 0;
  for (int i = 0; i < sites.GetCount(); ++i)
    if (!sites.GetAt(i)->m_IsTemporary) ++defined;
  if (defined == 0) return false;
  const char16_t* label = u"RemoteFileBrowser/StrWebSites";
  if (onlyThisSite_ || defined == 1)
    label =
        mode_ == BrowserMode::SelectHostFolder ? u"RemoteFileBrowser/StrFTPHost/ftp" : u"RemoteFileBrowser/StrWebSite";
  // Always level 0 of the path, ahead of anything BuildPathComponents adds.
  pathComponents_.push_back(LookupLocalizedString(label));
  if (!CurrentSiteInfo() || currentFolder.IsEmpty()) {
    BuildSitesLevel();
    return true;
  }
  return BuildFolderLevel(report);
}

void RemoteFileBrowser::BuildSitesLevel() {
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    if (onlyThisSite_ && i != startSite_) continue;
    const CSiteInfo& site = *sites.GetAt(i);
    if (!IsBrowsableSite(site)) continue;
    const CString root =
        WithoutTrailingSlashes(mode_ == BrowserMode::SelectHostFolder ? site.m_RemoteAccess.m_Host : site.GetRootURL());
    // One row for each editable folder: a role with "/docs/" and "/news/" gives two rows for the
    // same site. Without the restriction each site has a single row for "/".
    const std::vector<CString> folders = restrictToEditable_ ? RoleFoldersOf(site) : std::vector<CString>{u"/"};
    for (const CString& folder : folders) {
      // Normalized before the lookup, since the excluded addresses are matched as exact text.
      const CString address = NormalizedAddress(root + EscapeBrowsePath(AsBrowseFolder(folder)));
      if (excludedAddresses_ && excludedAddresses_->count(address)) continue;
      items_.Add(std::make_unique<FBItem>(address, i, AsBrowseFolder(folder)));
    }
  }
}

void RemoteFileBrowser::CancelAfterFatalFailure() {
  // The flag is set even without a window, because the listing can be loaded before or without the
  // dialog.
  cancelled_ = true;
  if (m_hWnd) OnCancel();
}

bool RemoteFileBrowser::BuildFolderLevel(bool report) {
  // Relies on LoadListing having checked that the current site exists.
  const CSiteInfo& site = *CurrentSiteInfo();
  const CString folderAddress = GetCurrentAddress(false, false);
  std::vector<QVVerIR::NetDirEntry> entries;
  bool failed = false;
  bool fatal = false;
  bool disabled = false;
  CString failureText;
  {
    // The block takes the wait cursor away before a message box can open.
    TreeWaitCursor wait;
    try {
      CZSiteManager::GetInstance().ListFolder(folderAddress, kLocationLive, entries);
    } catch (const CZSiteManagerException& failure) {
      failed = true;
      failureText = failure.message;
      fatal = IsFatalListingCode(failure.code);
      disabled = failure.code == kSMSiteNotAvailable;
    } catch (...) {
      failed = true;
    }
  }
  if (failed) {
    // A quiet call still reports a fatal failure, because the dialog is about to close and the
    // user has to learn why.
    if (report || fatal) {
      if (disabled)
        LocalizedMessageBox(u"RemoteFileBrowser/SiteDisabledError", MB_ICONHAND);
      else if (!failureText.IsEmpty())
        AfxMessageBox(failureText, MB_ICONHAND, 0);
      else
        LocalizedMessageBox(u"RemoteFileBrowser/StrNetworkError", MB_ICONHAND);
    }
    if (fatal) CancelAfterFatalFailure();
    return false;
  }

  const bool caseSensitive = site.m_RemoteAccess.m_CaseSensitive;
  // A first pass collects the locked names, since a lock file may come after its page in the
  // listing.
  std::set<CString> lockedNames;
  for (const QVVerIR::NetDirEntry& entry : entries) {
    const CString name = BrowseText(entry.name);
    if (entry.kind != QVVerIR::kNetItemFile || !IsLockFileName(name)) continue;
    CString locked = name.Left(name.GetLength() - 4);
    // On a server that ignores case, "Page.htm.LCK" is kept as "page.htm". The second pass lowers
    // its key in the same way, so the two always meet.
    if (!caseSensitive) locked.MakeLower();
    lockedNames.insert(locked);
  }
  const CString escapedFolder = GetCurrentAddress(false, false);
  for (const QVVerIR::NetDirEntry& entry : entries) {
    auto item = std::make_unique<FBItem>(entry, false);
    // Names the server made up ("..", "a/b") would lead out of the folder.
    if (!IsBrowsableName(item->name)) continue;
    if (item->IsFolder()) {
      if (IsHiddenServerFolder(item->name)) continue;
    } else {
      // Lock files are left out as rows, as their meaning is already held in the locked flag of
      // the page.
      if (entry.kind == QVVerIR::kNetItemFile && IsLockFileName(item->name)) continue;
      if (!PassesFileFilter(item->name)) continue;
      CString key = item->name;
      if (!caseSensitive) key.MakeLower();
      item->locked = lockedNames.count(key) != 0;
    }
    const CString address = escapedFolder + EscapeBrowsePath(item->name);
    if (excludedAddresses_ && excludedAddresses_->count(NormalizedAddress(address))) continue;
    items_.Add(std::move(item));
  }
  auto& list = items_.Items();
  // Folders come first, then names without regard to case. The sort runs before anything uses row
  // numbers, which are positions in this list.
  std::sort(list.begin(), list.end(), [](const std::unique_ptr<FBItem>& a, const std::unique_ptr<FBItem>& b) {
    if (a->isEntry && b->isEntry && a->IsFolder() != b->IsFolder()) return a->IsFolder();
    return a->name.CompareNoCase(b->name) < 0;
  });
  // Reached only after a successful listing, so a failed one leaves the label as the only level.
  BuildPathComponents(site);
  return true;
}

void RemoteFileBrowser::BuildPathComponents(const CSiteInfo& site) {
  const int length = currentFolder.GetLength();
  // The splitting below needs a "/" at both ends, and any other form adds no levels.
  if (length == 0 || currentFolder[0] != u'/' || currentFolder[length - 1] != u'/') return;
  CString path;
  const bool host = mode_ == BrowserMode::SelectHostFolder;
  if (restrictToEditable_) {
    const std::vector<CString> folders = RoleFoldersOf(site);
    CString root;
    FindEditableRootOf(&folders, currentFolder, root);
    root = root.IsEmpty() ? CString(u"/") : AsBrowseFolder(root);
    // Keeps the last "/" of the root as the first of the rest: for "/docs/a/b/" and the root
    // "/docs/", Mid(5) gives "/a/b/".
    path = currentFolder.Mid(root.GetLength() - 1);
    pathComponents_.push_back(WithoutTrailingSlashes(host ? site.m_RemoteAccess.m_Host : site.GetRootURL()) +
                              WithoutOneTrailingSlash(root));
  } else {
    // Level 1 shows the last part of the remote directory, so "/web/htdocs/" appears as "htdocs".
    // A name without "/" is shown whole, because ReverseFind then gives -1 and Mid starts at 0.
    const CString remote = WithoutOneTrailingSlash(site.m_RemoteAccess.m_RemoteDirectory);
    if (!host && !remote.IsEmpty())
      pathComponents_.push_back(remote.Mid(remote.ReverseFind(u'/') + 1));
    else
      pathComponents_.push_back(site.m_RemoteAccess.m_Host);
    path = currentFolder;
  }
  // Starts behind the leading "/". In "/a/b/" it takes "a" from 1 to 2 and "b" from 3 to 4, and at
  // 5 finds an empty piece, which is not added.
  int start = 1;
  while (start <= path.GetLength()) {
    int end = path.Find(u'/', start);
    if (end < 0) end = path.GetLength();
    if (end > start) pathComponents_.push_back(path.Mid(start, end - start));
    start = end + 1;
  }
}

// Gives the folder's address, with the current row added only when asked for and when the mode
// returns files. A folder row is added only in SelectFolderOrFiles mode with folderItemToo set.
// Without a site the result is empty.
CString RemoteFileBrowser::GetCurrentAddress(bool withItem, bool folderItemToo) const {
  const CSiteInfo* site = CurrentSiteInfo();
  if (!site) return CString();
  // The root address loses its "/" because currentFolder brings its own, so ".../site/" and
  // "/docs/" join as ".../site/docs/".
  CString address = WithoutOneTrailingSlash(site->GetRootURL()) + EscapeBrowsePath(currentFolder);
  const FBItem* item = withItem ? items_.GetAt(CurrentRow()) : nullptr;
  if (!item || !item->isEntry) return address;
  if (mode_ != BrowserMode::OpenFile && mode_ != BrowserMode::SelectFolderOrFiles) return address;
  if (!item->IsFolder())
    address += EscapeBrowsePath(item->name);
  else if (mode_ == BrowserMode::SelectFolderOrFiles && folderItemToo)
    address += EscapeBrowsePath(item->name) + u"/";
  return address;
}

// Joins the host name and folder without escaping, unlike the web addresses. It is empty when
// several rows are selected.
CString RemoteFileBrowser::GetHostFolderAddress() const {
  const CSiteInfo* site = CurrentSiteInfo();
  if (!site || HasMultipleSelection()) return CString();
  CString address = site->m_RemoteAccess.m_Host + currentFolder;
  // At the sites level currentFolder is empty, so the closing "/" has to be added here.
  if (address.IsEmpty() || address[address.GetLength() - 1] != u'/') address += u"/";
  return address;
}

CString RemoteFileBrowser::GetSelectedItemAddress() const {
  const CString folder = GetCurrentAddress(false, false);
  const FBItem* item = items_.GetAt(CurrentRow());
  if (!item || folder.IsEmpty()) return folder;
  // A row of the sites level holds a whole address as its name, so it replaces the folder's
  // address and is not appended.
  if (!item->isEntry) return NormalizedAddress(item->name);
  // The closing "/" marks a folder, and DeleteFolderAt relies on it when it appends the names of
  // the leftovers.
  return folder + EscapeBrowsePath(item->name) + (item->IsFolder() ? u"/" : u"");
}

// The way back from a level of the path box to a folder. Level 0 gives an empty folder, which
// LoadListing shows as the list of sites.
CString RemoteFileBrowser::FolderOfLevel(int level) const {
  if (level <= 0) return CString();
  CString folder = u"/";
  const CSiteInfo* site = CurrentSiteInfo();
  if (restrictToEditable_ && site) {
    const std::vector<CString> folders = RoleFoldersOf(*site);
    CString root;
    if (FindEditableRootOf(&folders, currentFolder, root)) folder = AsBrowseFolder(root);
  }
  // Folder names begin at index 2. For "/docs/a/b/" with the root "/docs/", level 1 gives "/docs/"
  // and level 2 gives "/docs/a/". A level beyond the last component stops at the current folder.
  for (int k = 2; k <= level && k < static_cast<int>(pathComponents_.size()); ++k)
    folder += pathComponents_[static_cast<size_t>(k)] + u"/";
  return folder;
}
