/*
 * Stateless string helpers: paths are converted to UTF-8 before escaping, names are checked
 * character by character, and addresses and folders are handled by the position of their slashes.
 */
#include "siteviews/shared/browse/browse_text.h"

#include "platform/net/verir/uri.h"

CString EscapeBrowsePath(const CString& path) { return BrowseText(QVVerIR::URI::Escape(BrowseUtf8(path), "/")); }

bool IsBrowsableName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (c == u'/' || c == u'\\' || c == 0) return false;
  }
  return true;
}

bool IsAcceptableNewName(const CString& name) {
  if (!IsBrowsableName(name)) return false;
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] < 0x20 || name[i] == 0x7F) return false;
  return true;
}

void GetAddressPath(const CString& address, CString& path) {
  path.Empty();
  const int slashes = address.Find(u"//");
  if (slashes < 0) return;
  const int start = address.Find(u'/', slashes + 2);
  path = start < 0 ? CString(u"/") : address.Mid(start);
}

CString AsBrowseFolder(const CString& folder) {
  CString result = folder;
  if (result.IsEmpty() || result[0] != u'/') result = u"/" + result;
  // The line above leaves at least "/", so the last index is valid and an empty folder does not
  // become "//".
  if (result[result.GetLength() - 1] != u'/') result += u"/";
  return result;
}
