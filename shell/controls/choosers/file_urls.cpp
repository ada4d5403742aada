/*
 * Converts between local paths and file URLs and walks either kind of text one component at a
 * time. FileURLToLocalPath and LocalPathToFileURL swap characters directly, while other functions
 * pass the work to the shared URL and path helpers. NextComponentAt is the splitter behind both
 * the path and the URL walkers, which differ only in the separator.
 */
#include "shell/controls/choosers/file_urls.h"

#include <string_view>

#include "foundation/files/file_url_paths.h"
#include "platform/base/strings/chartype.h"

namespace {

// A text shorter than the prefix is compared whole and simply differs, so no length check is
// needed.
bool StartsNoCase(const CString& text, std::u16string_view prefix) {
  return pl::CompareNoCase(text.View().substr(0, prefix.size()), prefix) == 0;
}

// The result is a cursor for the next call: "a/bc/d" from 2 gives "bc" and 5. An index equal to
// the length is valid, so a trailing separator yields one empty component before -1.
int NextComponentAt(const CString& text, int index, char16_t separator, CString& component) {
  component.Empty();
  if (index < 0 || index > text.GetLength()) return -1;
  const int end = text.Find(separator, index);
  if (end < 0) {
    component = text.Mid(index);
    return -1;
  }
  component = text.Mid(index, end - index);
  return end + 1;
}

}  // namespace

void FileURLToLocalPath(const CString& url, CString& path, BOOL cutQuery) {
  path = url;
  // The bare "file:" also begins the two longer forms, so it must come last or their slashes would
  // stay in the path.
  for (std::u16string_view prefix : {u"file:///", u"file://localhost/", u"file:"}) {
    if (StartsNoCase(url, prefix)) {
      path = url.Mid(static_cast<int>(prefix.size()));
      break;
    }
  }
  path.Replace(u'/', u'\\');
  path.Replace(u'|', u':');
  if (cutQuery) {
    const int query = path.Find(u'?');
    if (query >= 0) path = path.Left(query);
  }
}

void LocalPathToFileURL(const CString& path, CString& url) {
  if (StartsNoCase(path, u"file://")) {
    url = path;
    return;
  }
  url = u"file:///";
  url += path;
  for (int i = 8; i < url.GetLength(); ++i) {
    if (url[i] == u':') url.SetAt(i, u'|');
    if (url[i] == u'\\') url.SetAt(i, u'/');
  }
}

void PathOrURLToURL(const CString& text, CString& url) {
  const bool localPath =
      text.GetLength() < 3 || text.View().substr(0, 2) == u"\\\\" || text.View().substr(1, 2) == u":\\";
  if (!text.IsEmpty() && localPath) {
    LocalPathToFileURL(text, url);
  } else {
    url = text;
  }
}

void AddressToURL(const CString& address, CString& url) {
  const bool localPath =
      address.GetLength() < 3 || address.View().substr(0, 2) == u"\\\\" || address.View().substr(1, 2) == u":\\";
  if (!address.IsEmpty() && localPath) {
    PathToFileURL(address, url);
  } else {
    url = address;
  }
}

CString PathToURLPath(const CString& path) {
  CString url;
  CString component;
  int index = FirstPathComponent(path, component);
  // The component is added before the index is tested, so the last one is not lost. Leading
  // backslashes give empty components, which is how "\\srv" becomes "//srv".
  for (bool first = true;; first = false) {
    const int colon = component.Find(u':');
    if (colon >= 0) component.SetAt(colon, u'|');
    if (!first) url += u'/';
    url += component;
    if (index < 0) break;
    index = NextPathComponent(path, index, component);
  }
  return url;
}

CString URLToLocalPath(const CString& url) {
  CString path;
  URLComponentsToPathInto(path, url);
  return path;
}

int FirstPathComponent(const CString& path, CString& component) { return NextPathComponent(path, 0, component); }

int NextPathComponent(const CString& path, int index, CString& component) {
  return NextComponentAt(path, index, u'\\', component);
}

int URLPathStart(const CString& url) {
  int position = 0;
  int start = 0;
  int schemeLength = 0;
  SplitScheme(url, position, start, schemeLength);
  return start;
}

int NextURLComponent(const CString& url, int index, CString& component) {
  return NextComponentAt(url, index, u'/', component);
}

void AppendURLComponent(CString& url, const CString& component) {
  AppendComponent(url, component.GetString(), component.GetLength());
}

void RemoveLastURLComponent(CString& url) { RemoveLastComponent(url); }

void RemoveTrailingSlash(CString& url) { StripTrailingSlash(url); }

CString PrefixURLScheme(const CString& scheme, const CString& rest) { return scheme + u"://" + rest; }

CString PrefixURLSchemeFile(const CString& scheme, const CString& rest) {
  return scheme + (scheme.CompareNoCase(u"file") == 0 ? u":///" : u"://") + rest;
}

BOOL IsFTPURL(const CString& text) { return StartsNoCase(text, u"ftp:"); }
// The colon is part of the prefix, so "https:" does not pass as "http:".
BOOL IsHTTPURL(const CString& text) { return StartsNoCase(text, u"http:"); }
BOOL IsHTTPSURL(const CString& text) { return StartsNoCase(text, u"https:"); }
