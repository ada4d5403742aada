// What the natives of the page's node classes share: the element behind
// `this` and its page, the running page's leave to change itself, and texts
// made for the page.
#pragma once

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;
struct Run;

struct NodeThis {
  Run* run = nullptr;
  CorvelDoc* page = nullptr;
};

// False when `this` is no object or its element has left its page.
bool NodeThisOf(const JS::CallArgs& args, JS::MutableHandleObject self, NodeThis& node);

// The running page's own script changes it only where its call allows;
// reported when it may not.
bool PageMayChange(JSContext* cx, CorvelDoc* page);

// The text as a string of the page's script; false when none could be made.
bool PageTextResult(const CString& text, CorvelDoc* page, JS::MutableHandleValue out);
