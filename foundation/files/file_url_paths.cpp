/*
 * Converts between Windows path text and the program's file URL spelling, and edits path text in
 * place. PathToFileURL and URLToPath work by plain character replacement, while FileURLToPath
 * takes only "file:" addresses and leaves the splitting to URLComponentsToPathInto. Both readers
 * pass an address without a drive through the native path layer, which supplies the Windows form
 * of a POSIX path. MakeFolderFileURLs builds on PathToFileURL and asks the site list for the root.
 * Results go into the caller's strings; nothing is remembered between calls.
 */
#include "foundation/files/file_url_paths.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/url_components.h"
#include "platform/base/strings/chartype.h"
#include "platform/base/strings/starts_with_no_case.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/win_path.h"

namespace {

using pl::StartsWithNoCase;

}  // namespace

void PathToFileURL(const char16_t* path, CString& url) {
  if (!path) {
    url.Empty();
    return;
  }
  const std::u16string_view text(path);
  // Tested before the replacement loop, which would turn the colon of "file:" into "|".
  if (StartsWithNoCase(text, u"file://")) {
    url = text;
    return;
  }
  std::u16string result = u"file:///";
  result.reserve(result.size() + text.size());
  for (char16_t c : text) result += c == u':' ? u'|' : c == u'\\' ? u'/' : c;
  url = std::move(result);
}

void URLToPath(const char16_t* url, CString& path) {
  if (!url) {
    path.Empty();
    return;
  }
  std::u16string_view text(url);
  bool stripped = false;
  for (std::u16string_view prefix : {u"http://", u"file:///", u"file://localhost/"}) {
    if (!stripped && StartsWithNoCase(text, prefix)) {
      text.remove_prefix(prefix.size());
      stripped = true;
    }
  }
  if (!stripped && StartsWithNoCase(text, u"file:") && (text.size() == 5 || text[5] != u'/')) text.remove_prefix(5);
  // A file address of this system names its path from the root
  // ("file:///home/a.txt"); one with a drive names a Windows path
  // ("file:///C|/a.txt").
  const bool fileAddress = stripped && StartsWithNoCase(url, u"file:");
  const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  const bool drive = text.size() >= 2 && letter(text[0]) && (text[1] == u':' || text[1] == u'|');
  if (fileAddress && !drive && !text.empty() && text[0] != u'/') {
    const std::u16string windows = pl::FromNative(pl::ToUtf8(u"/" + std::u16string(text)));
    if (!windows.empty()) {
      path = windows;
      return;
    }
  }
  std::u16string result(text);
  for (char16_t& c : result) c = c == u'/' ? u'\\' : c == u'|' ? u':' : c;
  path = std::move(result);
}

void FileURLToPath(const char16_t* url, CString& path) {
  // Emptied before url is read, so url must not point into path's own text.
  path.Empty();
  if (!url || !StartsWithNoCase(url, u"file:")) return;
  URLComponentsToPathInto(path, CString(url));
  // A file address without a drive names this system's path from the root
  // ("file:///home/a.txt"): the path stays absolute.
  const bool drive = path.GetLength() >= 2 && path[1] == u':';
  if (drive || path.IsEmpty() || !StartsWithNoCase(url, u"file:///") || StartsWithNoCase(url, u"file:////")) return;
  std::u16string native = u"/" + std::u16string(path.View());
  for (char16_t& c : native) c = c == u'\\' ? u'/' : c;
  const std::u16string windows = pl::FromNative(pl::ToUtf8(native));
  if (!windows.empty()) path = windows;
}

CString URLComponentsToPath(const CString& url) {
  CString path;
  URLComponentsToPathInto(path, url);
  return path;
}

void MakeFolderFileURLs(const CString& path, CString& folderURL, CString& siteRootURL) {
  PathToFileURL(path, folderURL);
  folderURL = folderURL.Left(folderURL.ReverseFind(u'/') + 1);
  const CString root = NeighbourFindSiteRootForURL(folderURL);
  if (root.IsEmpty()) {
    siteRootURL.Empty();
  } else {
    PathToFileURL(root, siteRootURL);
  }
}

CString WindowsFormOfPath(const CString& path) {
  pl::WinPath full;
  // The length test comes first because it guards both index reads. A path that GetFullPath
  // refuses also comes back unchanged.
  if (path.GetLength() < 2 || path[0] != u'/' || path[1] == u'/' || pl::GetFullPath(path.View(), full) != 0)
    return path;
  return CString(full.ToString());
}

bool BackslashPath(CString& path, bool addTrailing) {
  bool changed = path.Replace(u'/', u'\\') > 0;
  if (addTrailing && !path.IsEmpty() && path[path.GetLength() - 1] != u'\\') {
    path += u'\\';
    changed = true;
  }
  return changed;
}

bool NormalizePathDots(CString& path) {
  // Looks for the two characters anywhere, not for a whole segment. "C:\a..b\c" therefore gets
  // through and is rebuilt with a final backslash, though the answer is false.
  if (path.Find(u"..") < 0) return false;
  // The segments below are views into this copy, so it must stay alive and unchanged until the
  // result is joined.
  CString trimmed = path;
  trimmed.TrimRight(u'\\');
  std::vector<std::u16string_view> segments;
  const std::u16string_view view = trimmed.View();
  for (size_t start = 0;;) {
    const size_t slash = view.find(u'\\', start);
    segments.push_back(view.substr(start, slash == std::u16string_view::npos ? slash : slash - start));
    if (slash == std::u16string_view::npos) break;
    start = slash + 1;
  }
  // Built from the last segment back, so that each ".." knows how many of
  // the segments before it to drop.
  std::vector<std::u16string_view> kept;
  bool met = false;
  int drop = 0;
  // For "C:\a\.\b\..\..\c" the walk keeps "c", counts two drops, skips ".", spends the drops on
  // "b" and "a", and keeps "C:". Drops left over at the first segment are lost, so "C:\..\x" gives
  // "C:\x\".
  for (size_t i = segments.size(); i-- > 0;) {
    const std::u16string_view segment = segments[i];
    const bool dot = segment == u".";
    const bool dotDot = segment == u"..";
    met = met || dot || dotDot;
    if (i == 0) {
      kept.push_back(segment);  // the drive or share is never dropped
    } else if (dotDot) {
      ++drop;
    } else if (dot) {
      continue;
    } else if (drop > 0) {
      --drop;
    } else {
      kept.push_back(segment);
    }
  }
  std::u16string result;
  // kept was filled from the end of the path, so reading it backwards restores the order.
  for (size_t i = kept.size(); i-- > 0;) {
    result += kept[i];
    result += u'\\';
  }
  path = std::move(result);
  return met;
}

bool PathHasExtension(const CString& path, const CString& extension) {
  // The last dot may belong to a folder: "C:\a.b\page" compares "b\page". The extension is given
  // without its dot.
  const int dot = path.ReverseFind(u'.');
  return dot >= 0 && pl::CompareNoCase(path.View().substr(dot + 1), extension.View()) == 0;
}

bool PathHasExtensionIn(const CString& path, const CStringArray& extensions) {
  for (INT_PTR i = 0; i < extensions.GetSize(); ++i) {
    if (PathHasExtension(path, extensions[i])) return true;
  }
  return false;
}

bool TextBeforeLastColon(const CString& text, CString& out) {
  const int colon = text.ReverseFind(u':');
  out = colon < 0 ? text : text.Left(colon);
  return colon >= 0;
}

void TextAfterLastColon(const CString& text, CString& out) {
  const int colon = text.ReverseFind(u':');
  out = colon < 0 ? text : text.Mid(colon + 1);
}
