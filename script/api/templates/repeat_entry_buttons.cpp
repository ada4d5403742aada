/*
 * Turns a press on one of four repeat-entry buttons into a named script command that receives the
 * entry's node object. Installing puts a hook into the shared view gesture services; the hook
 * finds the view's page and calls RunRepeatEntryButton, which prepares the page's script scope,
 * builds the arguments and runs the command.
 */
#include "script/api/templates/repeat_entry_buttons.h"

#include <iterator>

#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/view/corvel_view.h"
#include "platform/base/strings/cstring.h"
#include "script/commands/run_js_command.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"

namespace {

struct RepeatEntryButton {
  const char16_t* command;
  const char* direction;  // moves only
};

// The button number is the index into this table, so the order must stay in step with the numbers
// the view sends.
constexpr RepeatEntryButton kRepeatEntryButtons[] = {
    {u"InsertRepeatEntry", nullptr},
    {u"DeleteRepeatEntry", nullptr},
    {u"MoveRepeatEntry", "down"},
    {u"MoveRepeatEntry", "up"},
};

bool RunViewRepeatEntryButton(CorvelView* view, int button, Run* entry) {
  return RunRepeatEntryButton(button, entry, view ? view->GetCorvelDocument() : nullptr);
}

}  // namespace

bool RunRepeatEntryButton(int button, Run* entry, CorvelDoc* page) {
  if (button < 0 || button >= static_cast<int>(std::size(kRepeatEntryButtons)) || !entry) return false;
  // The entry's object belongs to its page's scope.
  CString errors;
  if (!page || EnsureDocumentJSScope(page, errors) != 1) return false;
  JSContext* cx = GetJSContext();
  JSObject* scope = GetDocumentScope(page);
  if (!cx || !scope) return false;
  const RepeatEntryButton& chosen = kRepeatEntryButtons[button];
  // The page's realm has to be entered before the node object and the strings are created, so that
  // they belong to it.
  JSAutoRealm realm(cx, scope);
  JS::RootedObject node(cx, GetJSObjectForNode(entry, page));
  if (!node) return false;
  // (null, entry) or, for a move, (null, direction, entry).
  JS::RootedValueArray<3> args(cx);
  args[0].setNull();
  int argc = 2;
  if (chosen.direction) {
    JSString* direction = JS_NewStringCopyZ(cx, chosen.direction);
    if (!direction) return false;
    args[1].setString(direction);
    args[2].setObject(*node);
    argc = 3;
  } else {
    args[1].setObject(*node);
  }
  RunJSCommandByName(CString(chosen.command), argc, args.begin());
  // An exception left pending would leak into later script calls. True therefore means that the
  // command was started, not that it succeeded.
  JS_ClearPendingException(cx);
  return true;
}

void InstallRepeatEntryButtons() { GetViewGestureServices().runRepeatEntryButton = &RunViewRepeatEntryButton; }

void RemoveRepeatEntryButtons() { GetViewGestureServices().runRepeatEntryButton = nullptr; }
