/*
 * Builds the two file URLs of a page: both paths go through the same conversion, and a root URL
 * that is not empty then gets a closing slash if it lacks one.
 */
#include "engine/layout/objects/page_location.h"

#include "foundation/files/file_url_paths.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

CString FileURLOf(const CString& path) {
  if (path.IsEmpty()) return CString();
  // A leading slash marks a POSIX path, converted first.
  const CString windows = path[0] == u'/' ? CString(pl::FromNative(pl::ToUtf8(path.View())).c_str()) : path;
  CString url;
  PathToFileURL(windows, url);
  return url;
}

}  // namespace

PageLocation PageLocationOfFile(const CString& path, const CString& siteRootFolder) {
  PageLocation page;
  page.documentURL = FileURLOf(path);
  page.siteRootURL = FileURLOf(siteRootFolder);
  if (!page.siteRootURL.IsEmpty() && page.siteRootURL[page.siteRootURL.GetLength() - 1] != u'/')
    page.siteRootURL += u"/";
  return page;
}
