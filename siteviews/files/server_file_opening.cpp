/*
 * Works out which file of a site a path names, then fetches that file from the server into its
 * local place. The path is first cut down to the part below the site, its dot steps are resolved,
 * and the result is joined to the local root. Only then is a connection made, so a path that names
 * no file of the site costs no network traffic. The caller's path changes only after a successful
 * transfer.
 */
#include "siteviews/files/server_file_opening.h"

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/steps/connect_steps.h"
#include "SiteFTP/transfer/steps/transfer_state.h"

namespace {

// The path below the site: after "%%SERVER%%<site>\", else after the local
// root (both compared without case); false when it is neither.
bool PartBelowSite(const CSiteInfo& site, CString path, CString& below) {
  path.Replace(u'/', u'\\');
  const CString serverPrefix = CString(kServerPathMarker) + site.m_SiteName + u"\\";
  CString root = site.m_LocalDirectory;
  root.Replace(u'/', u'\\');
  if (!root.IsEmpty() && root.Right(1) != u"\\") root += u'\\';
  for (const CString& prefix : {serverPrefix, root}) {
    // The path must be longer than the prefix, because the prefix alone names no file. The closing
    // backslash in each prefix keeps "Shopping\x" from matching site "Shop".
    if (prefix.GetLength() > 1 && path.GetLength() > prefix.GetLength() &&
        path.Left(prefix.GetLength()).CompareNoCase(prefix) == 0) {
      below = path.Mid(prefix.GetLength());
      return true;
    }
  }
  return false;
}

// The steps of a relative path with "." and ".." worked out; false when
// they climb above the start or name nothing.
bool ResolveSteps(const CString& relative, std::vector<CString>& steps) {
  int at = 0;
  // Tokenize skips empty steps, so doubled separators do no harm. "news\old\..\a.html" pushes news
  // and old, drops old again, and ends as news, a.html.
  for (CString step = relative.Tokenize(u"\\", at); at >= 0; step = relative.Tokenize(u"\\", at)) {
    if (step == u".") continue;
    if (step == u"..") {
      if (steps.empty()) return false;
      steps.pop_back();
      continue;
    }
    steps.push_back(step);
  }
  return !steps.empty();
}

}  // namespace

bool SiteFileLocalPath(const CSiteInfo& site, const CString& path, CString& local) {
  CString below;
  std::vector<CString> steps;
  if (!PartBelowSite(site, path, below) || !ResolveSteps(below, steps)) return false;
  CString root = site.m_LocalDirectory;
  if (root.Right(1) != u"\\") root += u'\\';
  local = root;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i > 0) local += u'\\';
    local += steps[i];
  }
  return true;
}

int GetServerFileForOpening(CSiteInfo* site, CString& path) {
  CString local;
  if (!site || !SiteFileLocalPath(*site, path, local)) return 0;
  ClearHandledItems();
  if (!GetTransferAgentForSite(site)) return 0;
  ConnectRequest connect;
  connect.site = site;
  if (ConnectToSite(connect) != 0) return 0;
  CString root = site->m_LocalDirectory;
  if (root.Right(1) != u"\\") root += u'\\';
  // "news\today.html" gives the folders "news\" and "news/" and the name "today.html". For a file
  // at the top slash is -1, which leaves both folders empty and the whole text as the name.
  const CString relative = local.Mid(root.GetLength());
  const int slash = relative.ReverseFind(u'\\');
  GetFileRequest get;
  get.localFolder = relative.Left(slash + 1);
  get.remoteFolder = get.localFolder;
  get.remoteFolder.Replace(u'\\', u'/');
  get.fileName = relative.Mid(slash + 1);
  get.site = site;
  int result = 0;
  {
    TransferRunningScope running;
    result = GetServerFile(get);
  }
  if (result != 0) return 0;
  path = local;
  return 1;
}
