/*
 * Lets scripts steer the Tasks panel and ask whether it is visible. Each native parses its
 * arguments first, then looks the panel up by id and skips the action when there is none. So wrong
 * arguments fail with or without a panel, while a missing panel is no error. No panel pointer is
 * kept between calls.
 */
#include "script/api/application/tasks_palette_class.h"

#include "script/api/frame/native_stubs.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "shell/app/tasks/task_help_panel.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

constexpr JSClass kTasksPaletteClass = {"TasksPalette", 0, nullptr, nullptr, nullptr, nullptr};

// Looked up each time: the panel comes and goes with its window.
TaskHelpPanel* TasksPalettePanel() { return dynamic_cast<TaskHelpPanel*>(FindFloaterByID(kTaskHelpPanelId, false)); }

bool TasksPaletteBrowseToPage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString page;
  if (!ParseJSArgs(cx, argc, args.array(), "browseToPage", u"%S", &page)) return false;
  // The result is undefined either way, so a script cannot tell from it whether a panel took the
  // page.
  if (TaskHelpPanel* panel = TasksPalettePanel()) panel->ShowPage(page, true);
  args.rval().setUndefined();
  return true;
}

bool TasksPaletteExpandSection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  bool expand = false;
  CString section;
  // The format fixes the argument order: the boolean comes first, then the section name, as in
  // expandSection(true, 'editing').
  if (!ParseJSArgs(cx, argc, args.array(), "expandSection", u"%B%S", &expand, &section)) return false;
  if (TaskHelpPanel* panel = TasksPalettePanel()) panel->SetSectionExpanded(expand, section);
  args.rval().setUndefined();
  return true;
}

bool TasksPaletteBack(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (TaskHelpPanel* panel = TasksPalettePanel()) panel->Back();
  // True is answered even without a panel; it does not say that the panel went back.
  args.rval().setBoolean(true);
  return true;
}

// Shown as Window > Tasks checks it: its group open and showing it.
bool TasksPaletteIsShown(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CFloaterManager* panels = GetFloaterManager();
  // The order matters: the manager is tested for null and for being torn down before the panel is
  // looked up and its visibility is asked. The first test that fails makes the answer false.
  args.rval().setBoolean(panels && !panels->IsDestroying() && TasksPalettePanel() &&
                         panels->IsFloaterVisible(kTaskHelpPanelId));
  return true;
}

constexpr JSFunctionSpec kTasksPaletteFunctions[] = {
    JS_GUARDED_FN("browseToPage", TasksPaletteBrowseToPage, 1, 0),
    JS_GUARDED_FN("expandSection", TasksPaletteExpandSection, 2, 0),
    JS_GUARDED_FN("back", TasksPaletteBack, 0, 0),
    JS_GUARDED_FN("isShown", TasksPaletteIsShown, 0, 0),
    JS_FS_END,
};

}  // namespace

// The class has functions but no properties, hence the null before the function table.
JSObject* InitTasksPaletteJSClass(JSContext* cx, JS::HandleObject window) {
  return JS_InitClass(cx, window, nullptr, &kTasksPaletteClass, JSNativeReturnTrue, 0, nullptr, kTasksPaletteFunctions,
                      nullptr, nullptr);
}
