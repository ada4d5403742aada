/*
 * Lets scripts read and change stored settings and a few fixed switches. The four natives that
 * take a group share one path: parse the arguments, let RefuseGroup check the group, then ask the
 * application object, or fall back when there is none. The switches read the profile, the frame
 * window or the slots of ApplicationNeighbours, each with its own answer when the source is
 * absent. The paste settings are one text shared by the whole process, filled through
 * SetPasteSettings and read by a native.
 */
#include "script/api/application/environment/preference_natives.h"

#include "platform/afx/control_bar.h"
#include "platform/reg/profile.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/editing_settings.h"
#include "script/api/application/text_result.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

// The text is made on first use and never deleted, so it stays usable even while other static
// objects are being destroyed at exit.
CString& PasteSettings() {
  static auto* text = new CString;
  return *text;
}

// True means refused: the error is already reported and the caller must return false at once. The
// 1 in the report points at the first argument, the group.
bool RefuseGroup(JSContext* cx, const char16_t* name, const CString& group) {
  if (IsScriptPreferenceGroup(group)) return false;
  JSReportErrorFormat(cx, kMsgWrongArgumentType, name, 1);
  return true;
}

bool GetPreferenceInt(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString group, value;
  int fallback = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "getPreferenceInt", u"%S%S%*d", &group, &value, &fallback)) return false;
  // The group is checked before the application is asked, so a refused name never reaches the
  // stored settings.
  if (RefuseGroup(cx, u"getPreferenceInt", group)) return false;
  CorvelApp* app = GetCorvelApp();
  // Without an application the script gets its own fallback back, as if nothing were stored.
  args.rval().setInt32(app ? app->GetProfileInt(group, value, fallback) : fallback);
  return true;
}

bool GetPreferenceString(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString group, value, fallback;
  if (!ParseJSArgs(cx, argc, args.array(), "getPreferenceString", u"%S%S%*S", &group, &value, &fallback)) return false;
  if (RefuseGroup(cx, u"getPreferenceString", group)) return false;
  CorvelApp* app = GetCorvelApp();
  return SetTextResult(cx, app ? app->GetProfileString(group, value, fallback) : fallback, args.rval());
}

bool SetPreferenceInt(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString group, value;
  int number = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "setPreferenceInt", u"%S%S%d", &group, &value, &number)) return false;
  if (RefuseGroup(cx, u"setPreferenceInt", group)) return false;
  CorvelApp* app = GetCorvelApp();
  // The result tells whether the value was written; a missing application gives false and the
  // script runs on.
  args.rval().setBoolean(app && app->WriteProfileInt(group, value, number));
  return true;
}

bool SetPreferenceString(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString group, value, text;
  if (!ParseJSArgs(cx, argc, args.array(), "setPreferenceString", u"%S%S%S", &group, &value, &text)) return false;
  if (RefuseGroup(cx, u"setPreferenceString", group)) return false;
  CorvelApp* app = GetCorvelApp();
  args.rval().setBoolean(app && app->WriteProfileString(group, value, text));
  return true;
}

bool GetShowLastOpenDocs(JSContext*, unsigned argc, JS::Value* vp) {
  // Reads the profile directly, so this switch needs no application object; with no stored value
  // it is off.
  const bool shown = pl::AppProfile().GetProfileBool(u"General Preferences", u"Show Last Open Documents", false);
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(shown);
  return true;
}

// An empty slot counts as CSS being off. The getter and the setter both read the state through
// here, so they agree on that.
bool UseCSS() {
  const auto useCSS = GetApplicationNeighbours().useCSS;
  return useCSS && useCSS();
}

bool GetPrefUseCSS(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(UseCSS());
  return true;
}

bool SetPrefUseCSS(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  bool useCSS = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setPrefUseCSS", u"%B", &useCSS)) return false;
  // The old state is read before the new one is applied, because the script is given the previous
  // value and can use it to restore the setting later. With no apply slot nothing changes, and the
  // current state is still returned.
  const bool previous = UseCSS();
  if (const auto apply = GetApplicationNeighbours().applyUseCSS) apply(useCSS);
  args.rval().setBoolean(previous);
  return true;
}

