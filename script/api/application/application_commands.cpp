/*
 * Lets scripts run the program's menu commands, ask whether they are enabled, save documents and
 * step between document windows. Most natives are templates filled in with a command number and a
 * function that picks the target window: the active document frame, the edit target or the main
 * window. The target is asked whether the command is enabled before a WM_COMMAND is sent, and a
 * disabled command is reported to the script as unavailable. Commands that close pages are put off
 * until the running scripts end. Saving also suspends the page's edits, and natives that change a
 * page run inside a change scope.
 */
#include "script/api/application/application_commands.h"

#include <algorithm>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/suspended_edits.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/win_app.h"
#include "platform/base/system/show_window.h"
#include "platform/win/windows/window_placement.h"
#include "script/api/application/application_documents.h"
#include "script/api/application/browser_preview.h"
#include "script/api/application/interface/command_target.h"
#include "script/api/application/open_with.h"
#include "script/api/commands/document_commands.h"
#include "script/api/routines/command_probe.h"
#include "script/nodes/js_document_reference.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/js_watchdog.h"
#include "script/runtime/script_messages.h"
#include "shell/app/frames/document/cz_corvel_frame.h"

namespace {

enum : UINT {
  kIdSave = 57603,
  kIdSaveAs = 57604,
  kIdPrint = 57607,
  kIdClear = 57632,
  kIdCopy = 57634,
  kIdCut = 57635,
  kIdUndo = 57643,
  kIdRedo = 57644,
  kIdAbout = 57664,
  kIdSelectAll = 30009,
  kIdEditBrowserList = 30192,
  kIdCloseOtherFiles = 30243,
  kIdCloseAll = 30244,
  kIdSaveToRemoteServer = 30246,
  kIdSaveAll = 30249,
  kIdEditFontList = 30283,
  kIdGridSettings = 30284,
  kIdExportEditableRegions = 32062,
  kIdPaste = 57637,
  kIdStatusBar = 59393,
  // These two are sent as WM_SYSCOMMAND, unlike the numbers above, which are WM_COMMAND
  // identifiers.
  kSysCommandNextWindow = 61504,
  kSysCommandPrevWindow = 61520,
};

// The result is false in every case, so a caller can report and fail in one return statement.
// Without a context the failure is silent.
bool Report(JSContext* cx, const char* nativeName) {
  if (cx) ReportUnavailable(cx, nativeName);
  return false;
}

// The common path of the frame, edit and main window commands. A missing target and a disabled
// command are reported the same way.
bool RunOn(JSContext* cx, CWnd* target, const char* nativeName, UINT commandId) {
  if (!target || !IsWindowCommandEnabled(target, commandId)) return Report(cx, nativeName);
  // SendMessage returns only after the command has been handled, including any modal dialog, so
  // the counter reset below comes after the user's wait.
  target->SendMessage(WM_COMMAND, commandId, 0);
  // A dialog the command opened waited on the user: that time is not the
  // script's.
  ResetScriptLoopCounter();
  return true;
}

// Closing pages frees documents the running scripts may still use: the
// command waits for them to end.
bool RunPageClosingCommand(JSContext* cx, const char* nativeName, UINT commandId) {
  CWnd* target = MainWindowTarget();
  if (!target || !IsWindowCommandEnabled(target, commandId)) return Report(cx, nativeName);
  // A true result means that the command was accepted for later, not that pages have closed. The
  // script may go on using its documents until it ends.
  SendClosingCommandAfterScripts(commandId);
  return true;
}

template <bool (*Enabled)(UINT), UINT Command>
bool CanRunProgramCommand(JSContext*, unsigned argc, JS::Value* vp) {
  // The check and the command number are template arguments, so one body serves all the "can" rows
  // and differs only in which window is asked.
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(Enabled(Command));
  return true;
}

template <bool (*Run)(JSContext*, const char*, UINT), UINT Command, const char* Name, bool ChangesPage>
bool RunProgramCommand(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  // Undo and redo are the rows that pass ChangesPage as true; the others run without a change
  // scope.
  if (!ChangesPage) return Run(cx, Name, Command);
  // Stays alive until Run has returned, so the whole command falls inside the scope.
  JSDocChangeScope change;
  return Run(cx, Name, Command);
}

bool DeleteSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  // A separate check on top of the enabled test in RunEditCommand; both must pass before the clear
  // command is sent.
  if (!IsDeleteSelectionAllowed()) return Report(cx, "deleteSelection");
  return RunEditCommand(cx, "deleteSelection", kIdClear);
}

