/*
 * Gives scripts natives for keys, time, theme and a colour prompt, and lets them hold off the
 * engine's garbage collection. Two flags carry that last part from call to call: one says that
 * scripts have suspended collecting, the other that a collection was refused meanwhile. Suspending
 * installs a gate that refuses; resuming removes the gate and makes up for a refused collection.
 * The reset drops both flags and the gate, so a script that never resumed leaves nothing behind
 * for the next run.
 */
#include "script/api/application/environment/system_natives.h"

#include "foundation/desktop/html_color.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/color_font_dialogs.h"
#include "platform/win/input/virtual_key_chars.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_neighbours.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/js_watchdog.h"
#include "shell/app/corvel_app.h"

namespace {

bool g_collectionSuspended = false;
// Set by the gate alone, and read when scripts turn collecting back on.
bool g_collectionWanted = false;

bool Beep(JSContext*, unsigned argc, JS::Value* vp) {
  MessageBeep(MB_OK);
  JS::CallArgsFromVp(argc, vp).rval().setNull();
  return true;
}

bool GetMilliseconds(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setInt32(static_cast<int32_t>(GetTickCount()));
  return true;
}

bool IsPlatform(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "isPlatform", u"%S", &name)) return false;
  args.rval().setBoolean(name.CompareNoCase(u"win") == 0);
  return true;
}

bool IsXPThemed(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(IsXPThemeActive() != 0);
  return true;
}

bool IsMDI(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
  return true;
}

bool GetKeyStateNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "getKeyState", u"%S", &name)) return false;
  int key = 0;
  // Both names stand for the Control key. A name that matches none of the four leaves the key at
  // 0, and the answer is then false without asking for any key's state.
  if (name.CompareNoCase(u"cmd") == 0 || name.CompareNoCase(u"ctrl") == 0) key = VK_CONTROL;
  if (name.CompareNoCase(u"alt") == 0) key = VK_MENU;
  if (name.CompareNoCase(u"shift") == 0) key = VK_SHIFT;
  // The high bit of the state tells whether the key is down; the low bit is the toggle state and
  // is masked out.
  args.rval().setBoolean(key != 0 && (GetKeyState(key) & 0x8000) != 0);
  return true;
}

bool MapKeyCodeToChar(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int code = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "mapKeyCodeToChar", u"%d", &code)) return false;
  // A key that has no character, such as Shift, gives 0.
  args.rval().setInt32(static_cast<int32_t>(MapVirtualKey(static_cast<UINT>(code), MAPVK_VK_TO_CHAR)));
  return true;
}

bool ForceGarbageCollection(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (args.length() > 0) return false;
  if (JSContext* engine = CurrentJSContext()) JS_GC(engine);
  return true;
}

bool GetSuspendGarbageCollection(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(g_collectionSuspended);
  return true;
}

bool SetSuspendGarbageCollection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool suspend = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setSuspendGarbageCollection", u"%B", &suspend)) return false;
  // Asking for the present state changes nothing. A second suspend in a row must stop here, or it
  // would clear the mark of a collection refused since the first.
  if (suspend == g_collectionSuspended) return true;
  g_collectionSuspended = suspend;
  if (suspend) {
    g_collectionWanted = false;
    SetScriptCollectionGate(RefuseGarbageCollection);
    return true;
  }
  // The gate goes before the collection is asked for, since it would refuse this one too. However
  // many were refused, one request makes up for them.
  SetScriptCollectionGate(nullptr);
  if (g_collectionWanted) JSMaybeCollectGarbage();
  g_collectionWanted = false;
  return true;
}

// The picker starts on the script's colour (black when it names none); a
// cancelled picker is told apart by its answer, never by the colour.
bool PromptForColor(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The second text may be left out, and nothing below reads it.
  CString preset, second;
  if (!ParseJSArgs(cx, argc, args.array(), "promptForColor", u"%S %*S", &preset, &second)) return false;
  HTMLColor start;
  ParseHTMLColor(preset, start);
  CColorDialog picker(RGB(start.red, start.green, start.blue), CC_RGBINIT | CC_FULLOPEN, ActiveFrameTarget());
  // The picker works on the application's own array of custom colours, so the ones the user
  // defines are there again at the next prompt.
  if (CorvelApp* app = GetCorvelApp()) picker.m_cc.lpCustColors = app->customColors;
  // Stays empty unless the picker ends with OK, so a cancel gives the script an empty text while a
  // chosen black still gives a colour.
  CString chosen;
  if (picker.DoModal() == IDOK) {
    const COLORREF color = picker.GetColor();
    HTMLColor answer{GetRValue(color), GetGValue(color), GetBValue(color), 0};
    FormatHTMLColor(answer, chosen);
  }
  JSString* string = JSNewStringFromCString(cx, chosen);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

bool GetImageManipulatorDebugData(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const auto debugData = GetApplicationNeighbours().imageManipulatorDebugData;
  // Without the image manipulator there is no debug data to give.
  if (!debugData) NoteEmptySlot("ApplicationNeighbours.imageManipulatorDebugData");
  if (JSString* string = JSNewStringFromCString(cx, debugData ? debugData() : CString())) args.rval().setString(string);
  return true;
}

// The table has no closing row: it is handed out as a span, which carries its length.
constexpr JSFunctionSpec kSystemFunctions[] = {
    JS_GUARDED_FN("beep", Beep, 0, 0),
    JS_GUARDED_FN("getMilliseconds", GetMilliseconds, 0, 0),
    JS_GUARDED_FN("isPlatform", IsPlatform, 1, 0),
    JS_GUARDED_FN("isXPThemed", IsXPThemed, 0, 0),
    JS_GUARDED_FN("isMDI", IsMDI, 0, 0),
    JS_GUARDED_FN("getKeyState", GetKeyStateNative, 1, 0),
    JS_GUARDED_FN("mapKeyCodeToChar", MapKeyCodeToChar, 1, 0),
    JS_GUARDED_FN("forceGarbageCollection", ForceGarbageCollection, 0, 0),
    JS_GUARDED_FN("getSuspendGarbageCollection", GetSuspendGarbageCollection, 0, 0),
    JS_GUARDED_FN("setSuspendGarbageCollection", SetSuspendGarbageCollection, 1, 0),
    JS_GUARDED_FN("promptForColor", PromptForColor, 2, 0),
    JS_GUARDED_FN("getImageManipulatorDebugData", GetImageManipulatorDebugData, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationSystemFunctions() { return kSystemFunctions; }

bool RefuseGarbageCollection() {
  g_collectionWanted = true;
  return false;
}

void ResetGarbageCollectionSuspension() {
  // The gate is cleared only when a suspension installed it. Unlike resuming, the reset forgets a
  // refused collection and does not run it.
  if (g_collectionSuspended) SetScriptCollectionGate(nullptr);
  g_collectionSuspended = false;
  g_collectionWanted = false;
}
