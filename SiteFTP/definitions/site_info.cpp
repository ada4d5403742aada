/*
 * Translates one item of a site between its web address, its path in the local folder and its path
 * on the server. Each mapping first strips its own root (PathBelow for web addresses,
 * LocalPathBelow for local paths, ServerPathBelow for server paths), which leaves a slash path in
 * UTF-8, then joins that rest to the root of the other side. The mappings write their result only
 * after the last check has passed, so a caller's value survives a false answer. The remaining
 * methods decrypt the connection key's check and hand channel and callback requests on to the
 * remote-access settings and the installed callback kind.
 */
#include "SiteFTP/definitions/site_info.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "foundation/crypto/aes.h"
#include "foundation/crypto/digest_cipher.h"
#include "foundation/strings/number_text.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/path_within.h"
#include "platform/net/verir/uri.h"

using QVVerIR::URI;

namespace {

std::string Utf8(const CString& text) { return pl::ToUtf8(text); }
CString Text(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

URI FolderURI(const CString& text) {
  URI folder(Utf8(text));
  if (!folder.IsEmpty() && !folder.IsDirectory()) folder.SetPath(folder.GetPath() + "/");
  return folder;
}

// The rest of an address below a root folder address, in its SitePath
// form (no dot segments, "/" separators); false when it is not at or under
// the root, or climbs out of it. A local file is compared by its native
// path, whichever way each of the two names its drive.
bool PathBelow(const URI& folder, const CString& url, std::string& below) {
  const URI item = URI(Utf8(url)).WithNativeDrivePath();
  const URI root = folder.WithNativeDrivePath();
  const int relation = item.GetRelation(root);
  // Only 1 (inside the root) and 2 (the root itself) count; an address above the root gives 3 and
  // is refused.
  if (relation != 1 && relation != 2) return false;
  const std::optional<std::string> path = URI::SitePath(item.GetPath());
  const std::optional<std::string> rootPath = URI::SitePath(root.GetPath());
  if (!path || !rootPath) return false;
  // Both paths are in the same form, so cutting the root's length leaves the rest. The root itself
  // is answered apart, because substr throws when the start lies past the end of a shorter path.
  below = relation == 2 ? std::string() : path->substr(rootPath->size());
  return true;
}

// The server side of a "file" remote access is a folder here: a link in it
// must not lead out either.
bool InsideServerRoot(const URI& root, const URI& item) {
  const int relation = item.GetRelation(root);
  if (relation != 1 && relation != 2) return false;
  // Only a "file" root has links that can be followed from here; for other schemes the relation
  // decides alone.
  if (!root.IsOfType("file")) return true;
  return pl::IsWithin(pl::FromNative(root.ToLocalPath()), pl::FromNative(item.ToLocalPath()));
}

std::string Lower(std::string text) {
  // Without the step through unsigned char, the bytes of non-ASCII UTF-8 text could reach tolower
  // as negative values, which is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The rest of a server path below a server folder, clean; false when the
// path climbs out or lies elsewhere.
bool ServerPathBelow(const std::string& folder, const std::string& path, bool caseSensitive, std::string& below) {
  const std::optional<std::string> clean = URI::SitePath(path);
  const std::optional<std::string> cleanFolder = URI::SitePath(folder);
  if (!clean || !cleanFolder) return false;
  std::string root = *cleanFolder;
  // The slash keeps a sibling out: "www2/a" begins with "www" but not with "www/".
  if (!root.empty() && root.back() != '/') root += '/';
  // A folder named without its closing slash still matches: for root "www/" (4 characters), the
  // path "www" (3) becomes "www/" and leaves an empty rest. Another name of that length gets the
  // slash too and fails the comparison below.
  const std::string item = clean->size() + 1 == root.size() ? *clean + "/" : *clean;
  if (item.size() < root.size()) return false;
  const std::string head = item.substr(0, root.size());
  if (caseSensitive ? head != root : Lower(head) != Lower(root)) return false;
  // Cut from the path as given, so the rest keeps its letter case even when the roots were
  // compared without it.
  below = item.substr(root.size());
  return true;
}

CString WithBackslash(CString folder) {
  if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u"\\";
  return folder;
}

}  // namespace

int CSiteInfo::GetConnectionState(CString* reason) const {
  if (reason) *reason = m_ConnectionStateMessage;
  return m_ConnectionState;
}

bool CSiteInfo::RootURLToLocalPath(const CString& url, CString& path) const {
  std::string below;
  if (m_LocalDirectory.IsEmpty() || !PathBelow(FolderURI(m_RootURL), url, below)) return false;
  CString relative = Text(below);
  relative.Replace(u'/', u'\\');
  CString mapped = WithBackslash(m_LocalDirectory);
  mapped += relative.View();
  // The text may lie under the folder while a link on the way leads elsewhere, so the joined path
  // is tested as well.
  if (!pl::IsWithin(m_LocalDirectory.View(), mapped.View())) return false;
  path = mapped;
  return true;
}

CString CSiteInfo::GetDefaultHomePage() {
  SiteMgr* manager = SiteMgr::GetForSite(this, true);
  CString document;
  const bool found = manager->ResolveDefaultDocument(CString(), document);
  // Released before the answer is chosen, so a search that finds nothing lets go of the manager
  // too.
  manager->Release();
  // Joined without a separator, which relies on m_LocalDirectory ending with "\": "C:\Site\" and
  // "index.htm" give "C:\Site\index.htm".
  return found ? m_LocalDirectory + document : CString();
}

bool CSiteInfo::LocalPathToURL(const CString& path, CString& url) const {
  std::string below;
  if (!LocalPathBelow(path, below)) return false;
  URI address = FolderURI(m_RootURL);
  // A closing separator in the path is what tells ChDir that the last piece is a folder rather
  // than a file.
  const bool asFolder = path.Right(1) == u"\\" || path.Right(1) == u"/";
  if (!below.empty() && !address.ChDir(below, asFolder)) return false;
  url = Text(address.ToString());
  return true;
}

bool CSiteInfo::LocalPathBelow(const CString& path, std::string& below) const {
  const CString root = WithBackslash(m_LocalDirectory);
  if (root.IsEmpty()) return false;
  // Root is not empty here and ends with "\", so this drops just that character; the local folder
  // is then recognised with or without it.
  CString bare = root.Left(root.GetLength() - 1);
  if (path.CompareNoCase(root) == 0 || path.CompareNoCase(bare) == 0) {
    below.clear();
    return true;
  }
  // The compared prefix includes the backslash, so "C:\Site2\a" is not taken for an item of
  // "C:\Site\".
  if (path.GetLength() < root.GetLength() || path.Left(root.GetLength()).CompareNoCase(root) != 0) return false;
  CString relative = path.Mid(root.GetLength());
  relative.Replace(u'\\', u'/');
  // A path that only starts with the root ("root\..\x") is not below it,
  // nor is one a link in the folder leads out of.
  const std::optional<std::string> clean = URI::SitePath(Utf8(relative));
  if (!clean || !pl::IsWithin(root.View(), path.View())) return false;
  below = *clean;
  return true;
}

bool CSiteInfo::LocalPathToRemotePath(const CString& path, CString& remotePath) const {
  std::string below;
  const URI server = m_pRemoteAccess->RemoteRootURI();
  if (server.IsEmpty() || !LocalPathBelow(path, below)) return false;
  // The rest has no leading slash, so the server root's path has to end with one: "/www/" and
  // "a/b.htm" give "/www/a/b.htm".
  remotePath = Text(server.GetPath() + below);
  return true;
}

bool CSiteInfo::RemotePathToLocalPath(const CString& remotePath, CString& path) const {
  const URI server = m_pRemoteAccess->RemoteRootURI();
  std::string below;
  if (server.IsEmpty() || m_LocalDirectory.IsEmpty() ||
      !ServerPathBelow(server.GetPath(), Utf8(remotePath), m_pRemoteAccess->m_CaseSensitive, below)) {
    return false;
  }
  CString relative = Text(below);
  relative.Replace(u'/', u'\\');
  CString mapped = WithBackslash(m_LocalDirectory);
  mapped += relative.View();
  if (!pl::IsWithin(m_LocalDirectory.View(), mapped.View())) return false;
  // The server root answers with the local folder exactly as stored, without a backslash added.
  path = below.empty() ? m_LocalDirectory : mapped;
  return true;
}

bool CSiteInfo::WebToServerAddress(const CString& url, CString& serverAddress) const {
  std::string below;
  if (!PathBelow(FolderURI(m_RootURL), url, below)) return false;
  const URI root = m_pRemoteAccess->RemoteRootURI();
  if (root.IsEmpty()) return false;
  URI server = root;
  // Only the path is replaced in the copy; scheme and host stay those of the remote root.
  server.SetPath(root.GetPath() + below);
  if (!InsideServerRoot(root, server)) return false;
  serverAddress = Text(server.ToString());
  return true;
}

bool CSiteInfo::WebToServerPath(const CString& url, CString& path) const {
  const URI server = m_pRemoteAccess->RemoteRootURI();
  std::string below;
  if (server.IsEmpty() || !PathBelow(FolderURI(m_RootURL), url, below)) return false;
  path = Text(server.GetPath() + below);
  return true;
}

// An answer of 1 or 2 does not promise that a mapping succeeds, since PathBelow can still refuse
// the path.
int CSiteInfo::ServesAddress(const CString& url) const { return URI(Utf8(url)).GetRelation(FolderURI(m_RootURL)); }

bool CSiteInfo::GetRelativePath(const CString& url, CString& relative) const {
  std::string below;
  if (!PathBelow(FolderURI(m_RootURL), url, below)) return false;
  // The root gives "./" so that the relative address is not an empty text.
  relative = below.empty() ? CString(u"./") : Text(URI::Escape(below));
  return true;
}

int CSiteInfo::DecryptEncryptionCheck(const CString& password, CString& out) const {
  // An MD5 digest is 16 bytes long, exactly an AES-128 key.
  BYTE key[16];
  MD5OfStringUTF8(password, key);
  CString hex = m_EncryptionCheck;
  hex.MakeUpper();
  const int digits = hex.GetLength();
  // Two digits make one byte, so an empty or odd-length text is refused before any decoding.
  if (digits == 0 || digits % 2 != 0) return kAESBadData;
  std::vector<BYTE> data(digits / 2 + 1);
  // 64 digits must yield 32 bytes; any other count means the text was not fully decoded.
  if (HexToBytes(digits, hex.GetString(), data.data()) != digits / 2) return kAESBadData;
  std::vector<BYTE> plain;
  const int length = AESDecryptBuffer(key, sizeof key, data.data(), digits / 2, plain);
  if (length < 0) return length;
  out = Text(std::string(plain.begin(), plain.end()));
  // This is the length AESDecryptBuffer reported, not the number of characters in out, which can
  // be smaller because UTF-8 may use several bytes for one.
  return length;
}

QVVerIR::NetChannel* CSiteInfo::GetLocalChannel() { return m_pRemoteAccess->GetLocalChannel(m_LocalDirectory); }

QVVerIR::NetChannel* CSiteInfo::GetChannel(bool reconnect) { return m_pRemoteAccess->GetChannel(reconnect); }

QVVerIR::NetCallback* CSiteInfo::CreateNetCallback() {
  const NetCallbackKind& kind = GetNetCallbackKind();
  // Null when the kind has no maker, so callers must allow for it. A callback made here goes back
  // through ReleaseNetCallback, which looks the kind up again; the kind must therefore stay the
  // same in between.
  return kind.make ? kind.make() : nullptr;
}

void CSiteInfo::ReleaseNetCallback(QVVerIR::NetCallback* callback) {
  const NetCallbackKind& kind = GetNetCallbackKind();
  if (callback && kind.release) kind.release(callback);
}

void CSiteInfo::GetStartFolderPath(CString& path) {
  path.Empty();
  // The channel is requested first because connecting is what makes the start folder known. The
  // path was emptied before that, so it stays empty if there is no channel or the connection
  // raises a failure.
  if (GetChannel(false)) path = Text(m_pRemoteAccess->m_StartURI.GetPath());
}

void CSiteInfo::DisconnectChannel() { m_pRemoteAccess->Disconnect(); }

void CSiteInfo::CloseLocalChannel() { m_pRemoteAccess->CloseLocalChannel(); }
