/*
 * Turns a local target into link text, relative to the site root or to the page's folder. URLs are
 * first converted to backslash paths, the comparison runs on those by prefix, and the remainder
 * becomes URL text again. MakeRelativeLinkPath splits off the query, picks the mode and handles
 * targets below the page's folder itself; targets elsewhere go on to MakeDocRelativePath, which
 * climbs.
 */
#include "shell/controls/choosers/relative_links.h"

#include "foundation/neighbours/app_neighbours.h"
#include "shell/controls/choosers/file_urls.h"

namespace {

LinkRelativeModeHook linkRelativeModeHook = nullptr;

bool NamesNoFolder(const CString& url) { return url == u"\\" || url == u"/"; }

CString LocalFolder(const CString& url, bool addSeparator) {
  if (NamesNoFolder(url)) return CString();
  CString path;
  FileURLToLocalPath(url, path, FALSE);
  if (addSeparator && !path.IsEmpty() && path[path.GetLength() - 1] != u'\\') path += u'\\';
  return path;
}

// An empty prefix matches any text, so callers test root and folder for emptiness first.
bool StartsWith(const CString& text, const CString& prefix) {
  return text.View().substr(0, static_cast<size_t>(prefix.GetLength())) == prefix.View();
}

}  // namespace

void SetLinkRelativeModeHook(LinkRelativeModeHook hook) { linkRelativeModeHook = hook; }

int GetLinkRelativeMode() { return linkRelativeModeHook ? linkRelativeModeHook() : kRelativeToDocument; }

int MakeRelativeLinkPath(const CString& docFolderURL, const CString& siteRootURL, const CString& target, CString& link,
                         int mode, BOOL cutQuery) {
  // Copied before link is written, because a caller may pass the same string as target and link.
  CString base = target;
  CString query;
  if (cutQuery) {
    const int mark = target.Find(u'?');
    if (mark >= 0) {
      base = target.Left(mark);
      query = target.Mid(mark);
    }
  }
  CString root = NamesNoFolder(siteRootURL) ? CString() : LocalFolder(siteRootURL, false);
  if (root.GetLength() > 1 && root[root.GetLength() - 1] != u'\\') root += u'\\';
  const CString folder = LocalFolder(docFolderURL, false);
  CString path;
  FileURLToLocalPath(base, path, FALSE);
  link = base;
  if (path.IsEmpty()) return kLinkMade;
  if (mode == kRelativeAsPreferred) mode = GetLinkRelativeMode();

  int code = kLinkMade;
  if (mode == kRelativeToRoot) {
    if (root.IsEmpty()) {
      code = kLinkNoSiteRoot;
    } else if (!StartsWith(path, root)) {
      code = kLinkOutsideRoot;
    } else {
      link = PathToURLPath(path.Mid(root.GetLength() - 1));
    }
  } else if (mode == kRelativeToDocument) {
    if (folder.IsEmpty()) {
      code = kLinkNoDocumentFolder;
    } else if (StartsWith(path, folder)) {
      link = PathToURLPath(path.Mid(folder.GetLength()));
    } else if (!root.IsEmpty() && !StartsWith(path, root)) {
      // The root folder itself, written without its "\", is still inside.
      const bool isRoot = root[root.GetLength() - 1] == u'\\' && path == root.Left(root.GetLength() - 1);
      code = isRoot ? MakeDocRelativePath(docFolderURL, siteRootURL, siteRootURL, link) : kLinkOutsideRoot;
    } else {
      code = MakeDocRelativePath(docFolderURL, siteRootURL, base, link);
    }
  }
  // Runs for the failure codes too, since the target's query was cut off above.
  link += query;
  return code;
}

int MakeDocRelativePath(const CString& docFolderURL, const CString& siteRootURL, const CString& target, CString& link) {
  const CString root = LocalFolder(siteRootURL, true);
  const CString folder = LocalFolder(docFolderURL, true);
  CString path;
  FileURLToLocalPath(target, path, TRUE);
  link = target;
  if (folder.IsEmpty()) return kLinkNoDocumentFolder;
  if (StartsWith(path, folder)) {
    link = PathToURLPath(path.Mid(folder.GetLength()));
    return kLinkMade;
  }
  if (!root.IsEmpty() && !StartsWith(path, root)) return kLinkOutsideRoot;
  int common = -1;
  for (int i = 0; i < folder.GetLength() && i < path.GetLength() && folder[i] == path[i]; ++i) {
    if (folder[i] == u'\\') common = i;
  }
  if (common < 0) return kLinkNoCommonFolder;
  link.Empty();
  for (int i = common + 1; i < folder.GetLength(); ++i) {
    if (folder[i] == u'\\') link += u"../";
  }
  CString rest = path.Mid(common + 1);
  rest.Replace(u'\\', u'/');
  link += rest;
  return kLinkMade;
}

void InstallRelativeLinkPathNeighbour() {
  GetAppNeighbours().makeRelativeLinkPath = [](const CString& document, const CString& siteRoot,
                                               const CString& absoluteLink, CString& link, int mode, int flag) {
    const int code = MakeRelativeLinkPath(document, siteRoot, absoluteLink, link, mode, flag);
    if (code == kLinkMade) return 1;
    return code == kLinkOutsideRoot ? 2 : 0;
  };
}