CorvelDoc* DocumentArgument(JSContext* cx, const JS::CallArgs& args, const char* name) {
  // get(0) gives undefined when the argument is missing, so a missing argument, a plain value and
  // an object without a document all end in the same error about argument 1.
  JSObject* object = args.get(0).isObject() ? &args.get(0).toObject() : nullptr;
  CorvelDoc* page = object ? GetJSObjectDocument(object) : nullptr;
  if (!page) JSReportErrorFormat(cx, kMsgWrongArgumentType, name, 1);
  return page;
}

// The active editing view repaints a page it shows once it was saved.
void RepaintActiveViewOf(CorvelDoc* page) {
  auto* frame = dynamic_cast<CorvelFrame*>(ActiveFrameTarget());
  CView* view = frame ? frame->GetActiveView() : nullptr;
  // A view that is not a Corvel view, shows another page or has no window yet is left alone.
  if (!CorvelView::CastToCorvelView(view) || view->GetDocument() != page || !view->m_hWnd) return;
  // One pixel is enough to make Windows send the view a paint message; the painting happens later,
  // not inside this call.
  const RECT corner{0, 0, 1, 1};
  view->InvalidateRect(&corner);
}

bool SaveDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // Declared before the suspended edits, so it is destroyed after them: the edits' scope closes
  // first, then the change scope.
  JSDocChangeScope change;
  JS::RootedObject object(cx);
  CString url;
  if (!ParseJSArgs(cx, argc, args.array(), "saveDocument", u"%O %*S", &object, &url)) return false;
  CorvelDoc* page = DocumentArgument(cx, args, "saveDocument");
  if (!page) return false;
  // Lasts until the function returns, so it covers both the plain save and the save to a given
  // URL.
  const SuspendedEdits savedOutsideTheScriptsEdit(page);
  // Without a URL, or with an empty one, the page is saved through the ordinary save command,
  // which acts on the document object rather than on a path.
  if (url.IsEmpty()) {
    RunDocumentCommand(cx, object, "saveDocument", kIdSave);
    // The command's result is ignored and its error is cleared, so a save command that can't run
    // does not stop the script. The script gets undefined on this path, not a boolean.
    JS_ClearPendingException(cx);
    RepaintActiveViewOf(page);
    return true;
  }
  CString unescaped, pageURL, path;
  int position = 0;
  UnescapeURL(url, unescaped, &position, 65001);
  // The page's own path becomes a file URL to serve as the base, the given URL is resolved against
  // it, and the result is turned back into a path for saving.
  PathToFileURL(page->GetPathName().GetString(), pageURL);
  FileURLToPath(ResolveScriptURL(pageURL, unescaped).GetString(), path);
  // An empty path gives false without a save attempt. A failed save is also returned as false
  // rather than raised as an error, so the script has to check the result.
  args.rval().setBoolean(!path.IsEmpty() && page->OnSaveDocument(path.GetString()));
  RepaintActiveViewOf(page);
  return true;
}

template <UINT Command, const char* Name>
bool RunOnDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JSDocChangeScope change;
  JS::RootedObject object(cx);
  if (!ParseJSArgs(cx, argc, args.array(), Name, u"%O", &object)) return false;
  // The document is looked up only when the script passed an object. The suspension lasts until
  // the command has returned.
  const SuspendedEdits savedOutsideTheScriptsEdit(object ? GetJSObjectDocument(object) : nullptr);
  return RunDocumentCommand(cx, object, Name, Command);
}

bool IsMaximized(CWnd* frame) {
  // Windows requires the length field to be set before the call. If the call fails, the frame
  // counts as not maximised.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  return GetWindowPlacement(frame->m_hWnd, &placement) && placement.showCmd == SW_MAXIMIZE;
}

// Minimised and restored frames step through the framework's window list;
// with a maximised one the frame manager's order decides.
template <bool Forward>
bool GoToDocument(JSContext*, unsigned argc, JS::Value* vp) {
  // Having no document open is not an error: the script gets undefined and nothing moves.
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  const std::vector<CorvelFrame*> frames = DocumentFrames();
  CorvelFrame* active = frames.empty() ? nullptr : frames.front();
  if (!active || !active->m_hWnd) return true;
  // The message goes to the active frame itself, and the order used further down plays no part in
  // this case.
  if (!IsMaximized(active)) {
    active->SendMessage(WM_SYSCOMMAND, Forward ? kSysCommandNextWindow : kSysCommandPrevWindow, 0);
    return true;
  }
  const auto at = std::find(frames.begin(), frames.end(), active);
  const size_t count = frames.size();
  const size_t index = static_cast<size_t>(at - frames.begin());
  // The active frame is the front one, so index is 0. With three frames, forward picks (0 + 1) % 3
  // = 1 and backward picks (0 + 3 - 1) % 3 = 2. Adding count first keeps the unsigned subtraction
  // from wrapping below zero. With a single frame both give the active one, and nothing is
  // activated.
  CorvelFrame* next = frames[Forward ? (index + 1) % count : (index + count - 1) % count];
  if (next != active) next->ActivateFrame();
  return true;
}

