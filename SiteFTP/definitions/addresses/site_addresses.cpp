/*
 * Maps web addresses of a site onto its root, its server folder and its local files. The root is
 * tried first, then the further web addresses of the shared settings in their order, and the first
 * match decides. GetURLRelation finds that base, SiteRelativeURI cuts the address down to the path
 * below it, and the mappings add this path to the root or server address with ChDir.
 */
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

using QVVerIR::URI;

namespace {

CString AddressText(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

// A root or further address names a folder even when written without its
// final slash.
URI RootFolderAddress(const CString& text) {
  URI folder(pl::ToUtf8(text));
  if (!folder.IsEmpty() && !folder.IsDirectory()) folder.SetPath(folder.GetPath() + "/");
  return folder;
}

}  // namespace

// base receives the address that matched, with its final slash, and stays as it was when nothing
// matches.
bool CSiteInfo::GetURLRelation(const CString& url, int& relation, URI* base) {
  const URI address(pl::ToUtf8(url));
  const URI root = RootFolderAddress(m_RootURL);
  relation = address.GetRelation(root, false);
  if (relation != 0) {
    if (base) *base = root;
    return true;
  }
  const SiteSharedSettings* settings = GetAdminSettings();
  if (!settings) return false;
  for (const CString& further : settings->GetFurtherWebAddresses()) {
    const URI candidate = RootFolderAddress(further);
    relation = address.GetRelation(candidate, false);
    if (relation != 0) {
      if (base) *base = candidate;
      return true;
    }
  }
  relation = 0;
  return false;
}

bool CSiteInfo::IsURLInSite(CString& url) {
  const URI address(pl::ToUtf8(url));
  const URI root = RootFolderAddress(m_RootURL);
  // The test works on a copy, because the further addresses below need the whole address again.
  if (URI(address).MakeRelativeURI(root, true)) return true;
  const SiteSharedSettings* settings = GetAdminSettings();
  if (!settings) return false;
  for (const CString& further : settings->GetFurtherWebAddresses()) {
    URI relative = address;
    if (!relative.MakeRelativeURI(RootFolderAddress(further), true)) continue;
    // The mirror's /site/news/a.htm becomes news/a.htm and then /site/news/a.htm on the root's
    // host. url is written only after both steps worked.
    if (!relative.MakeAbsoluteURI(root)) return false;
    url = AddressText(relative.ToString());
    return true;
  }
  return false;
}

bool CSiteInfo::SiteRelativeURI(const CString& url, URI& relative) {
  int relation = 0;
  URI base;
  // Relation 3 is an address that holds the base, such as the host's top folder above /site/. It
  // has no path below the base.
  if (!GetURLRelation(url, relation, &base) || relation == 3) return false;
  URI address(pl::ToUtf8(url));
  if (!address.MakeRelativeURI(base, false)) return false;
  relative = std::move(address);
  return true;
}

bool CSiteInfo::GetSiteRelativePath(const CString& url, CString& path) {
  URI relative;
  if (!SiteRelativeURI(url, relative)) return false;
  path = AddressText(relative.ToString());
  return true;
}

bool CSiteInfo::MapToRootURL(const CString& url, CString& out) {
  URI relative;
  if (!SiteRelativeURI(url, relative)) return false;
  URI root = RootFolderAddress(m_RootURL);
  if (!root.ChDir(relative.GetPath(), false)) return false;
  out = AddressText(root.ToString());
  return true;
}

// out keeps its text when there is no server address or url does not map; the caller gets no other
// sign.
void CSiteInfo::URLToRemoteURL(const CString& url, CString& out) {
  CString serverText;
  m_pRemoteAccess->BuildURL(serverText, false);
  URI server = RootFolderAddress(serverText);
  URI relative;
  if (server.IsEmpty() || !SiteRelativeURI(url, relative)) return;
  if (server.ChDir(relative.GetPath(), false)) out = AddressText(server.ToString());
}

bool CSiteInfo::URLToLocalPath(const CString& url, CString& path) const {
  if (RootURLToLocalPath(url, path)) return true;
  // Loading the settings is left to the callers that may change the site.
  if (!m_pAdminSettings) return false;
  const URI address(pl::ToUtf8(url));
  for (const CString& further : m_pAdminSettings->GetFurtherWebAddresses()) {
    URI relative = address;
    if (!relative.MakeRelativeURI(RootFolderAddress(further), false)) continue;
    URI onRoot = RootFolderAddress(m_RootURL);
    // The first further address that url falls under decides; a failure here is not followed by
    // trying the next one.
    return onRoot.ChDir(relative.GetPath(), false) && RootURLToLocalPath(AddressText(onRoot.ToString()), path);
  }
  return false;
}

bool CSiteInfo::URLToRemotePath(const CString& url, CString& remotePath) const {
  CString local;
  return URLToLocalPath(url, local) && LocalPathToRemotePath(local, remotePath);
}
