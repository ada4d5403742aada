/*
 * Decides whether site paths and addresses stay under a site root by comparing them as URIs, and
 * finds the local file a path names. Both root checks end in Within, against a root that RootOf
 * has closed with a slash.
 */
#include "server/admin/records/site_paths.h"

#include <filesystem>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

namespace {

constexpr char kAnySite[] = "http://site.invalid/";

QVVerIR::URI RootOf(const CString& rootURL) {
  std::string text = rootURL.IsEmpty() ? std::string(kAnySite) : pl::ToUtf8(rootURL.View());
  // Without the slash the root's last segment would be dropped on resolving: /site and a.htm would
  // give /a.htm.
  if (text.back() != '/') text += '/';
  return QVVerIR::URI(text);
}

bool Within(const QVVerIR::URI& address, const QVVerIR::URI& root) {
  if (address.HasDisguisedSegment()) return false;
  const int relation = address.GetRelation(root);
  return relation == 1 || relation == 2;
}

}  // namespace

bool SitePathStaysInRoot(const CString& rootURL, const CString& sitePath) {
  // Leading separators go, so the path resolves from the root folder and not from the host:
  // /img/a.gif under /site becomes /site/img/a.gif.
  CString relative = sitePath;
  while (!relative.IsEmpty() && (relative[0] == u'/' || relative[0] == u'\\')) relative = relative.Mid(1);
  const QVVerIR::URI root = RootOf(rootURL);
  QVVerIR::URI address(QVVerIR::URI::Escape(pl::ToUtf8(relative.View()), "/\\"));
  if (!address.MakeAbsoluteURI(root)) return false;
  return Within(address, root);
}

bool AddressStaysInRoot(const CString& rootURL, const CString& address) {
  // The address is compared as given, without being resolved against the root first.
  return Within(QVVerIR::URI(pl::ToUtf8(address.View())), RootOf(rootURL));
}

bool IsLeafFileName(const CString& name) { return name.FindOneOf(u"/\\") < 0 && name != u"." && name != u".."; }

CString ExistingLocalFile(const CString& path) {
  std::string native;
  if (path.IsEmpty() || pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return CString();
  // This overload reports a failure through error and answers false instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(native, error) ? CString(pl::FromUtf8(native)) : CString();
}