// The status bar command toggles the bar: it runs only when the bar's
// state differs from the one asked for.
bool SetShowStatusBar(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool show = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setShowStatusBar", u"%B", &show)) return false;
  auto* frame = dynamic_cast<CZCorvelFrame*>(ActiveFrameTarget());
  if (!frame || !::IsWindow(frame->StatusBar().m_hWnd)) return false;
  // Reads the bar's own style bit rather than calling IsWindowVisible, which would also say no
  // when a parent window is hidden.
  const bool shown = (frame->StatusBar().GetStyle() & WS_VISIBLE) != 0;
  // When the bar is shown and true is asked for, nothing is sent, as the toggle would hide it.
  // When false is asked for, the command runs once and hides it.
  return shown == show || RunFrameCommand(cx, "setShowStatusBar", kIdStatusBar);
}

// A string literal can't be a template argument, so the names that RunProgramCommand and
// RunOnDocument use in their reports are kept as named arrays. Each should match the name in its
// row of the table below.
constexpr char kUndo[] = "undo";
constexpr char kRedo[] = "redo";
constexpr char kClipCopy[] = "clipCopy";
constexpr char kClipCut[] = "clipCut";
constexpr char kSelectAll[] = "selectAll";
constexpr char kPrint[] = "print";
constexpr char kEditBrowserList[] = "editBrowserList";
constexpr char kEditFontList[] = "editFontList";
constexpr char kShowGridSettings[] = "showGridSettingsDialog";
constexpr char kShowAbout[] = "showAboutBox";
constexpr char kSaveAll[] = "saveAll";
constexpr char kCloseAll[] = "closeAll";
constexpr char kCloseOtherFiles[] = "closeOtherFiles";
constexpr char kSaveDocumentAs[] = "saveDocumentAs";
constexpr char kSaveToRemote[] = "saveDocumentToRemoteServer";

