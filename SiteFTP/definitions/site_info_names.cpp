#include <iterator>

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

namespace {

constexpr const char16_t* kStateNames[] = {
    u"enabled",
    u"user_disabled",
    u"network_down",
    u"host_unreachable",
    u"authentication_failure",
    u"remote_dir_not_found",
    u"read_access_failure",
    u"write_access_failure",
};
constexpr const char16_t* kServerStateNames[] = {
    u"admin_server_offline",
    u"admin_server_orphaned",
    u"needs_admin_server",
    u"user_info_wasnt_stored_for_optin",
    u"publishingservicesserver_down",
    u"missing_hub_for_qhs_site",
};
constexpr int kFirstServerState = 14;

}  // namespace

void CSiteInfo::SetConnectionState(int state, const CString& reason) {
  connectionState = state;
  connectionReason = reason;
  if (state == kSiteEnabled) return;
  CloseConnection();
  CloseLocalChannel();
}

void CSiteInfo::ConnectionStateName(int state, CString& name) {
  const int serverState = state - kFirstServerState;
  if (state >= 0 && state < static_cast<int>(std::size(kStateNames))) {
    name = kStateNames[state];
  } else if (serverState >= 0 && serverState < static_cast<int>(std::size(kServerStateNames))) {
    name = kServerStateNames[serverState];
  } else {
    name = u"unknown";
  }
}

void CSiteInfo::GetCheckOutName(CString& name) const {
  const CString user(pl::FromUtf8(QVVerIR::URI(pl::ToUtf8(remoteAddress.View())).GetUser()));
  if (userAlias.IsEmpty()) {
    name = user;
  } else if (user.IsEmpty()) {
    name = userAlias;
  } else {
    name = userAlias + u" (" + user + u")";
  }
}

void CSiteInfo::MakeUserAliasFromFullName() {
  const int blank = fullName.Find(u' ');
  if (blank < 0) {
    userAlias = fullName;
    return;
  }
  CString alias = fullName.Left(1) + fullName.Mid(blank + 1);
  alias.Remove(u' ');
  userAlias = alias;
}

bool CSiteInfo::IsCloakedByFolder(const CString& path) const {
  if (!cloakingEnabled) return false;
  for (const CString& folder : cloakedDirs) {
    if (path.GetLength() >= folder.GetLength() && path.Left(folder.GetLength()) == folder) return true;
  }
  return false;
}

bool CSiteInfo::IsCloakedByExtension(const CString& path) const {
  if (!cloakingEnabled || !cloakByPattern) return false;
  for (const CString& pattern : cloakedPatterns) {
    if (path.GetLength() >= pattern.GetLength() && path.Right(pattern.GetLength()).CompareNoCase(pattern) == 0)
      return true;
  }
  return false;
}

void CSiteInfo::SetCloakedPatterns(const CString& text) {
  cloakedPatterns.clear();
  int start = 0;
  while (start <= text.GetLength()) {
    int end = start;
    while (end < text.GetLength() && text[end] != u' ' && text[end] != u'\n' && text[end] != u'\t') ++end;
    if (end > start) {
      CString piece = text.Mid(start, end - start);
      piece.MakeLower();
      cloakedPatterns.push_back(piece);
    }
    start = end + 1;
  }
}

bool CSiteInfo::IsRemoteDefined() const {
  const int type = remoteAccess.m_AccessType;
  return type == kAccessLocalFolder || (type == kAccessFTP && !remoteAccess.m_Host.IsEmpty());
}
