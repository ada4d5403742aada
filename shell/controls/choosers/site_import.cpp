/*
 * Brings a local file into a site and produces the link to it. LinkToLocalFile first tries a plain
 * link; when the page has no folder and the file lies outside a known site root, it asks the user
 * and hands over to ImportFileIntoSite. That one either copies the file through a save dialog, or
 * lets the installed views pick a remote folder and fills the site's cache. Both ways answer 1 for
 * imported and 2 for not. Hooks and views are shared by all calls and may be absent.
 */
#include "shell/controls/choosers/site_import.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/relative_uri.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/choosers/pxfile_dialog.h"
#include "shell/controls/choosers/question_dialogs.h"
#include "shell/controls/choosers/relative_links.h"

namespace {

constexpr int kCopyTitleText = 14006;
constexpr int kCopyAllFilesText = 14002;
constexpr int kSaveInSiteText = 14004;
constexpr int kSaveReachableText = 14005;
constexpr int kOutsideSiteText = 14034;
constexpr int kRootRelativeText = 14035;
constexpr DWORD kCopyDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
// Counts the closing null, so a proposed name is cut to 259 characters.
constexpr size_t kNameBufferLength = 260;

LinkHooks& InstalledLinkHooks() {
  static LinkHooks hooks;
  return hooks;
}

// Only the pointer is kept: the views must stay alive until replaced or set to null, which the
// code below tests for.
SiteImportViews*& InstalledImportViews() {
  static SiteImportViews* views = nullptr;
  return views;
}

int LinkModeFromHook() {
  const LinkHooks& hooks = InstalledLinkHooks();
  return hooks.getLinkRelativeMode ? hooks.getLinkRelativeMode() : kRelativeToDocument;
}

bool IsImportNoFolder(const CString& url) { return url == u"\\" || url == u"/"; }

CString LocalPathOfSiteRoot(const CString& siteRootURL) {
  return IsFileURL(siteRootURL) ? URLToLocalPath(siteRootURL) : siteRootURL;
}

CString ImportSourceName(const CString& source) { return source.Mid(source.ReverseFind(u'\\') + 1); }

CString SourceFileURL(const CString& source) {
  CString url;
  PathToFileURL(source, url);
  return url;
}

// C:\site\a.htm gives "C:". A path that starts with "\" gives an empty text, so two network paths
// count as the same drive here.
CString ImportDriveOf(const CString& path) {
  const int slash = path.Find(u'\\');
  return slash < 0 ? path : path.Left(slash);
}

// A link in the page can reach the place: the same drive, and a relative
// reference without a scheme.
bool IsReachableFromDocument(const CString& chosen, const CString& docFolderURL) {
  if (ImportDriveOf(chosen) != ImportDriveOf(URLToLocalPath(docFolderURL))) return false;
  CString target;
  LocalPathToFileURL(chosen, target);
  CString base = docFolderURL;
  // In URI resolution the part after the last slash is a file name, so the folder needs a closing
  // one to count in full.
  if (!base.IsEmpty() && base.Right(1) != u"/") base += u'/';
  const CString relative = MakeRelativeURI(target, base);
  return !relative.IsEmpty() && !IsFileURL(relative);
}

int ImportIntoLocalSite(CWnd* parent, const CString& docFolderURL, const CString& siteRootURL, const CString& source,
                        CString& link, int mode, const CString& documentFolder, const CString& root) {
  const CString startFolder = root.IsEmpty() ? documentFolder : root;
  const bool startsAtRoot = !root.IsEmpty();
  FileFilterList filter;
  filter.Init();
  filter.AddAllFiles(kCopyAllFilesText);
  const CString title = LookupNumberedString(kCopyTitleText);
  // Repeats until the user cancels or a copy succeeds. Each round builds a new dialog and proposes
  // the source's name again.
  while (true) {
    CPXFileDialog dialog(FALSE, nullptr, nullptr, kCopyDialogFlags, filter.text, parent);
    // m_ofn holds bare pointers, so title, startFolder and name must outlive the dialog run.
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = startFolder;
    std::u16string name(kNameBufferLength, u'\0');
    const CString proposed = ImportSourceName(source).Left(static_cast<int>(kNameBufferLength) - 1);
    std::copy_n(proposed.GetString(), proposed.GetLength(), name.begin());
    dialog.m_ofn.lpstrFile = name.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(kNameBufferLength);
    if (dialog.DoModal() != IDOK) {
      link = SourceFileURL(source);
      return 2;
    }
    CString chosen = dialog.GetPathName();
    // Without a page folder only the site itself can be reached.
    const bool reachable = documentFolder.IsEmpty() ? chosen.Left(root.GetLength()) == root
                                                    : IsReachableFromDocument(chosen, docFolderURL);
    if (reachable) {
      // A failed copy asks again. CopyFileWithNotes may add an extension to chosen, so the link is
      // built from it only afterwards.
      if (!CopyFileWithNotes(source, chosen)) continue;
      link = u"file:///" + PathToURLPath(chosen);
      // The result code is left unread: if no relative link can be made, link keeps the file URL
      // and the import still counts as done.
      MakeRelativeLinkPath(docFolderURL, siteRootURL, link, link, mode, TRUE);
      return 1;
    }
    link.Empty();
    CString message;
    FormatNumberedString(message, startsAtRoot ? kSaveInSiteText : kSaveReachableText, startFolder);
    AfxMessageBox(message, MB_OK, 0);
  }
}

int ImportIntoRemoteSite(const CString& docFolderURL, const CString& siteRootURL, const CString& source, CString& link,
                         const CString& siteName, int mode) {
  SiteImportViews* views = InstalledImportViews();
  CString folder;
  CString name;
  if (!views || !views->BrowseRemoteFolder(siteName, u"/", ImportSourceName(source), folder, name)) {
    link = SourceFileURL(source);
    return 2;
  }
  CString address = siteRootURL;
  CString rest = folder;
  if (rest.IsEmpty() || rest.Right(1) != u"/") rest += u'/';
  rest += name;
  // Puts a single slash at the joint: a root ending in "/" with folder /img and name a.gif turns
  // rest from /img/a.gif into img/a.gif.
  if (address.Right(1) == u"/" && rest.Left(1) == u"/") rest = rest.Mid(1);
  if (address.Right(1) != u"/" && rest.Left(1) != u"/") address += u'/';
  address += rest;
  MakeRelativeLinkPath(docFolderURL, siteRootURL, address, link, mode, TRUE);
  CSiteInfo* site = CSites::Get().FindSiteByName(siteName);
  CString cache;
  if (site && site->GetSiteCacheFolder(&cache)) {
    CString copy = cache;
    if (copy.Right(1) != u"\\") copy += u'\\';
    CString below = rest;
    below.Replace(u'/', u'\\');
    copy += below.Left(1) == u"\\" ? below.Mid(1) : below;
    CreateFolderPath(copy.Left(copy.ReverseFind(u'\\') + 1));
    CopyFileWithNotes(source, copy);
  }
  views->RefreshSiteFileView(siteName);
  return 1;
}

}  // namespace

