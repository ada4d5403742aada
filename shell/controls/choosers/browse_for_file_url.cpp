/*
 * Asks the user for a file and turns the choice into an address for the page. BrowseForFileURL
 * works out a start folder and name, runs the dialog, then puts the choice through the naming
 * rules and the image size limit before it remembers the folder and returns the address. A file
 * outside the site root may first be copied, imported or linked relatively by LinkOutsideFile. The
 * folders remembered for each kind live in one table shared by the process and guarded by a lock.
 * The caller's value is written only at the very end, so an earlier return leaves it as it was.
 */
#include "shell/controls/choosers/browse_for_file_url.h"

#include <array>
#include <mutex>

#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/config/app_folders.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/whitespace_text.h"
#include "foundation/urls/relative_uri.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/file_kinds.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/choosers/outside_file_links.h"
#include "shell/controls/choosers/relative_links.h"
#include "shell/controls/choosers/site_import.h"
#include "shell/controls/choosers/url_file_dialog.h"

namespace {

constexpr DWORD kBrowseDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING;
constexpr DWORD kRecordSizeWithoutPlaces = 76;
constexpr int kOtherDriveText = 14032;
constexpr int kNewPageState = 2;
constexpr size_t kBrowseNameLength = 260;
constexpr int kRoleCheckFileErrorTexts = 10880;  // + the cause, for causes 2 to 5
constexpr int kRoleCheckOtherFileErrorText = 10881;

// The numbered text of a file error met by the role's size check.
int RoleCheckFileErrorText(int cause) {
  // Cause 3 gives 10880 + 3 = 10883; a cause outside the range gets the general text 10881.
  return cause >= CFileException::fileNotFound && cause <= CFileException::accessDenied
             ? kRoleCheckFileErrorTexts + cause
             : kRoleCheckOtherFileErrorText;
}

// Holds one folder for each slot, not for each kind, as kinds can share a slot. The lock must be
// held for any access to the folders.
struct LastBrowseFolders {
  std::mutex lock;
  std::array<CString, kFileKindCount> folders;
};

LastBrowseFolders& TheLastBrowseFolders() {
  // Built on first use; C++ makes that first construction safe when threads race for it.
  static LastBrowseFolders table;
  return table;
}

bool HasCharsBeyondLatin1(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] > 0xFF) return true;
  }
  return false;
}

CString LocalPathOfFolderURL(const CString& url) {
  // A lone separator stands for a page without a folder and must not be taken for the root of a
  // drive.
  if (url == u"\\" || url == u"/") return CString();
  return IsFileURL(url) ? URLToLocalPath(url) : url;
}

// Remembers the folder the user was in: a chosen file's folder, else the
// folder the dialog showed.
void RememberBrowseFolder(int kind, const CString& chosen, const CString& shown) {
  // The backslash stays on the folder: C:\site\a.htm gives C:\site\. A choice without any
  // backslash has no folder of its own, so the shown one is used.
  CString folder = chosen.Find(u'\\') >= 0 ? chosen.Left(chosen.ReverseFind(u'\\') + 1) : shown;
  if (folder.IsEmpty()) {
    // The process's current directory is the last resort, so that something is remembered even
    // when the dialog gave no folder.
    char16_t current[kBrowseNameLength + 1] = {};
    GetCurrentDirectoryW(static_cast<DWORD>(kBrowseNameLength), current);
    folder = current;
  }
  // Stored folders end in a backslash, whichever of the three sources they came from.
  if (folder.Right(1) != u"\\") folder += u'\\';
  SetLastBrowseFolder(kind, folder);
}

CString StartFolderFor(int kind, int folderMode, const CString& docFolder, const CString& rootFolder,
                       const CString& siteName) {
  CString folder;
  // Only this mode starts from the remembered folder; the mode that merely remembers goes straight
  // to the page's folder.
  if (folderMode == kBrowseUseLastFolder) folder = GetLastBrowseFolder(kind);
  if (folder.IsEmpty()) {
    folder = docFolder.IsEmpty() ? rootFolder : docFolder;
    const CSiteInfo* site = siteName.IsEmpty() ? nullptr : CSites::Get().FindSiteByName(siteName);
    CStringList desktops;
    // For a site with a server configuration the first desktop folder replaces the page's or root
    // folder, but never a remembered one.
    if (site && site->m_ServerConfiguration && GetDesktopFolders(desktops) && !desktops.IsEmpty()) {
      folder = desktops.GetHead();
    }
  }
  // Asked only when nothing above gave a folder.
  if (folder.IsEmpty() && GetLinkHooks().getDefaultBrowseFolder) GetLinkHooks().getDefaultBrowseFolder(folder);
  return folder;
}

