// One entry of the new-page tree: a heading, a folder or something a page
// can be made from, with what its row shows and where its page comes from.
#pragma once

#include <cstdint>

#include "platform/base/strings/cstring.h"

enum NewPageKind : int32_t {
  kNewPageDirectEditHeading = 0,
  kNewPageSiteHeading = 1,
  kNewPageTemplatesFolder = 2,
  kNewPageStarterFolder = 3,
  kNewPageSiteTemplate = 4,
  kNewPageBlank = 5,
  kNewPageCopyOfBase = 6,
  kNewPageStarterSubfolder = 7,
  kNewPageStarterPage = 8,
  kNewPageLoading = 9,
  kNewPageListedCopy = 10,
};

struct NewPageItem {
  NewPageItem(int32_t kind, const CString& name, int32_t depth) : kind(kind), name(name), depth(depth) {}

  int32_t kind;
  CString name;
  // May hold links the description control shows as such.
  CString description;
  // "about:blank" for a blank page; empty when the entry cannot be used.
  CString path;
  CString sourceURL;
  CString fileURL;
  // Relative to the site's templates folder.
  CString templateName;
  // A starter sub-folder's path, ending "\".
  CString folderPath;
  int32_t depth;
  // Site headings only.
  int32_t siteIndex = -1;
};