void SetLinkHooks(const LinkHooks& hooks) {
  InstalledLinkHooks() = hooks;
  // The link makers keep a hook of their own; setting it here makes kRelativeAsPreferred and
  // LinkModeFromHook follow the same preference.
  SetLinkRelativeModeHook(hooks.getLinkRelativeMode);
}

const LinkHooks& GetLinkHooks() { return InstalledLinkHooks(); }

CString SiteNameForRoot(const CString& rootURL) {
  CString name;
  if (InstalledLinkHooks().getSiteNameForRoot) InstalledLinkHooks().getSiteNameForRoot(rootURL, name);
  return name;
}

void SetSiteImportViews(SiteImportViews* views) { InstalledImportViews() = views; }

int ImportFileIntoSite(CWnd* parent, const CString& docFolderURL, const CString& siteRootURL, const char16_t* source,
                       CString& link, const CString& siteName, BOOL remote, BOOL rootRelative) {
  const CString documentFolder = IsImportNoFolder(docFolderURL) ? CString() : URLToLocalPath(docFolderURL);
  const CString root = LocalPathOfSiteRoot(siteRootURL);
  const int mode = rootRelative ? kRelativeToRoot : LinkModeFromHook();
  const CString from(source ? source : u"");
  if (remote) return ImportIntoRemoteSite(docFolderURL, siteRootURL, from, link, siteName, mode);
  // A local import needs a folder to start from; link is left as it was here, unlike after a
  // cancelled dialog.
  if (root.IsEmpty() && documentFolder.IsEmpty()) return 2;
  return ImportIntoLocalSite(parent, docFolderURL, siteRootURL, from, link, mode, documentFolder, root);
}

int LinkToLocalFile(const CString& docFolderURL, const CString& siteRootURL, const CString& path, CString& link) {
  CString fileURL;
  LocalPathToFileURL(path, fileURL);
  const CString root = URLToLocalPath(siteRootURL);
  const CString siteName = siteRootURL.IsEmpty() ? CString() : SiteNameForRoot(siteRootURL);
  const int code = MakeRelativeLinkPath(docFolderURL, siteRootURL, fileURL, link, kRelativeAsPreferred, TRUE);
  // Root-relative links are preferred but no root is known: the user is told, unless the message
  // was turned off, and gets the file URL.
  if (code == kLinkNoSiteRoot) {
    CString text;
    FormatNumberedString(text, kRootRelativeText, CString());
    ShowOptionalWarning(u"Root Relative Warning", text);
    link = fileURL;
    return kLinkNoSiteRoot;
  }
  if (code == kLinkNoCommonFolder) {
    link = fileURL;
    return kLinkNoCommonFolder;
  }
  // From here on the page has no folder; every other code goes straight back to the caller.
  if (code != kLinkNoDocumentFolder) return code;
  // The root's path, not its URL, is what a path can begin with.
  if (root.IsEmpty() || path.Left(root.GetLength()) == root) return code;
  CSiteInfo* site = siteName.IsEmpty() ? nullptr : CSites::Get().FindSiteByName(siteName);
  const bool serverSite = site && site->m_ServerConfiguration;
  CString question;
  FormatNumberedString(question, kOutsideSiteText, serverSite ? site->m_RootURL : siteName, root);
  if (AskYesNo(question) == IDYES) {
    CString local;
    FileURLToLocalPath(fileURL, local, FALSE);
    const int imported =
        ImportFileIntoSite(nullptr, docFolderURL, siteRootURL, local, link, siteName, serverSite ? TRUE : FALSE, FALSE);
    if (SiteImportViews* views = InstalledImportViews()) views->RefreshSiteFileView(siteName);
    if (imported != 2) return kLinkMade;
  }
  // Declined or not imported: link is emptied, so the caller gets the code with no text.
  link.Empty();
  return kLinkNoDocumentFolder;
}
