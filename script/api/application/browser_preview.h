// Previewing pages in the outside browsers the user listed: the list as
// the script layer sees it (until the preview subsystem owns it), its
// signature for the dynamic browser menu, the lookup of an entry by name
// or kind, and the browseDocument native (also Window.open).
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

struct BrowserEntry {
  int kind = 0;  // 1 primary, 2 secondary, else neither
  CString name;
  CString path;
};

// Until installed the list is empty, nothing is previewed or opened and
// no help is shown.
struct BrowserNeighbours {
  std::vector<BrowserEntry> (*browsers)() = nullptr;
  void (*previewInBrowser)(int index, const CString& path) = nullptr;
  void (*openInExternalBrowser)(const CString& url) = nullptr;
  void (*showHelp)(int context) = nullptr;
  // Whether the path is that of an open page.
  bool (*isOpenDocument)(const CString& path) = nullptr;
};
BrowserNeighbours& GetBrowserNeighbours();

// Changes whenever an entry's name or path changes.
int BrowserListSignature();
// "" and "primary" find the kind-1 entry, "secondary" the kind-2 one, any
// other name the entry of that name (case ignored); -1 when none.
int FindBrowserIndex(const CString& name);

bool BrowseDocument(JSContext* cx, unsigned argc, JS::Value* vp);
