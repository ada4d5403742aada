/*
 * Resolves a source address by cutting the document's address after its last slash; an address
 * without a slash, or an empty root, goes on as null.
 */
#include "images/store/store_addresses.h"

#include "foundation/urls/url_links.h"

CString AbsoluteAddress(const CString& documentURL, const CString& siteRootURL, const CString& src) {
  const CString folder = documentURL.Left(documentURL.ReverseFind(u'/') + 1);
  CString out;
  MakeAbsoluteURL(folder.IsEmpty() ? nullptr : folder.GetString(),
                  siteRootURL.IsEmpty() ? nullptr : siteRootURL.GetString(), src, out);
  return out;
}