bool GetShowStatusBar(JSContext*, unsigned argc, JS::Value* vp) {
  CWnd* frame = ActiveFrameTarget();
  // The window handle is tested first because GetDlgItem needs a frame whose window exists.
  CWnd* bar = frame && frame->m_hWnd ? frame->GetDlgItem(AFX_IDW_STATUS_BAR) : nullptr;
  // With no status bar to ask, the script is stopped without a message instead of being told
  // false.
  if (!bar) return false;
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(bar->IsWindowVisible());
  return true;
}

bool GetShowDialogsOnInsert(JSContext*, unsigned argc, JS::Value* vp) {
  const auto shown = GetApplicationNeighbours().showDialogsOnInsert;
  // Here an empty slot means true, the opposite of UseCSS: dialogs are shown unless the slot says
  // otherwise.
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(!shown || shown());
  return true;
}

bool GetTranslateServerSideIncludes(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(TranslatesServerSideIncludes());
  return true;
}

bool UseTranslatedSource(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // The count is checked before parsing, so a call with a second argument is refused and leaves
  // the setting as it was.
  if (args.length() != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"useTranslatedSource");
    return false;
  }
  bool use = false;
  if (!ParseJSArgs(cx, argc, args.array(), "useTranslatedSource", u"%B", &use)) return false;
  SetJSUseTranslatedSource(use);
  return true;
}

// Accepts the call and does nothing, so scripts that use toggleAutoCheckOnOpen keep running;
// arguments are ignored.
bool NoEffect(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

bool GetPasteSettings(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (JSString* string = JSNewStringFromCString(cx, PasteSettings())) args.rval().setString(string);
  return true;
}

constexpr JSFunctionSpec kPreferenceFunctions[] = {
    JS_GUARDED_FN("getPreferenceInt", GetPreferenceInt, 3, 0),
    JS_GUARDED_FN("getPreferenceString", GetPreferenceString, 3, 0),
    JS_GUARDED_FN("setPreferenceInt", SetPreferenceInt, 3, 0),
    JS_GUARDED_FN("setPreferenceString", SetPreferenceString, 3, 0),
    JS_GUARDED_FN("getShowLastOpenDocs", GetShowLastOpenDocs, 0, 0),
    JS_GUARDED_FN("getPrefUseCSS", GetPrefUseCSS, 0, 0),
    JS_GUARDED_FN("setPrefUseCSS", SetPrefUseCSS, 1, 0),
    JS_GUARDED_FN("getShowStatusBar", GetShowStatusBar, 0, 0),
    JS_GUARDED_FN("getShowDialogsOnInsert", GetShowDialogsOnInsert, 0, 0),
    JS_GUARDED_FN("getTranslateServerSideIncludes", GetTranslateServerSideIncludes, 0, 0),
    JS_GUARDED_FN("useTranslatedSource", UseTranslatedSource, 1, 0),
    JS_GUARDED_FN("toggleAutoCheckOnOpen", NoEffect, 0, 0),
    JS_GUARDED_FN("getPasteSettings", GetPasteSettings, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationPreferenceFunctions() { return kPreferenceFunctions; }

bool IsScriptPreferenceGroup(const CString& group) {
  // A group must be a relative name: a leading separator or a colon anywhere refuses it, and so
  // does an empty text.
  if (group.IsEmpty() || group[0] == u'\\' || group[0] == u'/' || group.Find(u':') >= 0) return false;
  const std::u16string_view path = group.View();
  size_t start = 0;
  // The test includes path.size() so that the empty part after a trailing separator is still
  // visited. After the last part start becomes size + 1, which ends the loop.
  while (start <= path.size()) {
    // Without a further separator find_first_of gives npos, which std::min turns into the end of
    // the text. For "A\.." the parts are 0 to 1 and 2 to 4, and the second is refused.
    const size_t end = std::min(path.find_first_of(u"\\/", start), path.size());
    // Whole parts are compared, so "a..b" is accepted while "a\..\b" is not.
    if (path.substr(start, end - start) == u"..") return false;
    start = end + 1;
  }
  return true;
}

void SetPasteSettings(const CString& text) { PasteSettings() = text; }