// The extra parentheses around the template rows keep their commas from being read as separators
// of the macro's arguments. A new command usually needs a "can" row and a run row that use the
// same target, or the answer and the action may concern different windows.
constexpr JSFunctionSpec kProgramCommandFunctions[] = {
    JS_GUARDED_FN("canUndo", (CanRunProgramCommand<IsEditCommandEnabled, kIdUndo>), 0, 0),
    JS_GUARDED_FN("canRedo", (CanRunProgramCommand<IsEditCommandEnabled, kIdRedo>), 0, 0),
    JS_GUARDED_FN("canSelectAll", (CanRunProgramCommand<IsEditCommandEnabled, kIdSelectAll>), 0, 0),
    JS_GUARDED_FN("canPrint", (CanRunProgramCommand<IsEditCommandEnabled, kIdPrint>), 0, 0),
    JS_GUARDED_FN("canClipCopy", (CanRunProgramCommand<IsEditCommandEnabled, kIdCopy>), 0, 0),
    JS_GUARDED_FN("canClipCut", (CanRunProgramCommand<IsEditCommandEnabled, kIdCut>), 0, 0),
    JS_GUARDED_FN("canClipPaste", (CanRunProgramCommand<IsEditCommandEnabled, kIdPaste>), 0, 0),
    JS_GUARDED_FN("canExportEditableRegionsAsXML",
                  (CanRunProgramCommand<IsFrameCommandEnabled, kIdExportEditableRegions>), 0, 0),
    JS_GUARDED_FN("canExportTemplateDataAsXML", (CanRunProgramCommand<IsFrameCommandEnabled, kIdExportEditableRegions>),
                  0, 0),
    JS_GUARDED_FN("undo", (RunProgramCommand<RunEditCommand, kIdUndo, kUndo, true>), 0, 0),
    JS_GUARDED_FN("redo", (RunProgramCommand<RunEditCommand, kIdRedo, kRedo, true>), 0, 0),
    JS_GUARDED_FN("clipCopy", (RunProgramCommand<RunEditCommand, kIdCopy, kClipCopy, false>), 0, 0),
    JS_GUARDED_FN("clipCut", (RunProgramCommand<RunEditCommand, kIdCut, kClipCut, false>), 0, 0),
    JS_GUARDED_FN("selectAll", (RunProgramCommand<RunEditCommand, kIdSelectAll, kSelectAll, false>), 0, 0),
    JS_GUARDED_FN("print", (RunProgramCommand<RunEditCommand, kIdPrint, kPrint, false>), 0, 0),
    JS_GUARDED_FN("deleteSelection", DeleteSelection, 0, 0),
    JS_GUARDED_FN("editBrowserList", (RunProgramCommand<RunFrameCommand, kIdEditBrowserList, kEditBrowserList, false>),
                  0, 0),
    JS_GUARDED_FN("editFontList", (RunProgramCommand<RunFrameCommand, kIdEditFontList, kEditFontList, false>), 0, 0),
    JS_GUARDED_FN("showGridSettingsDialog",
                  (RunProgramCommand<RunFrameCommand, kIdGridSettings, kShowGridSettings, false>), 0, 0),
    JS_GUARDED_FN("showAboutBox", (RunProgramCommand<RunMainWindowCommand, kIdAbout, kShowAbout, false>), 0, 0),
    JS_GUARDED_FN("saveAll", (RunProgramCommand<RunMainWindowCommand, kIdSaveAll, kSaveAll, false>), 0, 0),
    JS_GUARDED_FN("closeAll", (RunProgramCommand<RunPageClosingCommand, kIdCloseAll, kCloseAll, false>), 0, 0),
    JS_GUARDED_FN("closeOtherFiles",
                  (RunProgramCommand<RunPageClosingCommand, kIdCloseOtherFiles, kCloseOtherFiles, false>), 0, 0),
    JS_GUARDED_FN("saveDocument", SaveDocument, 2, 0),
    JS_GUARDED_FN("saveDocumentAs", (RunOnDocument<kIdSaveAs, kSaveDocumentAs>), 1, 0),
    JS_GUARDED_FN("saveDocumentToRemoteServer", (RunOnDocument<kIdSaveToRemoteServer, kSaveToRemote>), 1, 0),
    JS_GUARDED_FN("setShowStatusBar", SetShowStatusBar, 1, 0),
    JS_GUARDED_FN("goToNextDocument", GoToDocument<true>, 0, 0),
    JS_GUARDED_FN("goToPrevDocument", GoToDocument<false>, 0, 0),
    JS_GUARDED_FN("browseDocument", BrowseDocument, 2, 0),
    JS_GUARDED_FN("openWithBrowseDialog", OpenWithBrowseDialog, 1, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationCommandFunctions() { return kProgramCommandFunctions; }

// Takes the first of the document frames as the active one; null when no document is open.
CWnd* ActiveFrameTarget() {
  const std::vector<CorvelFrame*> frames = DocumentFrames();
  return frames.empty() ? nullptr : frames.front();
}

// Falls back to the active document frame when the application has no main window, and may still
// return null.
CWnd* MainWindowTarget() {
  CWnd* main = AfxGetMainWnd();
  return main ? main : ActiveFrameTarget();
}

// The target depends on the command, so the check and the run must pass the same number to end up
// at the same window.
CWnd* EditTarget(UINT commandId) {
  CWnd* target = GetSiteCommandTarget(nullptr, commandId);
  return target ? target : MainWindowTarget();
}

// These three checks pick their target through the same functions as the matching Run functions
// below, so canUndo and undo ask the same target function.
bool IsFrameCommandEnabled(UINT commandId) { return IsWindowCommandEnabled(ActiveFrameTarget(), commandId) != 0; }
bool IsEditCommandEnabled(UINT commandId) { return IsWindowCommandEnabled(EditTarget(commandId), commandId) != 0; }
bool IsMainWindowCommandEnabled(UINT commandId) { return IsWindowCommandEnabled(MainWindowTarget(), commandId) != 0; }

bool RunFrameCommand(JSContext* cx, const char* nativeName, UINT commandId) {
  return RunOn(cx, ActiveFrameTarget(), nativeName, commandId);
}
bool RunEditCommand(JSContext* cx, const char* nativeName, UINT commandId) {
  return RunOn(cx, EditTarget(commandId), nativeName, commandId);
}
bool RunMainWindowCommand(JSContext* cx, const char* nativeName, UINT commandId) {
  return RunOn(cx, MainWindowTarget(), nativeName, commandId);
}
// Does not go through RunOn, because this kind of command has its own enabled check instead of the
// window's. Otherwise it keeps the same order: check, send, then reset the counter.
bool RunApplicationCommand(JSContext* cx, const char* nativeName, UINT commandId) {
  CWnd* target = ApplicationCommandTarget();
  if (!target || !IsApplicationCommandEnabled(commandId, nullptr)) return Report(cx, nativeName);
  target->SendMessage(WM_COMMAND, commandId, 0);
  // A dialog the command opened waited on the user: that time is not the
  // script's.
  ResetScriptLoopCounter();
  return true;
}
