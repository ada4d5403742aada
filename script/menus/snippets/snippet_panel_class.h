// The script class SnippetPanel: the snippets panel's page drives the panel
// through tl.snippetPalette. Without a panel the natives do nothing and
// answer false.
#pragma once

#include "script/runtime/js_api.h"

// The creator of every window's tl.snippetPalette.
JSObject* NewSnippetPaletteObject(JSContext* cx, JS::HandleObject window);
