/*
 * Gives scripts their functions over the program's windows. The natives unpack their arguments,
 * find a frame, view or window handle, and pass the work to the window system, the application
 * object or a hook from GetApplicationNeighbours. ActiveDocumentFrame is the shared way to the
 * active frame, and MessageTarget chooses the window for postMessage. The table at the end ties
 * script names to natives, and ApplicationWindowFunctions hands it out. The only state kept
 * between calls is g_inHelp, which stops openHelpURL from entering itself again.
 */
#include "script/api/application/interface/window_natives.h"

#include <unistd.h>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/mdi.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/base/system/show_window.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_placement.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_state.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_documents.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/text_result.h"
#include "script/api/commands/command_call.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/focus_area.h"
#include "shell/app/frames/managers/frame_manager.h"

namespace {

enum : UINT {
  kMDITile = 0x0226,
  kMDICascade = 0x0227,
  kComboSelect = 0x014E,
  kCommand = 0x0111,
};
// The wParam sent with kMDITile to tile horizontally; tileVertically sends 0 in its place.
constexpr UINT kTileHorizontal = 1;
constexpr UINT kSelectionChange = 1;
constexpr DWORD kHelpContents = 0xFFFF0000;
constexpr DWORD kHelpIndexTopic = 95727;
// Added to the id a script gives browseHelp, so id 5 asks for 0x20005.
constexpr DWORD kHelpIdBase = 0x20000;
constexpr UINT kHelpContext = 1;

// Set while openHelpURL is showing help, so that a nested call returns at once.
bool g_inHelp = false;

// Null when nothing is active or the active target is another kind of frame, so callers test the
// result.
CorvelFrame* ActiveDocumentFrame() { return dynamic_cast<CorvelFrame*>(ActiveFrameTarget()); }

// The result tells three cases apart: undefined without an active document frame, null for a frame
// whose document view has no document, and otherwise the page's document object.
bool GetActiveWindowNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CorvelFrame* frame = ActiveDocumentFrame();
  if (!frame) return true;
  CorvelDoc* page = frame->DocumentViewDocument();
  if (!page) {
    args.rval().setNull();
    return true;
  }
  return ReadJSDocumentObject(cx, page, args.rval());
}

// The frame of the page's first view that sits in a document frame, else
// the frame whose document view shows the page.
CorvelFrame* FrameShowing(CorvelDoc* page, CView*& view) {
  // Stays null when the frame is found only by the second search below, which tells the caller
  // that there is no view to make active.
  view = nullptr;
  for (CView* shown : page->GetViews()) {
    if (auto* frame = dynamic_cast<CorvelFrame*>(shown->GetParentFrame())) {
      view = shown;
      return frame;
    }
  }
  for (CorvelFrame* frame : DocumentFrames()) {
    if (frame->DocumentViewDocument() == page) return frame;
  }
  return nullptr;
}

bool SetActiveWindowNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject object(cx);
  bool focus = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setActiveWindow", u"%O%*B", &object, &focus)) return false;
  CorvelDoc* page = GetJSObjectDocument(object);
  CView* view = nullptr;
  CorvelFrame* frame = page ? FrameShowing(page, view) : nullptr;
  // A page without a frame, or a frame without a window, leaves everything as it is; the script
  // gets undefined, not an error.
  if (!frame || !frame->m_hWnd) return true;
  JSDocChangeScope change;
  if (frame != ActiveDocumentFrame()) {
    // The frame manager keeps its order of recent frames as it activates.
    CorvelApp* app = GetCorvelApp();
    if (CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr) {
      manager->ActivateFrame(frame);
    } else {
      frame->ActivateFrame();
    }
  } else if (IsWindowMinimized(frame->m_hWnd)) {
    // The frame is already the active one here, so the activation above was skipped and a
    // minimized window has to be restored separately.
    frame->ShowWindow(SW_RESTORE);
  } else {
    ::SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // The view is null when FrameShowing found the frame by its document view; the frame then keeps
  // the active view it has.
  if (focus && view && frame->GetActiveView() != view) frame->SetActiveView(view);
  return true;
}

// Message and flag are template arguments so that each instantiation has the plain native
// signature the function table needs. One body thus serves cascade and both tilings.
template <UINT Message, UINT Flag>
bool ArrangeDocuments(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (main && main->m_hWndMDIClient) ::SendMessageW(main->m_hWndMDIClient, Message, Flag, 0);
  return true;
}

bool GetFocusNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  bool longForm = false;
  if (!ParseJSArgs(cx, argc, args.array(), "getFocus", u"%*B", &longForm)) return false;
  CString area;
  // An installed hook takes precedence over GetFocusAreaName; both are called with the same
  // arguments.
  const auto focusArea = GetApplicationNeighbours().focusAreaName;
  (focusArea ? focusArea : GetFocusAreaName)(area, longForm);
  return SetTextResult(cx, area, args.rval());
}

// Messages from scripts go to this program's windows only: a foreground
// window of another program is never the target.
bool IsOwnWindow(HWND window) {
  DWORD process = 0;
  // GetWindowThreadProcessId returns 0 when it fails, and process then says nothing about the
  // owner.
  return window && ::GetWindowThreadProcessId(window, &process) != 0 && process == static_cast<DWORD>(::getpid());
}

HWND MessageTarget(const CString& which) {
  if (which == u"frame") {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
  }
  if (which == u"document") {
    CorvelFrame* frame = ActiveDocumentFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    // A view counts only when its document is a CorvelDoc; otherwise there is no target and
    // postMessage fails.
    return view && dynamic_cast<CorvelDoc*>(view->GetDocument()) ? view->m_hWnd : nullptr;
  }
  // Any word other than frame, document and focus ends up here as the foreground window.
  const HWND window = which == u"focus" ? ::GetFocus() : ::GetForegroundWindow();
  return IsOwnWindow(window) ? window : nullptr;
}

