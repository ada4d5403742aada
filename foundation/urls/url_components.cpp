/*
 * Walks a URL by its "/" separators and edits it by whole components. SplitScheme sets the
 * position at which repeated NextComponent calls start, and these run until one returns false.
 * Inside components a drive's ":" is written as "|", which AppendComponent applies and
 * URLComponentsToPathInto reverses.
 */
#include "foundation/urls/url_components.h"

#include "platform/base/strings/chartype.h"

void SplitScheme(const CString& url, int& position, int& start, int& schemeLength) {
  const int colon = url.Find(u':');
  schemeLength = colon < 0 ? 0 : colon;
  position = 0;
  if (colon >= 0) {
    position = colon + 1;
    for (int slashes = 0; slashes < 2 && url[position] == u'/'; ++slashes) ++position;
  }
  start = position;
}

bool NextComponent(const CString& url, int& position, int& start, int& length) {
  if (position < 0) return false;
  start = position;
  const int slash = url.Find(u'/', position);
  if (slash < 0) {
    length = url.GetLength() - position;
    // The last component is still returned with true; only the next call fails. After a final "/"
    // that last component is empty.
    position = -1;
  } else {
    length = slash - position;
    position = slash + 1;
  }
  return true;
}

void AppendComponent(CString& url, const char16_t* text, int length) {
  // Searching starts behind the added "/", so the colon of the scheme is left alone.
  const int from = url.GetLength() + 1;
  url += u'/';
  url.Append(text, length);
  const int colon = url.Find(u':', from);
  if (colon >= 0) url.SetAt(colon, u'|');
}

void RemoveLastComponent(CString& url) {
  for (int i = url.GetLength() - 1; i >= 0; --i) {
    const char16_t c = url[i];
    if (c == u'/' && i != url.GetLength() - 1) {
      url = url.Left(i);
      return;
    }
    if (c == u':' || c == u'|') {
      url = url.Left(i + 1);
      return;
    }
  }
}

void StripTrailingSlash(CString& url) {
  const int length = url.GetLength();
  if (length > 0 && url[length - 1] == u'/') url = url.Left(length - 1);
}

bool IsFileURL(const CString& url) { return pl::CompareNoCase(url.View().substr(0, 5), u"file:") == 0; }

void URLComponentsToPathInto(CString& path, const CString& url) {
  // The path is cleared before the URL is read, so the two must be different objects.
  path.Empty();
  int position = 0;
  int start = 0;
  int schemeLength = 0;
  SplitScheme(url, position, start, schemeLength);
  const bool fileScheme = pl::CompareNoCase(url.View().substr(0, schemeLength), u"file") == 0 && url.Find(u':') >= 0;
  int length = 0;
  if (fileScheme && !NextComponent(url, position, start, length)) return;
  bool first = true;
  while (NextComponent(url, position, start, length)) {
    CString component = url.Mid(start, length);
    const int bar = component.Find(u'|');
    if (bar >= 0) component.SetAt(bar, u':');
    if (!first) path += u'\\';
    path += component;
    first = false;
  }
}
