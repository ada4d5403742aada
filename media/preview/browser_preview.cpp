/*
 * Works out what a browser is given for a page, starts it and looks after the temporary copies of
 * the slot. PreviewInBrowser builds the address with MakeSiteURL or MakeFileURL, while ShowURL
 * takes a finished one; both fill the job and set navigateByURL, which Launch reads to choose
 * between address and path. Copies for a preview must be added as pending before it starts. They
 * replace the slot's earlier copies after the browser has started.
 */
#include <algorithm>

#include "foundation/encodings/code_pages.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "media/preview/browser_list.h"
#include "media/preview/browser_process.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

constexpr int kPreviewUTF8CodePage = 65001;

// The path cut at each backslash and joined with "/", the first ":" of
// every piece written "|".
CString FileURLPathForm(const CString& path) {
  CString form;
  int start = 0;
  // "C:\pages\x.htm" becomes "C|/pages/x.htm". A share such as "\\server\share" starts with two
  // empty pieces and so keeps two slashes: "//server/share".
  for (bool first = true;; first = false) {
    const int slash = path.Find(u'\\', start);
    CString piece = slash < 0 ? path.Mid(start) : path.Mid(start, slash - start);
    const int colon = piece.Find(u':');
    if (colon >= 0) piece.SetAt(colon, u'|');
    if (!first) form += u"/";
    form += piece;
    if (slash < 0) return form;
    start = slash + 1;
  }
}

CString EscapedUTF8(const CString& text) {
  CString escaped;
  EscapeURL(text, escaped, true, kPreviewUTF8CodePage);
  return escaped;
}

bool HasDriveColon(const CString& path) { return path.GetLength() >= 2 && path[1] == u':'; }

}  // namespace

void BrowserMenuItem::MakeSiteURL(const CString& filePath, CString& url) const {
  CString fileURL;
  CString folderURL;
  CString rootURL;
  PathToFileURL(filePath.GetString(), fileURL);
  PathToFileURL(GetPathFolder(filePath).GetString(), folderURL);
  const CString root = NeighbourFindSiteRootForURL(folderURL);
  if (!root.IsEmpty()) PathToFileURL(root.GetString(), rootURL);
  const bool inside =
      !rootURL.IsEmpty() && rootURL.CompareNoCase(u"file:///") != 0 && fileURL.Left(rootURL.GetLength()) == rootURL;
  if (inside) {
    CString relative;
    MakeAbsoluteURL(folderURL.GetString(), rootURL.GetString(), fileURL.GetString(), relative);
    if (relative.Left(rootURL.GetLength()).CompareNoCase(rootURL) == 0) {
      relative = relative.Mid(rootURL.ReverseFind(u'/'));
    }
    url = relative.IsEmpty() ? fileURL : u"http://localhost" + EscapedUTF8(relative);
    return;
  }
  url = kind != 2 || HasDriveColon(filePath) ? filePath : u"File://" + EscapedUTF8(FileURLPathForm(filePath));
}

void BrowserMenuItem::MakeFileURL(const CString& filePath, CString& url, bool fileScheme) const {
  PathToFileURL(filePath.GetString(), url);
  if (kind == 2) {
    const bool wide =
        std::any_of(url.GetString(), url.GetString() + url.GetLength(), [](char16_t c) { return c > 127; });
    // Leaves the address as PathToFileURL wrote it.
    if (GetUICJKLanguage() && wide) return;
    if (HasDriveColon(filePath)) {
      if (url.GetLength() > 9) url.SetAt(9, u'|');
    } else {
      url = u"File:///" + EscapedUTF8(FileURLPathForm(filePath));
    }
    return;
  }
  url = fileScheme ? u"File://" + EscapedUTF8(FileURLPathForm(filePath)) : filePath;
}

int BrowserList::ShowURL(PreviewJob& job, const CString& url, const CString& title) {
  navigateByURL = true;
  job.title = title;
  job.url = url;
  // Emptied so that no file from an earlier preview stays in the slot.
  job.filePath.Empty();
  Launch(job);
  return 1;
}

int BrowserList::PreviewInBrowser(PreviewJob& job, const CString& filePath, const CString& title, bool navigate) {
  navigateByURL = navigate;
  job.title = title;
  BrowserMenuItem& item = *job.entry;
  // The version is read just for kind 1 under a CJK interface. ParseVersionNumbers returns at
  // least one number, so [0] exists even for an empty version.
  const bool fileScheme = GetUICJKLanguage() && item.kind == 1 && ParseVersionNumbers(item.GetProductVersion())[0] == 6;
  CString url;
  if (navigate)
    item.MakeSiteURL(filePath, url);
  else
    item.MakeFileURL(filePath, url, fileScheme);
  job.url = url;
  job.filePath = filePath;
  if (fileScheme) navigateByURL = true;
  Launch(job);
  return 1;
}

// The browsers' conversation servers are not on this system, so every
// preview starts the program; a running browser opens the page itself.
void BrowserList::Launch(PreviewJob& job) {
  const CString text = navigateByURL && !job.url.IsEmpty() ? job.url : job.filePath;
  job.lastURL = job.url;
  job.lastTitle = job.title;
  // When the program does not start, the earlier copies are kept and the new ones stay pending.
  if (!StartBrowserProcess(job.entry->programPath, text)) return;
  job.Activate();
  // Must run before PromotePending: it spares files found in pendingFiles, and once promoted the
  // new copies would be deleted with the old.
  job.Cleanup();
  job.PromotePending();
}

bool BrowserList::PreviewInPrimaryBrowser(const CString& text) {
  WaitCursor wait;
  navigateByURL = true;
  if (!EnsurePrimaryBrowser() || primaryIndex < 0 || primaryIndex >= count) return false;
  // No slot is involved, so no temporary copies are touched.
  StartBrowserProcess(At(primaryIndex).programPath, text);
  return true;
}

void PreviewJob::Cleanup() {
  for (const CString& file : temporaryFiles) {
    if (std::find(pendingFiles.begin(), pendingFiles.end(), file) != pendingFiles.end()) continue;
    if (auto remove = GetBrowserListHooks().deleteTemporaryFile) remove(file);
  }
  temporaryFiles.clear();
}

void BrowserMenuItem::DeleteTempFiles() {
  for (PreviewJob& job : jobs) job.Cleanup();
}

void PreviewJob::PromotePending() {
  temporaryFiles.insert(temporaryFiles.end(), pendingFiles.begin(), pendingFiles.end());
  pendingFiles.clear();
}
