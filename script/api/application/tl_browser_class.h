// Class TLBrowser: scripts read the built-in browser of a page's window
// (address, status, source, selection, progress), ask whether its commands
// are enabled, and navigate it. An object holds its browser, or finds the
// one of its page's document frame, made when the frame has none yet.
#pragma once

#include "script/runtime/js_api.h"

class CorvelFrame;
class TLBrowser;

struct TLBrowserNeighbours {
  // The frame's browser; with create, made when it has none (null: the
  // frame can have none).
  TLBrowser* (*frameBrowser)(CorvelFrame* frame, bool create) = nullptr;
  // The active frame's workspace forgets that it navigated by itself, as a
  // script's navigation asks (nothing: no workspace).
  void (*clearWorkspaceNavigation)() = nullptr;
};
TLBrowserNeighbours& GetTLBrowserNeighbours();

JSObject* InitTLBrowserJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);
TLBrowser* GetBrowserForScriptObject(JSObject* object);
