// The behaviors panel and rule tracker objects: their functions stop the
// calling script (the behaviors panel) or answer nothing, after the
// selection manager caught up.
#include "script/api/frame/native_stubs.h"
#include "script/api/panels/panel_classes.h"
#include "script/api/routines/page_windows.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"

namespace {

constexpr JSClass kBehaviorPaletteClass = {"BehaviorPalette", 0, nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kCSSRuleTrackerClass = {"CSSRuleTracker", 0, nullptr, nullptr, nullptr, nullptr};

// The behaviors panel is not part of this program: the script stops here.
bool BehaviorPanelNative(JSContext*, unsigned, JS::Value*) {
  // Pending selection changes are reported first even though the call then fails. No error message
  // is set here before false is returned.
  ReportPendingSelectionChanges();
  return false;
}

// One that takes an index reports an argument error under its name first.
template <const char* IndexTakerName>
bool BehaviorPanelIndexNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int index = 0;
  // A bad argument returns here, before the pending selection changes are reported, and its error
  // carries the function's name. A good index makes no difference to the outcome: the call ends as
  // BehaviorPanelNative does.
  if (!ParseJSArgs(cx, args.length(), args.array(), IndexTakerName, u"%d", &index)) return false;
  return BehaviorPanelNative(cx, argc, vp);
}

// Serves the getters and the setters alike: arguments are not looked at, and the script goes on
// with undefined as the answer.
bool RuleTrackerNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ReportPendingSelectionChanges();
  args.rval().setUndefined();
  return true;
}

// A string literal cannot be a template argument, so these names are arrays with static storage.
// They repeat the names in the function table below, and the two must be kept equal for the error
// to name the function that was called.
constexpr char kGetBehaviorAt[] = "getBehaviorAt";
constexpr char kSetSelectedBehavior[] = "setSelectedBehavior";
constexpr char kMoveBehaviorDown[] = "moveBehaviorDown";
constexpr char kMoveBehaviorUp[] = "moveBehaviorUp";

// The count in each row is the function's declared length and does not enforce anything; the check
// of the index happens in BehaviorPanelIndexNative.
constexpr JSFunctionSpec kBehaviorPaletteFunctions[] = {
    JS_GUARDED_FN("getBehaviorAt", BehaviorPanelIndexNative<kGetBehaviorAt>, 1, 0),
    JS_GUARDED_FN("getSelectedBehavior", BehaviorPanelNative, 0, 0),
    JS_GUARDED_FN("setSelectedBehavior", BehaviorPanelIndexNative<kSetSelectedBehavior>, 1, 0),
    JS_GUARDED_FN("getBehaviorCount", BehaviorPanelNative, 0, 0),
    JS_GUARDED_FN("moveBehaviorDown", BehaviorPanelIndexNative<kMoveBehaviorDown>, 1, 0),
    JS_GUARDED_FN("moveBehaviorUp", BehaviorPanelIndexNative<kMoveBehaviorUp>, 1, 0),
    JS_FS_END,
};

// The "can" functions answer a fixed true or false and do not report pending selection changes,
// unlike the rest of this table. Just canSetSelectedTagClass says true, and the matching setter
// still answers undefined.
constexpr JSFunctionSpec kCSSRuleTrackerFunctions[] = {
    JS_GUARDED_FN("newRule", RuleTrackerNative, 0, 0),
    JS_GUARDED_FN("editSelectedRule", RuleTrackerNative, 0, 0),
    JS_FN("canEditSelectedRule", JSNativeReturnFalse, 0, 0),
    JS_GUARDED_FN("getSelectedTagClass", RuleTrackerNative, 0, 0),
    JS_GUARDED_FN("setSelectedTagClass", RuleTrackerNative, 1, 0),
    JS_FN("canSetSelectedTagClass", JSNativeReturnTrue, 0, 0),
    JS_GUARDED_FN("getSelectedTagId", RuleTrackerNative, 0, 0),
    JS_GUARDED_FN("setSelectedTagId", RuleTrackerNative, 1, 0),
    JS_FN("canSetSelectedTagId", JSNativeReturnFalse, 0, 0),
    JS_FS_END,
};

}  // namespace

// The functions go on the prototype, and the class has no properties of its own.
JSObject* InitBehaviorPaletteJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kBehaviorPaletteClass, JSNativeReturnTrue, 0, nullptr,
                      kBehaviorPaletteFunctions, nullptr, nullptr);
}

JSObject* InitCSSRuleTrackerJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kCSSRuleTrackerClass, JSNativeReturnTrue, 0, nullptr,
                      kCSSRuleTrackerFunctions, nullptr, nullptr);
}