// 0 or 2 when the naming rules stop the choice; -1 when they let it pass.
int CheckChosenName(const CString& name) {
  if (name.Find(u'#') >= 0) {
    // A "#" would cut the link at a fragment.
    LocalizedMessageBox(u"file naming/anchorchar filename error", MB_OK | MB_ICONEXCLAMATION);
    return 2;
  }
  if (ContainsBadFileNameChar(name)) return -1;
  const bool latin1 = HasHighLatin1Chars(name);
  // Plain names pass without a question. From here on latin1 tells the two warnings apart: high
  // Latin-1 characters, or characters above 0xFF.
  if (!latin1 && !HasCharsBeyondLatin1(name)) return -1;
  const int state = GetFileNamingSite().ActivePageState();
  if (state < 0) return 2;
  // For this page state the name is refused outright with 0; in other states the user may accept
  // it, and a No gives 2.
  if (state == kNewPageState) {
    LocalizedMessageBox(latin1 ? u"file naming/highascii filename error" : u"file naming/doublebyte filename error",
                        MB_OK | MB_ICONHAND);
    return 0;
  }
  const char16_t* warning =
      latin1 ? u"file naming/highascii filename warning" : u"file naming/doublebyte filename warning";
  return LocalizedMessageBox(warning, MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? -1 : 2;
}

// For C:\site\a.gif this is C:, which lets the caller compare drives.
CString FirstComponentOf(const CString& path) {
  const int slash = path.Find(u'\\');
  return slash < 0 ? path : path.Left(slash);
}

// A file outside the site: a site with drafts gets a copy of it; a site
// made for the page's address takes it in when it lies on another drive,
// else links it relatively. False when the choice stops.
bool LinkOutsideFile(CWnd* parent, const URLFileDialog& dialog, CString& value, const CString& docFolderURL,
                     const CString& siteName) {
  CString normalized;
  NormalizeSiteURL(docFolderURL, normalized);
  CString withoutQuery = normalized;
  // The query is cut for the site lookup only; the address used further down keeps it.
  if (const int query = withoutQuery.Find(u'?'); query >= 0) withoutQuery = withoutQuery.Left(query);
  SiteManagerAccess* access = GetSiteManagerAccess();
  const CSiteInfo* site = access ? access->GetSiteForURL(withoutQuery) : nullptr;
  // Only a temporary site goes on to the drive comparison; without any site the copy is made too.
  if (!site || !site->m_IsTemporary) return LinkCopyPlacedInSite(dialog.GetChosenPath(), docFolderURL, value);
  CString valuePath;
  CString folderPath;
  FileURLToLocalPath(value, valuePath, TRUE);
  FileURLToLocalPath(normalized, folderPath, TRUE);
  if (FirstComponentOf(valuePath) != FirstComponentOf(folderPath)) {
    // Either answer ends in success: after a No the value stays the file's own address.
    if (AskYesNo(LookupNumberedString(kOtherDriveText)) == IDYES) {
      ImportFileIntoSite(parent, normalized, CString(), dialog.GetChosenPath(), value, siteName, FALSE,
                         GetLinkRelativeMode() == kRelativeToRoot);
    }
    return true;
  }
  CString base = normalized;
  // Without the closing slash the last folder would count as a file name, and the relative link
  // would start one level too high.
  if (base.Right(1) != u"/") base += u'/';
  value = MakeRelativeURI(value, base);
  return true;
}

}  // namespace

CString GetLastBrowseFolder(int kind) {
  const int slot = FileKindFolderSlot(kind);
  if (slot < 0) return CString();
  LastBrowseFolders& table = TheLastBrowseFolders();
  // Held until the returned copy is made, so another thread cannot change the string halfway.
  std::lock_guard<std::mutex> hold(table.lock);
  return table.folders[static_cast<size_t>(slot)];
}

void SetLastBrowseFolder(int kind, const CString& folder) {
  const int slot = FileKindFolderSlot(kind);
  // A kind without a slot is ignored, which matches the empty string its lookup returns.
  if (slot < 0) return;
  LastBrowseFolders& table = TheLastBrowseFolders();
  std::lock_guard<std::mutex> hold(table.lock);
  table.folders[static_cast<size_t>(slot)] = folder;
}

