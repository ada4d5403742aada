/*
 * Gives test scripts native functions that switch test modes, write snapshot text or a page copy,
 * and send keys to the editing view. A native reads its arguments, acts, and leaves its answer in
 * the call's return value. Returning false to the engine makes the script call fail, while a
 * refused snapshot name is an ordinary false answer that the script can check. A shortcut changes
 * the thread's keyboard state, posts the key, and then relies on a hidden window to put the state
 * back later. The table at the end ties script names to these functions and is handed out as a
 * span.
 */
#include "script/api/application/autotest/autotest_natives.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_overlay.h"
#include "foundation/files/folder_trees.h"
#include "platform/win/input/window_input.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "shell/app/corvel_app.h"
#include "shell/app/messages/test_output.h"
#include "shell/dialogs/base/dialog_chain.h"

namespace {

constexpr const char16_t* kSnapshotResultsFolder = u"results";
// Ends with a newline so that repeated calls for the same file append one line each.
constexpr const char16_t* kNoPanelsText = u"error: no floating panels (FEATURE_FLOATING_PANELS is off)\n";
constexpr UINT kShortcutKeyDown = 0x0100;
constexpr UINT kShortcutSystemKeyDown = 0x0104;

// Snapshots stay inside the results folder: a name is one plain file name.
bool IsPlainSnapshotName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  // FindOneOf gives -1 when none of the characters occurs, so a hit at index 0 counts too: "/x"
  // gives 0 and "a/b" gives 1, and both are refused. The colon bars drive prefixes such as "c:x".
  return name.FindOneOf(u"/\\:") < 0;
}

bool SetAutoTest(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool on = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setAutoTest", u"%B", &on)) return false;
  CorvelApp* app = GetCorvelApp();
  // The flag is reduced to a bool before the comparison, so any nonzero value counts as on.
  // SetAutomatedTest runs on a real change alone; with no application object the call does nothing
  // and still succeeds.
  if (app && (app->automatedTest != FALSE) != on) app->SetAutomatedTest(on ? TRUE : FALSE);
  return true;
}

bool SetQuitOnAssertNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool on = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setQuitOnAssert", u"%B", &on)) return false;
  SetQuitOnAssert(on);
  return true;
}

// The arguments are not parsed, so extra ones are ignored. The call fails when the string cannot
// be created.
bool ExecuteUnitTests(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JSString* text = JSNewStringFromCString(cx, u"unit tests not available in release build");
  if (!text) return false;
  args.rval().setString(text);
  return true;
}

bool SnapshotString(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name, text;
  if (!ParseJSArgs(cx, argc, args.array(), "snapshotString", u"%S, %S", &name, &text)) return false;
  // The name test comes first and short-circuits, so a refused name writes nothing.
  args.rval().setBoolean(IsPlainSnapshotName(name) && AppendTestOutput(kSnapshotResultsFolder, name, text));
  return true;
}

bool SnapshotPanels(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "snapshotPI", u"%S", &name)) return false;
  // True means that the fixed text was appended, not that a panel was captured.
  args.rval().setBoolean(IsPlainSnapshotName(name) && AppendTestOutput(kSnapshotResultsFolder, name, kNoPanelsText));
  return true;
}

// The running script's page saved as a copy into the results folder (in
// the user's configuration, where every output file goes).
bool SnapshotDocExact(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "snapshotDocExact", u"%S", &name)) return false;
  // Set before the checks, so the early return below answers false instead of failing the script.
  args.rval().setBoolean(false);
  CorvelDoc* page = GetJSCurrentDocument();
  if (!page || !IsPlainSnapshotName(name)) return true;
  const CString shared = GetConfigurationSubfolder(u"RUV_output") + kSnapshotResultsFolder + u"\\" + name;
  CString path;
  // The shared path is the fallback when no user path can be had.
  if (!GetUserConfigurationPath(shared, path, false)) path = shared;
  CreateFolderPath(path);
  JSDocChangeScope change;
  // SaveCopyAs reports success as 0, hence the comparison. The change scope declared above lasts
  // until the function returns and so spans the whole save.
  args.rval().setBoolean(page->SaveCopyAs(path, 0, FALSE, TRUE) == 0);
  return true;
}

// Serves two script names in the table; both answer 0.
bool ActivePanelDialogId(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setInt32(0);
  return true;
}

