/*
 * Builds a relative link by comparing two URLs in stages: first scheme and host, then the folders
 * of their paths. PathStart finds where the path begins, and its 0 means no scheme, in which case
 * the target is returned unchanged.
 */
#include "foundation/urls/relative_uri.h"

#include <algorithm>
#include <string_view>

#include "platform/base/strings/chartype.h"

namespace {

// The index where the path begins: after "scheme://host" or "scheme:".
size_t PathStart(std::u16string_view url) {
  const size_t colon = url.find(u':');
  // A ":" after the first "/", "?" or "#" belongs to the path or what follows it, not to a scheme.
  if (colon == std::u16string_view::npos || url.find_first_of(u"/?#") < colon) return 0;
  if (url.substr(colon + 1, 2) != u"//") return colon + 1;
  const size_t slash = url.find_first_of(u"/?#", colon + 3);
  return slash == std::u16string_view::npos ? url.size() : slash;
}

bool SameText(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
  return ignoreCase ? a.size() == b.size() && pl::CompareNoCase(a, b) == 0 : a == b;
}

}  // namespace

CString MakeRelativeURI(const CString& target, const CString& base) {
  const std::u16string_view to = target.View();
  const std::u16string_view from = base.View();
  const size_t toPath = PathStart(to);
  const size_t fromPath = PathStart(from);
  if (toPath == 0 || fromPath == 0 || !SameText(to.substr(0, toPath), from.substr(0, fromPath), true)) return target;
  const bool ignoreCase = pl::CompareNoCase(to.substr(0, 5), u"file:") == 0;

  // The min turns npos into the length when there is no query or fragment.
  const size_t toEnd = std::min(to.find_first_of(u"?#", toPath), to.size());
  const std::u16string_view targetPath = to.substr(toPath, toEnd - toPath);
  const size_t fromEnd = std::min(from.find_first_of(u"?#", fromPath), from.size());
  std::u16string_view basePath = from.substr(fromPath, fromEnd - fromPath);
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, leaving an empty folder.
  basePath = basePath.substr(0, basePath.rfind(u'/') + 1);  // the base document's folder

  // The folders both paths share, whole segments only.
  size_t common = 0;
  // Only a matching "/" moves common. For folder "/a/b/" and target "/a/bc/d" it stays at 3
  // although "b" matches too, and the result is "../bc/d".
  for (size_t i = 0; i < basePath.size() && i < targetPath.size(); ++i) {
    if (!SameText(basePath.substr(i, 1), targetPath.substr(i, 1), ignoreCase)) break;
    if (basePath[i] == u'/') common = i + 1;
  }
  // Local files on different drives have no relative link.
  const size_t driveEnd = targetPath.find(u'/', 1);
  // For "/C:/x" driveEnd is 3, and common passes it only when the drive segment matches as well.
  if (ignoreCase && driveEnd != std::u16string_view::npos && common <= driveEnd) return target;
  std::u16string relative;
  for (size_t i = common; i < basePath.size(); ++i) {
    if (basePath[i] == u'/') relative += u"../";
  }
  relative += targetPath.substr(common);
  relative += to.substr(toEnd);
  // This happens when the target is the base's own folder; an empty reference would mean the base
  // document instead.
  if (relative.empty()) relative = u"./";
  return CString(std::move(relative));
}
