// Class StartPage (the application's startPage): the lists the start page
// shows (recent files, new documents by type, template categories), its
// colours and whether it is shown, and its actions handed to the start
// page's browser. Class TagLibrary (the application's tagLibrary) has
// nothing of its own.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

struct StartPageNeighbours {
  // Whether the system is connected to the internet (false).
  bool (*internetConnected)() = nullptr;
  // The document-type ids of the start page's new-file list (none).
  std::vector<CString> (*newFileTypeIds)() = nullptr;
  // The new-document dialog's template categories, refreshed first (none).
  std::vector<CString> (*templateCategories)() = nullptr;
  // The start page's browser goes to the address (nothing).
  void (*navigate)(const CString& address) = nullptr;
};
StartPageNeighbours& GetStartPageNeighbours();
// Asked again after this: the connection state is remembered for the run.
void ForgetInternetConnectionState();

JSObject* InitStartPageJSClass(JSContext* cx, JS::HandleObject window);
JSObject* InitTagLibraryJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);

inline constexpr char16_t kOpenDocumentLink[] = u"qvinternal:opendocument=";
inline constexpr char16_t kNewDocumentLink[] = u"qvinternal:newdocument=";
inline constexpr char16_t kNewDocumentCategoryLink[] = u"qvinternal:newdocument:category=";
