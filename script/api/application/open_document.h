// The application's openDocument: the framework's open dialog, or a page
// by its address relative to the calling page, opened in the active
// document frame; the result is the document object that is current
// afterwards.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationOpenDocumentFunctions();

// What the site window, not built yet, does for openDocument: selecting the
// file in the file view of the site whose local root holds it (nothing).
struct OpenDocumentNeighbours {
  // Left empty by the program: it makes no site window.
  void (*selectInSiteFiles)(const CString& path) = nullptr;
};
OpenDocumentNeighbours& GetOpenDocumentNeighbours();
