/*
 * Turns an address found in a page into a folder and a name below the site's remote root.
 * ResolveDependent strips query and fragment, maps a full address to the site, decodes escapes and
 * then works through the segments with a stack, so its checks run on the same text that it
 * returns.
 */
#include "SiteFTP/transfer/gets/dependent_paths.h"

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/urls/url_escape.h"

namespace {

constexpr int kUtf8 = 65001;

// Before the first "/" there is a ":": a scheme, or a drive.
bool HasScheme(const CString& address) {
  const int colon = address.Find(u':');
  const int slash = address.Find(u'/');
  return colon > 0 && (slash < 0 || colon < slash);
}

CString WithoutQueryOrFragment(const CString& address) {
  int cut = address.GetLength();
  for (const char16_t mark : {u'#', u'?'}) {
    const int at = address.Find(mark);
    if (at >= 0 && at < cut) cut = at;
  }
  return address.Left(cut);
}

// Empty segments are kept: "a/" gives "a" and "", which is how ResolveDependent tells a folder
// address from a file.
void Split(const CString& path, std::vector<CString>& segments) {
  int start = 0;
  while (start <= path.GetLength()) {
    int end = path.Find(u'/', start);
    if (end < 0) end = path.GetLength();
    segments.push_back(path.Mid(start, end - start));
    start = end + 1;
  }
}

}  // namespace

bool IsSafeItemName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (c == u'/' || c == u'\\' || c == 0) return false;
  }
  return true;
}

DependentPlace ResolveDependent(const CString& address, const CString& pageRemoteFolder, const CSiteInfo& site,
                                ResolvedDependent& out) {
  CString path = WithoutQueryOrFragment(address);
  if (HasScheme(path)) {
    CString relative;
    if (!site.GetRelativePath(path, relative)) return DependentPlace::kElsewhere;
    path = CString(u"/") + WithoutQueryOrFragment(relative);
  }
  CString decoded;
  UnescapeURL(path, decoded, nullptr, kUtf8);
  // Decoding comes before the split, so "%2e%2e" and "%5c" are judged as ".." and a separator
  // rather than ending up inside a name.
  decoded.Replace(u'\\', u'/');
  for (int i = 0; i < decoded.GetLength(); ++i)
    if (decoded[i] == 0) return DependentPlace::kOutsideRoot;
  const bool fromRoot = decoded.Left(1) == u"/";
  std::vector<CString> given;
  if (!fromRoot) Split(pageRemoteFolder, given);
  Split(fromRoot ? decoded.Mid(1) : decoded, given);
  std::vector<CString> kept;
  for (size_t i = 0; i < given.size(); ++i) {
    const CString& segment = given[i];
    const bool last = i + 1 == given.size();
    // With page folder "sub/" and address "../a.htm" the segments are "sub", "", "..", "a.htm":
    // the empty one is dropped, ".." removes "sub", and "a.htm" is left in the root.
    if (segment == u"..") {
      if (kept.empty()) return DependentPlace::kOutsideRoot;
      kept.pop_back();
    } else if ((segment.IsEmpty() && !last) || segment == u".") {
      continue;
    } else {
      kept.push_back(segment);
    }
  }
  if (kept.empty() || kept.back().IsEmpty()) return DependentPlace::kElsewhere;
  if (!IsSafeItemName(kept.back())) return DependentPlace::kOutsideRoot;
  out.name = kept.back();
  out.remoteFolder.Empty();
  for (size_t i = 0; i + 1 < kept.size(); ++i) out.remoteFolder += kept[i] + u"/";
  return DependentPlace::kInSite;
}
