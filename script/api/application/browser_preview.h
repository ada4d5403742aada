// Previewing pages in the outside browsers the user listed (the
// application's browser list): its signature for the dynamic browser menu,
// the lookup of an entry by name or role, and the browseDocument native
// (also Window.open).
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

// Until installed no help is shown and no path is an open page.
struct BrowserNeighbours {
  void (*showHelp)(int context) = nullptr;
  // Whether the path is that of an open page.
  bool (*isOpenDocument)(const CString& path) = nullptr;
};
BrowserNeighbours& GetBrowserNeighbours();

// Changes whenever an entry's name or path changes.
int BrowserListSignature();
// "" and "primary" find the primary entry, "secondary" the secondary one, any
// other name the entry of that name (case ignored); -1 when none.
int FindBrowserIndex(const CString& name);

bool BrowseDocument(JSContext* cx, unsigned argc, JS::Value* vp);