// Put back once the view has had the posted key: it reads the modifiers
// while it handles the key, and a test's later keys must not find them
// still pressed. A window of its own takes the note posted after the key,
// so the queue's order puts it behind the key whatever loop pumps it.
class ModifierRestoreWindow : public CWnd {
 public:
  static ModifierRestoreWindow& Instance() {
    // Made on the first call and not deleted, so the window object outlives every posted note.
    static auto* window = new ModifierRestoreWindow;
    return *window;
  }
  // Creates the window on first use and returns without waiting for the restore, which happens in
  // WindowProc. False means that no note is on its way, and the caller has to restore the state
  // itself.
  bool PostRestore(const BYTE* before) {
    if (!m_hWnd && !CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr)) return false;
    std::copy(before, before + 256, saved_);
    return PostMessage(kRestoreMessage) != FALSE;
  }

 protected:
  // SetKeyboardState acts on the calling thread's key table. Messages are handled on the thread
  // that created the window, so the table changed here is that thread's own.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kRestoreMessage) return CWnd::WindowProc(message, wParam, lParam);
    ::SetKeyboardState(saved_);
    return 0;
  }

 private:
  static constexpr UINT kRestoreMessage = WM_USER + 1;
  BYTE saved_[256] = {};
};

// Null when there is no application, no active frame, or when the active view is of another class.
CorvelView* ShortcutTargetView() {
  CorvelApp* app = GetCorvelApp();
  CFrameWnd* frame = app ? app->GetActiveFrame() : nullptr;
  return frame ? dynamic_cast<CorvelView*>(frame->GetActiveView()) : nullptr;
}

bool DoShortcut(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString key;
  bool shift = false, control = false, alt = false;
  if (!ParseJSArgs(cx, argc, args.array(), "doShortcut", u"%S,%B,%B,%B", &key, &shift, &control, &alt)) return false;
  CorvelView* view = ShortcutTargetView();
  // Fails the script call before the keyboard state is touched, so there is nothing to put back on
  // this path.
  if (!view || key.IsEmpty()) return false;
  BYTE before[256];
  ::GetKeyboardState(before);
  BYTE pressed[256];
  std::copy(before, before + 256, pressed);
  // The high bit of an entry means the key is down. OR keeps the low toggle bit: 0x01 becomes
  // 0x81.
  if (shift) pressed[VK_SHIFT] |= 0x80;
  if (control) pressed[VK_CONTROL] |= 0x80;
  if (alt) pressed[VK_MENU] |= 0x80;
  ::SetKeyboardState(pressed);
  // The first character is sent as a virtual key code, so letters have to come in upper case: "S"
  // is 0x53, the S key, but "s" is 0x73, which is VK_F4. The last argument is a repeat count of 1.
  const BOOL posted =
      view->PostMessage(alt ? kShortcutSystemKeyDown : kShortcutKeyDown, static_cast<WPARAM>(key[0]), 1);
  // Without the note the keys would stay pressed: they are put back now.
  if (!ModifierRestoreWindow::Instance().PostRestore(before)) ::SetKeyboardState(before);
  // Nonzero says the key was queued; the view has not necessarily handled it yet.
  args.rval().setInt32(posted);
  return true;
}

bool DialogCallback(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString function;
  if (!ParseJSArgs(cx, argc, args.array(), "dialogCallback", u"%S", &function)) return false;
  // toObject may be called on an object value only, hence the test. A call without a usable
  // document falls back to the current one.
  CorvelDoc* document = args.thisv().isObject() ? GetJSObjectDocument(&args.thisv().toObject()) : nullptr;
  SetPendingDialogCallback(document ? document : GetJSCurrentDocument(), function);
  return true;
}

// There is no terminating entry, so a reader has to go by the span's length. The number after each
// function is the argument count the script sees.
constexpr JSFunctionSpec kAutotestFunctions[] = {
    JS_GUARDED_FN("setAutoTest", SetAutoTest, 1, 0),
    JS_GUARDED_FN("setQuitOnAssert", SetQuitOnAssertNative, 1, 0),
    JS_GUARDED_FN("executeUnitTestsAndReturnString", ExecuteUnitTests, 0, 0),
    JS_GUARDED_FN("snapshotString", SnapshotString, 2, 0),
    JS_GUARDED_FN("snapshotPI", SnapshotPanels, 1, 0),
    JS_GUARDED_FN("snapshotDocExact", SnapshotDocExact, 1, 0),
    JS_GUARDED_FN("getActivePIIDD", ActivePanelDialogId, 0, 0),
    JS_GUARDED_FN("getActiveSubPIIDD", ActivePanelDialogId, 0, 0),
    JS_GUARDED_FN("doShortcut", DoShortcut, 4, 0),
    JS_GUARDED_FN("dialogCallback", DialogCallback, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationAutotestFunctions() { return kAutotestFunctions; }