// Returns 1 only after value has been replaced. The order after the dialog matters: a refused name
// or image returns before the folder is remembered, while a cancelled dialog still updates it.
int BrowseForFileURL(CWnd* parent, int kind, const CString& docFolderURL, const CString& siteRootURL,
                     const CString& docLabel, CString& value, int, int folderMode, int, const CString* title,
                     BOOL preview, BOOL keepOutsideLinks, BOOL, int, BOOL) {
  const CString rootFolder = IsFileURL(siteRootURL) ? URLToLocalPath(siteRootURL) : siteRootURL;
  const CString docFolder = LocalPathOfFolderURL(docFolderURL);
  const bool saving = IsSaveFileKind(kind);
  const CString filter = FileKindFilter(kind);
  const CString defaultExtension = FileKindDefaultExtension(kind);
  // The filter and extension are named locals because the dialog is given pointers into them; they
  // must live until it has closed.
  URLFileDialog dialog(saving ? FALSE : TRUE, FileKindAlwaysPreviews(kind) || preview,
                       defaultExtension.IsEmpty() ? nullptr : defaultExtension.GetString(), nullptr, kBrowseDialogFlags,
                       filter.IsEmpty() ? nullptr : filter.GetString(), parent);
  CString dialogTitle = title && !title->IsEmpty() ? *title : CString();
  if (dialogTitle.IsEmpty() && FileKindTitleId(kind)) dialogTitle = LookupNumberedString(FileKindTitleId(kind));
  // The record keeps only a pointer, so dialogTitle must not change or go away before DoModal
  // returns.
  if (!dialogTitle.IsEmpty()) dialog.m_ofn.lpstrTitle = dialogTitle.GetString();
  dialog.m_ofn.lStructSize = kRecordSizeWithoutPlaces;
  const CString siteName = siteRootURL.IsEmpty() ? CString() : SiteNameForRoot(siteRootURL);

  CString valuePath;
  FileURLToLocalPath(value, valuePath, TRUE);
  CString startFolder;
  CString initialName;
  if (!valuePath.IsEmpty() && IsFileURL(value)) {
    const int slash = valuePath.ReverseFind(u'\\');
    startFolder = valuePath.Left(slash + 1);
    initialName = valuePath.Mid(slash + 1);
  } else {
    startFolder = StartFolderFor(kind, folderMode, docFolder, rootFolder, siteName);
  }
  CString addressText;
  MakeRelativeLinkPath(docFolderURL, siteRootURL, value, addressText, kRelativeToDocument, TRUE);
  if (saving) {
    const int slash = value.ReverseFind(u'\\');
    // Saving takes the name from value itself, whatever was set above. With neither separator the
    // search gives -1, and -1 + 1 = 0 takes the whole text.
    initialName = value.Mid((slash >= 0 ? slash : value.ReverseFind(u'/')) + 1);
  }
  // At most 259 characters are copied into 260 zeros, so the name always ends in a null; a longer
  // one is cut.
  std::u16string nameBuffer(kBrowseNameLength, u'\0');
  std::copy_n(initialName.GetString(), std::min<int>(initialName.GetLength(), kBrowseNameLength - 1),
              nameBuffer.begin());
  dialog.SetInitialFolder(startFolder);
  dialog.SetSiteRootURL(siteRootURL);
  dialog.SetDocFolderURL(docFolderURL);
  dialog.SetDocLabel(docLabel);
  dialog.SetRelativeMode(kRelativeToDocument);
  dialog.SetFileBuffer(nameBuffer.data());
  dialog.SetURLText(addressText);

  const INT_PTR result = dialog.DoModal();
  const CString chosen = dialog.GetChosenPath();
  // Any result but cancel is checked when a path was chosen, not only OK.
  if (result != IDCANCEL && !chosen.IsEmpty()) {
    const int stop = CheckChosenName(chosen.Mid(chosen.ReverseFind(u'\\') + 1));
    if (stop >= 0) return stop;
    // Every image kind is held to the role's limit.
    int fileErrorCause = 0;
    if (IsImageFileKind(kind) && !IsWithinRoleImageSizeLimit(chosen, fileErrorCause)) {
      LocalizedMessageBox(u"page props/bg image too big", MB_OK | MB_ICONEXCLAMATION);
      return 2;
    }
    // Reached when the limit did not refuse the file but a file error was recorded during the
    // check.
    if (fileErrorCause != 0) {
      AfxMessageBox(LookupNumberedString(RoleCheckFileErrorText(fileErrorCause)), MB_OK | MB_ICONEXCLAMATION, 0);
      return 2;
    }
  }
  if (folderMode != kBrowseNoLastFolder) RememberBrowseFolder(kind, chosen, dialog.GetLastFolder());
  // IDCANCEL is 2, the same number that tells callers the user gave up.
  if (result != IDOK) return static_cast<int>(result);
  CString address = dialog.GetURLText();
  // Only a file picked for opening is brought into the site; an address the user typed is returned
  // as typed.
  if (!keepOutsideLinks && !saving && !dialog.WasURLTyped() && dialog.GetLinkResult() == kLinkOutsideRoot &&
      !LinkOutsideFile(parent, dialog, address, docFolderURL, siteName)) {
    return 2;
  }
  value = address;
  return 1;
}
