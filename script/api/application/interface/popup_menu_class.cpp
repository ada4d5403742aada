/*
 * Lets a script fill a menu with label and value pairs and answers the value of the chosen one.
 * The constructor hangs a vector on the object's reserved slot, addItem appends to it, popup shows
 * it and the finalizer frees it. While showing, popup numbers the visible items from 23456 and
 * keeps a copy of their values in the same order, so a command leads straight back to its value.
 * The menus share one command window, so its lastCommand has to be cleared before a menu is shown
 * and read only after the waiting messages have been pumped.
 */
#include "script/api/application/interface/popup_menu_class.h"

#include <memory>
#include <vector>

#include "platform/afx/menu.h"
#include "platform/afx/wnd.h"
#include "platform/win/input/cursor.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "shell/app/utilities/message_pump.h"

namespace {

// Label, value, label, value...
using PopupMenuItems = std::vector<CString>;

// An undefined slot means the object never received its items. Clearing the slot after the delete
// rules out a second one.
void PopupMenuFinalize(JS::GCContext*, JSObject* obj) {
  const JS::Value& held = JS::GetReservedSlot(obj, 0);
  if (held.isUndefined()) return;
  delete static_cast<PopupMenuItems*>(held.toPrivate());
  JS::SetReservedSlot(obj, 0, JS::UndefinedValue());
}

// The entries are positional, and the finalizer belongs in the seventh place.
constexpr JSClassOps kPopupMenuOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, PopupMenuFinalize, nullptr, nullptr, nullptr,
};
// The one reserved slot holds the items. Foreground finalization keeps their deletion on the main
// thread.
constexpr JSClass kPopupMenuClass = {"PopupMenu",    JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE,
                                     &kPopupMenuOps, nullptr,
                                     nullptr,        nullptr};

// The hidden window the shown menus send their command to; it keeps the
// last one.
class JSObjPopupMenuCmdHandler : public CWnd {
 public:
  // The window has no size and is never made visible. If creation fails, created_ stays false and
  // the next popup tries again.
  bool EnsureCreated() {
    if (!created_) {
      created_ = CreateEx(0, nullptr, u"JSObjPopupMenu", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr) != FALSE;
    }
    return created_;
  }
  // 0 means nothing was chosen; it lies below the first command id.
  UINT lastCommand = 0;

 protected:
  void OnMenuCommand(UINT id) { lastCommand = id; }
  DECLARE_MESSAGE_MAP()

 private:
  bool created_ = false;
};

BEGIN_MESSAGE_MAP(JSObjPopupMenuCmdHandler, CWnd)
ON_COMMAND_RANGE(kFirstPopupMenuCommand, kLastPopupMenuCommand, OnMenuCommand)
END_MESSAGE_MAP()

JSObjPopupMenuCmdHandler& CommandWindow() {
  // Never deleted, so no window is torn down during static destruction at exit.
  static auto* window = new JSObjPopupMenuCmdHandler;
  return *window;
}

// The class is compared before the slot is read, since slot 0 of a foreign object could hold
// anything. Null makes the calling native fail.
PopupMenuItems* PopupItemsOf(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  JSObject* obj = &args.thisv().toObject();
  if (JS::GetClass(obj) != &kPopupMenuClass) return nullptr;
  const JS::Value& held = JS::GetReservedSlot(obj, 0);
  return held.isUndefined() ? nullptr : static_cast<PopupMenuItems*>(held.toPrivate());
}

bool PopupMenuConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject menu(cx, JS_NewObjectForConstructor(cx, &kPopupMenuClass, args));
  if (!menu) return false;
  JS::SetReservedSlot(menu, 0, JS::PrivateValue(new PopupMenuItems));
  args.rval().setObject(*menu);
  return true;
}

// addItem(label, [value]): without a value the label is answered.
bool PopupAddItem(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  PopupMenuItems* items = PopupItemsOf(args);
  if (!items) return false;
  CString label, value;
  if (!ParseJSArgs(cx, args.length(), args.array(), "addItem", u"%S%*S", &label, &value)) return false;
  items->push_back(label);
  // Two entries are pushed per call, which keeps labels at even indexes. addItem('A', '1') stores
  // A, 1, while addItem('B') or an empty value stores B, B.
  items->push_back(value.IsEmpty() ? label : value);
  return true;
}

// popup([x, y]): at the mouse when both are 0.
bool PopupShow(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Set early, so a dismissed menu answers the empty string.
  args.rval().setString(JS_GetEmptyString(cx));
  PopupMenuItems* items = PopupItemsOf(args);
  if (!items) return false;
  int x = 0, y = 0;
  if (!ParseJSArgs(cx, args.length(), args.array(), "popup", u"%*d%*d", &x, &y)) return false;
  if (x == 0 && y == 0) {
    POINT cursor{};
    GetCursorPos(&cursor);
    x = cursor.x;
    y = cursor.y;
  }
  CMenu menu;
  JSObjPopupMenuCmdHandler& window = CommandWindow();
  if (!menu.CreatePopupMenu() || !window.EnsureCreated()) return false;
  // Without this, dismissing the menu would answer with the previous choice again.
  window.lastCommand = 0;
  // An item without a label is not shown and takes no command id. The
  // values are copied: scripts may run while the menu is up.
  std::vector<CString> shownValues;
  for (size_t i = 0; i + 1 < items->size(); i += 2) {
    if ((*items)[i].IsEmpty()) continue;
    // Counted by shown items, not by i: with A, an empty label and C, the last gets 23457 and its
    // value sits at index 1.
    const UINT command = kFirstPopupMenuCommand + static_cast<UINT>(shownValues.size());
    menu.AppendMenu(MF_STRING, command, (*items)[i].GetString());
    shownValues.push_back((*items)[i + 1]);
  }
  menu.TrackPopupMenu(TPM_LEFTALIGN, x, y, &window);
  // The chosen item's command waits in the queue for the command window.
  PumpWaitingMessages(FALSE, 0);
  const UINT chosen = window.lastCommand;
  // With nothing chosen this unsigned subtraction wraps to a huge number; the range checks below
  // keep it from being used as an index.
  const size_t shown = chosen - kFirstPopupMenuCommand;
  if (chosen >= kFirstPopupMenuCommand && chosen <= kLastPopupMenuCommand && shown < shownValues.size()) {
    JSString* value = JSNewStringFromCString(cx, shownValues[shown]);
    if (!value) return false;
    args.rval().setString(value);
  }
  return true;
}

constexpr JSFunctionSpec kPopupMenuFunctions[] = {
    JS_GUARDED_FN("addItem", PopupAddItem, 2, 0),
    JS_GUARDED_FN("popup", PopupShow, 0, 0),
    JS_FS_END,
};

}  // namespace

JSObject* InitPopupMenuJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kPopupMenuClass, JSGuardedNative<PopupMenuConstructor>, 0, nullptr,
                      kPopupMenuFunctions, nullptr, nullptr);
}