bool PostMessageNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString which, text;
  int message = 0, first = 0, second = 0;
  // The type of the fourth argument picks the call: an int32 is posted and returns without
  // waiting, anything else is read as text and sent. The text must be sent, since its pointer
  // refers to a local string that is gone once this function returns.
  const bool posted = args.length() > 3 && args[3].isInt32();
  const bool parsed =
      posted ? ParseJSArgs(cx, argc, args.array(), "postMessage", u"%S,%d%d%d", &which, &message, &first, &second)
             : ParseJSArgs(cx, argc, args.array(), "postMessage", u"%S,%d%d%S", &which, &message, &first, &text);
  if (!parsed) return false;
  const HWND target = MessageTarget(which);
  if (!target) return false;
  const UINT id = static_cast<UINT>(message);
  LRESULT result = 0;
  if (posted) {
    result = ::PostMessageW(target, id, static_cast<WPARAM>(first), static_cast<LPARAM>(second));
  } else {
    result = ::SendMessageW(target, id, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(text.GetString()));
  }
  // A combo box does not notify its parent when its selection is set by message, so the
  // notification is posted here. For control id 100 the wParam is 0x10064: the id in the low word,
  // kSelectionChange in the high word.
  if (id == kComboSelect) {
    const WPARAM notification = MAKEWPARAM(::GetDlgCtrlID(target), kSelectionChange);
    ::PostMessageW(::GetParent(target), kCommand, notification, reinterpret_cast<LPARAM>(target));
  }
  args.rval().setInt32(static_cast<int32_t>(result));
  return true;
}

bool EnableDialogInput(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (args.length() != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"enableDialogInput");
    return false;
  }
  bool enable = false;
  if (!ParseJSArgs(cx, argc, args.array(), "enableDialogInput", u"%B", &enable)) return false;
  const auto formDialog = GetApplicationNeighbours().formDialogWindow;
  // A missing hook is a script error, while a hook that returns no window just leaves nothing to
  // enable or disable.
  if (!formDialog) return ReportEmptySlot(cx, "ApplicationNeighbours.formDialogWindow", "enableDialogInput");
  if (const HWND window = formDialog()) ::EnableWindow(window, enable);
  return true;
}

bool OpenHelpURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (args.length() < 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"openHelpURL");
    return false;
  }
  CString topic;
  // Converted before g_inHelp is set, so a failed conversion cannot leave the flag on.
  if (!JSValueToCString(cx, args[0], topic)) return false;
  if (g_inHelp) return true;
  g_inHelp = true;
  // Exactly three arguments open the help contents and ignore the topic; with any other count the
  // topic is shown if it is not empty.
  if (args.length() == 3) {
    if (CorvelApp* app = GetCorvelApp()) app->ShowHelp(kHelpContents, kHelpContext);
  } else if (!topic.IsEmpty() && GetApplicationNeighbours().showHelpTopic) {
    GetApplicationNeighbours().showHelpTopic(topic);
  }
  // Cleared by hand, so a return added between here and the line that sets it must clear it too,
  // or later calls would do nothing.
  g_inHelp = false;
  args.rval().setBoolean(true);
  return true;
}

bool BrowseHelp(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  int id = 0;
  // Kept apart from the value because 0 is a usable id: browseHelp(0) asks for 0x20000,
  // browseHelp() for kHelpIndexTopic.
  const bool given = argc > 0;
  if (!ParseJSArgs(cx, argc, args.array(), "browseHelp", u"%*d", &id)) return false;
  if (CorvelApp* app = GetCorvelApp()) {
    app->ShowHelp(given ? static_cast<DWORD>(id) + kHelpIdBase : kHelpIndexTopic, kHelpContext);
  }
  return true;
}

// Help > Keyboard Shortcuts: true when the page was shown.
bool ShowKeyboardShortcuts(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const auto show = GetApplicationNeighbours().showKeyboardShortcuts;
  args.rval().setBoolean(show && show());
  return true;
}

// The ArrangeDocuments entries are in parentheses because the preprocessor would otherwise split
// them at the comma between the template arguments.
constexpr JSFunctionSpec kWindowFunctions[] = {
    JS_GUARDED_FN("getActiveWindow", GetActiveWindowNative, 0, 0),
    JS_GUARDED_FN("setActiveWindow", SetActiveWindowNative, 2, 0),
    JS_GUARDED_FN("cascade", (ArrangeDocuments<kMDICascade, 0>), 0, 0),
    JS_GUARDED_FN("tileHorizontally", (ArrangeDocuments<kMDITile, kTileHorizontal>), 0, 0),
    JS_GUARDED_FN("tileVertically", (ArrangeDocuments<kMDITile, 0>), 0, 0),
    JS_GUARDED_FN("getFocus", GetFocusNative, 1, 0),
    JS_GUARDED_FN("postMessage", PostMessageNative, 4, 0),
    JS_GUARDED_FN("enableDialogInput", EnableDialogInput, 1, 0),
    JS_GUARDED_FN("openHelpURL", OpenHelpURL, 1, 0),
    JS_GUARDED_FN("browseHelp", BrowseHelp, 1, 0),
    JS_GUARDED_FN("showKeyboardShortcuts", ShowKeyboardShortcuts, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationWindowFunctions() { return kWindowFunctions; }

bool IsWindowMinimized(HWND window) {
  // GetWindowPlacement needs length filled in beforehand. If the call fails, the window counts as
  // not minimized.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  return ::GetWindowPlacement(window, &placement) && placement.showCmd == SW_SHOWMINIMIZED;
}
