// What the local file view asks of the parts of the site window around it
// and of the desktop. Each owner installs its slot; until then the view
// answers as if that part were absent.
#pragma once

#include "platform/base/strings/cstring.h"

class CFileView;

struct FileBrowserServices {
  // The site combo's text (empty: the full tree) and its selection
  // (nothing).
  // Left empty by the program: it makes no site window.
  CString (*siteComboText)() = nullptr;
  // Left empty by the program: it makes no site window.
  void (*selectSiteComboText)(const CString& text) = nullptr;
  // The desktop's type name of a dotted extension (empty: it has none).
  CString (*shellTypeName)(const CString& extension) = nullptr;
  // The command of the script menu item with that id (-1: none) and its
  // run; false when it did not run.
  int (*menuCommandOf)(const CString& itemId) = nullptr;
  bool (*runMenuCommand)(int command) = nullptr;
};

FileBrowserServices& GetFileBrowserServices();
