// openWithBrowseDialog: the user picks a program to open a page or a file
// of a site with ("%%SERVER%%site/path" names a file of a defined site).
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

// The site-relative path under the site's local root, "." and ".."
// resolved; false for a path that would leave the root.
bool JoinSiteRelativePath(const CString& localRoot, const CString& relative, CString& out);

// What the open-with operation and the site windows offer; until installed
// the site's file view fetches nothing, no program is asked for and
// nothing is shown. The outcome: 2 the program could not start, 4 the path
// is not valid, anything else done.
struct OpenWithNeighbours {
  bool (*fetchSiteFile)(const CString& siteName, const CString& relative) = nullptr;
  // Left empty by the program: it makes no site window.
  void (*refreshSiteFiles)(const CString& siteName) = nullptr;
  int (*openWith)(const CString& path) = nullptr;
  void (*showMessage)(const CString& text) = nullptr;
};
OpenWithNeighbours& GetOpenWithNeighbours();

bool OpenWithBrowseDialog(JSContext* cx, unsigned argc, JS::Value* vp);
