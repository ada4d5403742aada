// What the local file view asks of the parts of the site window around it
// and of the desktop. Each owner installs its slot; until then the view
// answers as if that part were absent.
#pragma once

#include "platform/base/strings/cstring.h"

class CFileView;
class CSiteInfo;

struct FileBrowserServices {
  // The site combo's text (empty: the full tree) and its selection
  // (nothing).
  CString (*siteComboText)() = nullptr;
  void (*selectSiteComboText)(const CString& text) = nullptr;
  // Rows of a server folder below row; answers how many were added, or a
  // negative failure (none: 0).
  int (*listServerFolder)(CFileView& view, CSiteInfo* site, const CString& serverPath, const CString& localKey, int row,
                          int level) = nullptr;
  // The desktop's type name of a dotted extension (empty: it has none).
  CString (*shellTypeName)(const CString& extension) = nullptr;
};

FileBrowserServices& GetFileBrowserServices();
