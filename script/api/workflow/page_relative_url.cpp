#include "script/api/workflow/page_relative_url.h"

CString MakeURLRelativeToPage(const CString& address, const CString& pageURL) {
  const int slash = pageURL.ReverseFind(u'/');
  if (slash < 0) return address;
  const CString folder = pageURL.Left(slash + 1);
  if (address.GetLength() <= folder.GetLength() || address.Left(folder.GetLength()).CompareNoCase(folder) != 0) {
    return address;
  }
  return address.Mid(folder.GetLength());
}
