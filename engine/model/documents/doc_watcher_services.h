// What the document watcher takes from the page document, its views and the
// frames. Each owner installs its function at start-up; until then the
// neutral answer stated beside each slot applies.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CView;
class EditListener;

struct DocWatcherServices {
  // The view's document when it is a page document (null).
  CorvelDoc* (*viewPageDocument)(CView* view) = nullptr;
  // The document's listener list: adding answers a negative value on
  // failure (-1); removing by cookie (nothing).
  int (*addDocumentListener)(CorvelDoc* document, EditListener* listener, int priority, DWORD_PTR& cookie) = nullptr;
  void (*removeDocumentListener)(CorvelDoc* document, DWORD_PTR cookie) = nullptr;
  // The document's path name (empty: a page never saved).
  CString (*documentPathName)(CorvelDoc* document) = nullptr;
  // Whether the window's parent frame is a CorvelFrame (false), and whether
  // the window is a TLBrowserViewPlaceholder, TLBrowserViewIEWin or
  // TLBrowserViewVyrel (false).
  bool (*parentFrameIsCorvelFrame)(HWND window) = nullptr;
  bool (*isBrowserView)(HWND window) = nullptr;
};

DocWatcherServices& GetDocWatcherServices();
