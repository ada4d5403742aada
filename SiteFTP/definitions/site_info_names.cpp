/*
 * Answers questions about a site from its own fields: the name of its connection state, the name
 * it checks files out under, whether a path is cloaked and whether a remote side is set up. Most
 * of it is plain text comparison without touching disk or network. The exception is
 * SetConnectionState, which closes both channels when the site is anything but enabled.
 */
#include <iterator>

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

namespace {

// The index is the state number, so the order of entries must stay as it is.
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
// Indexed from kFirstServerState: state 18 gives 18 - 14 = 4, the fifth entry. States 8 to 13
// belong to neither table.
constexpr const char16_t* kServerStateNames[] = {
    u"admin_server_offline",
    u"admin_server_orphaned",
    u"needs_admin_server",
    u"user_info_wasnt_stored_for_optin",
    u"publishingservicesserver_down",
    u"missing_hub_for_qhs_site",
};
constexpr int kFirstServerState = 14;

// The owner text is the name, or holds it as one entry of its
// comma-separated list; case matters.
bool OwnerTextNames(const CString& owner, const CString& name) {
  // An empty name would otherwise match an empty owner or an empty list entry.
  if (name.IsEmpty()) return false;
  // Comparing the whole text first lets a name that itself contains a comma match.
  if (owner == name) return true;
  // Without a further comma the entry runs to the end, and start then becomes the length plus one,
  // which ends the loop.
  for (int start = 0; start <= owner.GetLength();) {
    int comma = owner.Find(u',', start);
    if (comma < 0) comma = owner.GetLength();
    CString entry = owner.Mid(start, comma - start);
    entry.Trim(u' ');
    if (entry == name) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

// The state and reason are stored before the channels close. Setting the enabled state leaves open
// channels alone.
void CSiteInfo::SetConnectionState(int state, const CString& reason) {
  m_ConnectionState = state;
  m_ConnectionStateMessage = reason;
  if (state == kSiteEnabled) return;
  DisconnectChannel();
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
  const CString& user = m_pRemoteAccess->m_User;
  if (m_UserAlias.IsEmpty()) {
    name = user;
  } else if (user.IsEmpty()) {
    name = m_UserAlias;
  } else {
    name = m_UserAlias + u" (" + user + u")";
  }
}

// Compares against the same text GetCheckOutName produces, so a change to that format also changes
// which existing owner texts are recognised.
bool CSiteInfo::IsCheckedOutByMe(const CString& owner) const {
  CString me;
  GetCheckOutName(me);
  if (OwnerTextNames(owner, me)) return true;
  // Lock files written without a server user carry the alias with empty
  // parentheses.
  return m_pRemoteAccess->m_User.IsEmpty() && !m_UserAlias.IsEmpty() && OwnerTextNames(owner, m_UserAlias + u" ()");
}

void CSiteInfo::MakeUserAliasFromFullName() {
  const int blank = m_FullName.Find(u' ');
  if (blank < 0) {
    m_UserAlias = m_FullName;
    return;
  }
  // Initial plus the rest without blanks: "Ann Lee Smith" becomes "A" and "Lee Smith", then
  // "ALeeSmith".
  CString alias = m_FullName.Left(1) + m_FullName.Mid(blank + 1);
  alias.Remove(u' ');
  m_UserAlias = alias;
}

// A plain, case-sensitive prefix test. Folder entries need their closing separator, since
// "C:\site\private" would also match "C:\site\privateer".
bool CSiteInfo::IsCloakedByFolder(const CString& path) const {
  if (!m_CloakingEnabled) return false;
  for (const CString& folder : m_CloakedDirs) {
    if (path.GetLength() >= folder.GetLength() && path.Left(folder.GetLength()) == folder) return true;
  }
  return false;
}

// Compares the end of the path without regard to case, so ".png" matches "X.PNG" but not "X.PNGS".
bool CSiteInfo::IsCloakedByExtension(const CString& path) const {
  if (!m_CloakingEnabled || !m_CloakByPattern) return false;
  for (const CString& pattern : m_CloakedPatterns) {
    if (path.GetLength() >= pattern.GetLength() && path.Right(pattern.GetLength()).CompareNoCase(pattern) == 0)
      return true;
  }
  return false;
}

void CSiteInfo::SetCloakedPatterns(const CString& text) {
  m_CloakedPatterns.clear();
  int start = 0;
  while (start <= text.GetLength()) {
    int end = start;
    while (end < text.GetLength() && text[end] != u' ' && text[end] != u'\n' && text[end] != u'\t') ++end;
    // A run of separators yields empty pieces, which are dropped; an empty pattern would match
    // every path.
    if (end > start) {
      CString piece = text.Mid(start, end - start);
      piece.MakeLower();
      m_CloakedPatterns.push_back(piece);
    }
    start = end + 1;
  }
}

// A folder site counts without further checks, FTP needs a host, and other access types give false
// even with one.
bool CSiteInfo::IsRemoteDefined() const {
  const int type = m_pRemoteAccess->m_AccessType;
  return type == kAccessLocalFolder || (type == kAccessFTP && !m_pRemoteAccess->m_Host.IsEmpty());
}
