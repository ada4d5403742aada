// Conversions between local paths, written links and site paths. Every
// mapping of a site path onto the local folder goes through the site's
// checked path core, so no spelling of ".." or link in the folder reaches
// a file outside the local root.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file.h"
#include "platform/fs/path_within.h"
#include "platform/net/verir/uri.h"

namespace {

// Entries have to be lower case, because HasKnownScheme lowers the text before comparing it.
constexpr std::array<std::u16string_view, 25> kKnownSchemes = {
    u"ftp",      u"http",    u"gopher",  u"mailto",     u"news",       u"nntp",  u"telnet",  u"wais", u"file",
    u"prospero", u"z39.50s", u"z39.50r", u"cid",        u"mid",        u"vemmi", u"service", u"imap", u"nfs",
    u"acap",     u"afs",     u"tn3270",  u"mailserver", u"javascript", u"about", u"https"};

// In order of preference: the first one found on disk wins, and its spelling here is what goes
// into the site path.
constexpr std::array<std::u16string_view, 7> kDefaultDocuments = {
    u"index.html", u"index.htm", u"index.shtml", u"index.shtm", u"index.cfm", u"Default.htm", u"Default.asp"};

constexpr int kUtf8 = 65001;

CString LowerPathText(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  return lower;
}

bool BeginsWithNoCase(const CString& text, std::u16string_view prefix) {
  const int length = static_cast<int>(prefix.size());
  return text.GetLength() >= length && text.Left(length).CompareNoCase(CString(prefix)) == 0;
}

CString EscapedSitePath(const CString& text) {
  CString out;
  EscapeURL(text, out, false, kUtf8);
  return out;
}

CString UnescapedSitePath(const CString& text) {
  CString out;
  UnescapeURL(text, out, nullptr, kUtf8);
  return out;
}

CString FolderWithBackslash(const CString& folder) {
  if (folder.IsEmpty() || folder.Right(1) == u"\\") return folder;
  return folder + u"\\";
}

// Splits at "/" and keeps empty pieces: "docs/" gives "docs" and "", and an empty text gives one
// empty piece. The loop runs one step past the end so that the last piece is pushed too.
// MakeRelativeLink relies on the empty last piece to keep a folder's closing slash.
std::vector<CString> Segments(const CString& text) {
  std::vector<CString> parts;
  int start = 0;
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i == text.GetLength() || text[i] == u'/') {
      parts.push_back(text.Mid(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// "//" reduced to "/" past a "scheme://" prefix; "." segments go when the
// path is cleaned.
CString NormalizeLink(const CString& link) {
  const int scheme = link.Find(u"://");
  const int start = scheme >= 0 ? scheme + 3 : 0;
  // One pass turns "////" into "//", so the replacement repeats until no pair is left.
  CString rest = link.Mid(start);
  while (rest.Find(u"//") >= 0) rest.Replace(u"//", u"/");
  return link.Left(start) + rest;
}

// Components as the site-address comparison reads them: the scheme, the
// host, then each folder and name; empty components dropped.
std::vector<CString> AddressComponents(const CString& address) {
  std::vector<CString> components;
  for (const CString& part : Segments(address)) {
    if (!part.IsEmpty()) components.push_back(part);
  }
  return components;
}

}  // namespace

bool SiteMgr::HasKnownScheme(const CString& text) {
  const int colon = text.Find(u':');
  // A colon in first place leaves no scheme. A drive such as "C:\x" is not taken for one either,
  // since "c" is not in the list.
  if (colon <= 0) return false;
  const CString scheme = LowerPathText(text.Left(colon));
  for (const std::u16string_view known : kKnownSchemes) {
    if (scheme.View() == known) return true;
  }
  return false;
}

void SiteMgr::SplitLinkTail(const CString& link, CString& path, int& hasTail, CString& tail) {
  path = link;
  hasTail = 0;
  tail.Empty();
  // A lone "#" stays a path as a whole, with no tail.
  if (link == u"#") return;
  // A "#" is looked for first, and "?" only when there is none: "a.asp?x=1#t" splits into
  // "a.asp?x=1" and "#t", while "a.asp?x=1" splits at the "?".
  int split = link.ReverseFind(u'#');
  if (split >= 0) {
    // "&#...;" is a character reference, not a fragment.
    if (split > 0 && link[split - 1] == u'&') return;
  } else {
    split = link.ReverseFind(u'?');
    if (split < 0) return;
  }
  hasTail = 1;
  tail = link.Mid(split);
  // In "a.htm##t" the path drops both marks, giving "a.htm" and "#t".
  const bool doubled = link[split] == u'#' && split > 0 && link[split - 1] == u'#';
  path = link.Left(doubled ? split - 1 : split);
}

bool SiteMgr::LocalPathToSitePath(const CString& localPath, CString& sitePath) const {
  if (!m_pSite || m_pSite->m_LocalDirectory.IsEmpty()) return false;
  CString path = localPath;
  if (BeginsWithNoCase(path, u"file:")) FileURLToPath(localPath.GetString(), path);
  std::string below;
  // A path outside the local root ends here, with sitePath left as it was.
  if (!m_pSite->LocalPathBelow(path, below)) return false;
  CString relative(pl::FromUtf8(below));
  while (relative.Left(1) == u"/") relative = relative.Mid(1);
  // A folder keeps the "/" that says so.
  if (!relative.IsEmpty() && (path.Right(1) == u"\\" || path.Right(1) == u"/") && relative.Right(1) != u"/") {
    relative += u"/";
  }
  sitePath = EscapedSitePath(relative);
  return true;
}

bool SiteMgr::SitePathToLocalPath(const CString& sitePath, CString& localPath) const {
  // An address with a known scheme has no place in the local folder.
  if (!m_pSite || m_pSite->m_LocalDirectory.IsEmpty() || HasKnownScheme(sitePath)) return false;
  CString path;
  int hasTail = 0;
  CString tail;
  SplitLinkTail(sitePath, path, hasTail, tail);
  // Unescaping comes before the cleaning, so a ".." written as "%2e%2e" is seen as one.
  const std::optional<std::string> clean = QVVerIR::URI::SitePath(pl::ToUtf8(UnescapedSitePath(path).View()));
  if (!clean) return false;
  CString relative(pl::FromUtf8(*clean));
  while (relative.Left(1) == u"/") relative = relative.Mid(1);
  relative.Replace(u'/', u'\\');
  const CString root = FolderWithBackslash(m_pSite->m_LocalDirectory);
  CString local = root + relative;
  // "docs/" maps to the folder without its closing backslash, while the root itself keeps its own.
  if (local.GetLength() > root.GetLength() && local.Right(1) == u"\\") local = local.Left(local.GetLength() - 1);
  // Checked on the joined path, and localPath is written only afterwards, so the caller's value is
  // untouched on refusal.
  if (!pl::IsWithin(root.View(), local.View())) return false;
  localPath = local;
  return true;
}

// Drops the folders both paths share, climbs out of the rest of the source's folders, then appends
// what is left of the target. From "a/b/p.htm" to "a/c/q.htm" one folder is shared, one "../" is
// written and "c/q.htm" follows, giving "../c/q.htm". The target's last part never counts as
// shared, so there is always a name to write: from "a/p.htm" to "a" gives "../a".
bool SiteMgr::MakeRelativeLink(const CString& from, const CString& to, CString& link) const {
  if (!m_pSite || HasKnownScheme(from) || HasKnownScheme(to)) return false;
  CString target = to;
  if (target.Left(1) == u"/") target = target.Mid(1);
  const int slash = from.ReverseFind(u'/');
  std::vector<CString> folder = slash >= 0 ? Segments(from.Left(slash)) : std::vector<CString>();
  const std::vector<CString> parts = Segments(target);
  // Folders compare as stored: a link never relies on a case-insensitive server.
  size_t common = 0;
  while (common < folder.size() && common + 1 < parts.size() && folder[common] == parts[common]) ++common;
  CString out;
  for (size_t i = common; i < folder.size(); ++i) out += u"../";
  for (size_t i = common; i < parts.size(); ++i) {
    if (i > common) out += u"/";
    out += parts[i];
  }
  // From "a/p.htm" to the folder "a/" nothing is left to write, and an empty link would mean the
  // page itself in LinkToSitePath.
  link = out.IsEmpty() ? CString(u"./") : out;
  return true;
}

CString SiteMgr::StripSiteAddress(const CString& link, const CString& webAddress) {
  const std::vector<CString> web = AddressComponents(webAddress);
  const std::vector<CString> linked = AddressComponents(link);
  if (web.size() < 2 || linked.size() < 2 || web[0].CompareNoCase(linked[0]) != 0) return link;
  // The host "localhost" matches any web address with the same scheme.
  if (linked[1].CompareNoCase(u"localhost") != 0 && web[1].CompareNoCase(linked[1]) != 0) return link;
  size_t i = 2;
  for (; i < web.size(); ++i) {
    if (i >= linked.size() || web[i].CompareNoCase(linked[i]) != 0) return link;
  }
  CString out;
  for (size_t j = i; j < linked.size(); ++j) {
    if (j > i) out += u"/";
    out += linked[j];
  }
  // The components carry no empty pieces, so a closing slash has to be put back.
  if (!out.IsEmpty() && link.Right(1) == u"/") out += u"/";
  return out;
}

CString SiteMgr::LinkToSitePath(const CString& documentPath, const CString& link) const {
  // An empty link points at the document itself.
  if (!m_pSite || link.IsEmpty()) return documentPath;
  const int slash = documentPath.ReverseFind(u'/');
  const CString folder = slash >= 0 ? documentPath.Left(slash + 1) : CString();
  const CString normalized = NormalizeLink(link);
  CString resolved;
  if (HasKnownScheme(normalized) || normalized.Find(u"://") >= 0) {
    CString sitePath;
    // A file address below the local root becomes an ordinary site path; one outside it goes on as
    // an address.
    if (BeginsWithNoCase(normalized, u"file:") && LocalPathToSitePath(normalized, sitePath)) return sitePath;
    // An address of another site comes back unchanged and is returned whole, escaped.
    const CString stripped = StripSiteAddress(normalized, m_pSite->m_RootURL);
    return EscapedSitePath(stripped);
  }
  // A leading "/" counts from the site root, anything else from the document's folder: "c.htm" in
  // "a/b.htm" joins to "a/c.htm".
  const CString joined = normalized.Left(1) == u"/" ? normalized.Mid(1) : folder + normalized;
  const std::optional<std::string> clean = QVVerIR::URI::SitePath(pl::ToUtf8(UnescapedSitePath(joined).View()));
  if (!clean) {
    // Climbs out of the site: kept as the absolute address, an outside node.
    CString root;
    PathToFileURL(FolderWithBackslash(m_pSite->m_LocalDirectory).GetString(), root);
    return EscapedSitePath(root + joined);
  }
  resolved = CString(pl::FromUtf8(*clean));
  while (resolved.Left(1) == u"/") resolved = resolved.Mid(1);
  // Read from the joined text, because cleaning removes a final "." segment: "a/." still has to
  // end up as the folder "a/".
  const bool folderLink = joined.Right(1) == u"/" || joined.Right(2) == u"/." || joined == u".";
  if (folderLink && !resolved.IsEmpty() && resolved.Right(1) != u"/") resolved += u"/";
  return EscapedSitePath(resolved);
}

// Answers from m_Aliases when it can and looks on disk only the first time. Both outcomes are
// stored, so a document added later is noticed only once its entry is gone from the map. On false,
// out is left alone.
bool SiteMgr::ResolveDefaultDocument(const CString& sitePath, CString& out) {
  const std::u16string key(LowerPathText(sitePath).View());
  if (const auto found = m_Aliases.find(key); found != m_Aliases.end()) {
    // An empty entry is a remembered "no default document", not a missing one.
    if (found->second.IsEmpty()) return false;
    out = found->second;
    return true;
  }
  CString answer;
  CString local;
  CFileStatus status;
  if (SitePathToLocalPath(sitePath, local)) {
    // Counts lookups that go to the disk; answers from the map do not raise it.
    ++m_DefaultProbes;
    if (CFile::GetStatus(local, status) && (status.m_attribute & CFile::directory)) {
      for (const std::u16string_view name : kDefaultDocuments) {
        CFileStatus document;
        if (!CFile::GetStatus(FolderWithBackslash(local) + CString(name), document)) continue;
        answer = sitePath;
        if (!answer.IsEmpty() && answer.Right(1) != u"/") answer += u"/";
        answer += CString(name);
        break;
      }
    }
  }
  m_Aliases[key] = answer;
  if (answer.IsEmpty()) return false;
  out = answer;
  return true;
}

void SiteMgr::NewLinkText(const CString& documentPath, const CString& oldLink, const CString& newTarget, CString& out) {
  const bool targetIsHttp = BeginsWithNoCase(newTarget, u"http:");
  if (!m_pSite) {
    out = newTarget;
    return;
  }
  if (!HasKnownScheme(oldLink)) {
    // A relative old link gets a relative new one. One that began with "/" gets the target as
    // given, as does an http target.
    if (oldLink.Left(1) == u"/" || targetIsHttp || !MakeRelativeLink(documentPath, newTarget, out)) out = newTarget;
    return;
  }
  if (!BeginsWithNoCase(oldLink, u"http:")) {
    out = newTarget;
    return;
  }
  // A reference, so the slash added below goes into the site's own m_RootURL.
  CString& web = m_pSite->m_RootURL;
  if (targetIsHttp && (web.IsEmpty() || web == u"http://" || newTarget.Find(web) < 0)) {
    out = newTarget;
    return;
  }
  const CString stripped = StripSiteAddress(oldLink, web);
  if (web.Right(1) != u"/") web += u"/";
  // Unchanged means the old link did not point into this site, so there is no site address to
  // carry over.
  if (stripped == oldLink) {
    out = newTarget;
    return;
  }
  out = web + (newTarget.Left(1) == u"/" ? newTarget.Mid(1) : newTarget);
}
