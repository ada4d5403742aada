/*
 * Turns typed server text, login and folder into the form stored in the site's remote access. The
 * two server functions check first and write last, so a returned error key means that the access
 * record is unchanged.
 */
#include "server/connect/wizard/server_settings_rules.h"

#include "SiteFTP/definitions/remote_access.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

namespace {

constexpr char16_t kEmptyFtp[] = u"sitesetup/wizard/error/empty/ftp";
constexpr char16_t kEmptyWebDAV[] = u"sitesetup/wizard/error/empty/webdav";

bool StartsWithNoCase(const CString& text, const CString& prefix) {
  // The length test comes first, so text shorter than the prefix is never a match.
  return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

}  // namespace

const char16_t* ApplyFtpServer(const CString& server, CRemoteAccess& access) {
  CString text = server;
  text.Trim();
  // The text is split at its first colon: "host:2121" gives "host" and "2121", "host:" gives an
  // empty port and is stored as "host", and ":21" has no host and returns the error key. The port
  // is passed on unchecked.
  const int colon = text.Find(u':');
  const CString host = colon < 0 ? text : text.Left(colon);
  const CString port = colon < 0 ? CString() : text.Mid(colon + 1);
  if (host.IsEmpty()) return kEmptyFtp;
  QVVerIR::URI uri("ftp://" + pl::ToUtf8(host.View()) + "/");
  CString authority(pl::FromUtf8(uri.GetAuthority()));
  // Falls back to the typed host when the parsed address has no authority.
  if (authority.IsEmpty()) authority = host;
  access.m_Host = port.IsEmpty() ? authority : authority + u":" + port;
  return nullptr;
}

const char16_t* ApplyWebDAVServer(const CString& server, CRemoteAccess& access) {
  CString text = server;
  text.Trim();
  const bool secure = StartsWithNoCase(text, u"https://");
  if (!secure && !StartsWithNoCase(text, u"http://")) return kEmptyWebDAV;
  if (text.GetLength() <= (secure ? 8 : 7)) return kEmptyWebDAV;
  // Added before parsing, so both the stored address and the folder taken from its path end with
  // "/".
  if (text.Right(1) != u"/") text += u"/";
  const QVVerIR::URI uri(pl::ToUtf8(text.View()));
  if ((!uri.IsOfType("http") && !uri.IsOfType("https")) || uri.GetHost().empty()) return kEmptyWebDAV;
  access.m_Host = CString(pl::FromUtf8(uri.ToString()));
  access.m_RemoteDirectory = CString(pl::FromUtf8(uri.GetPath()));
  return nullptr;
}

CString LoginOrAnonymous(const CString& login) { return login.IsEmpty() ? CString(u"anonymous") : login; }

CString RemoteFolderFromText(const CString& text) {
  CString folder = text;
  folder.Trim();
  // The order handles empty text: it becomes "/" here, and the next test then adds nothing. "pub"
  // becomes "/pub/".
  if (folder.Left(1) != u"/") folder.Insert(0, u'/');
  if (folder.Right(1) != u"/") folder += u"/";
  return folder;
}
