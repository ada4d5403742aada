/*
 * Answers scripts about a single page, closes a page's frame and hands the program's lists to
 * scripts as arrays. Natives that take a document object share one helper, which parses the
 * argument and finds its page; the list natives fill a string array and share one converter.
 * Closing depends on its order: the frame and the script use are looked up while the page's script
 * objects exist, then the objects are released, then the frame's command runs. The undo and redo
 * texts come from one template that reads the running page's history. The table at the end ties
 * the functions to their script names.
 */
#include "script/api/application/application_document_state.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_history.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/neighbours/empty_slot.h"
#include "media/preview/browser_list.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/recent_file_list.h"
#include "platform/afx/win_app.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/interface/command_target.h"
#include "script/api/application/interface/program_lists.h"
#include "script/api/commands/document_commands.h"
#include "script/api/routines/page_windows.h"
#include "script/nodes/js_array_proxy.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

constexpr UINT kIdCloseFrame = 30280;
constexpr UINT kMsgUndoText = 2043;
constexpr UINT kMsgRedoText = 2039;

// Keeps two outcomes apart: parsed is false when the arguments were wrong and the native must
// fail, while a null page with parsed true means the object was null or leads to no page. The
// object is handed back as well, because closeDocument finds the frame from it.
CorvelDoc* ObjectPage(JSContext* cx, unsigned argc, const JS::CallArgs& args, const char* name,
                      JS::MutableHandleObject object, bool& parsed) {
  JS::RootedObject given(cx);
  parsed = ParseJSArgs(cx, argc, args.array(), name, u"%O", &given);
  object.set(given);
  return parsed && given ? GetJSObjectDocument(given) : nullptr;
}

bool CanFinishDocLater(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject object(cx);
  bool parsed = false;
  CorvelDoc* page = ObjectPage(cx, argc, args, "canFinishDocLater", &object, parsed);
  if (!parsed) return false;
  // An object whose document has been released parses well but has no page, so the answer is false
  // and not an error.
  args.rval().setBoolean(page != nullptr);
  return true;
}

bool CanShowDesignView(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject object(cx);
  bool parsed = false;
  CorvelDoc* page = ObjectPage(cx, argc, args, "canShowDesignView", &object, parsed);
  if (!parsed) return false;
  // No page, or a page that has only source, settles the answer as false before the extension is
  // looked at.
  bool design = page && !page->IsSourceOnlyDocument();
  if (design) {
    CString extension;
    page->GetDefaultExtension(extension);
    const auto opensAsCode = GetApplicationNeighbours().opensAsCode;
    // The slot can only take the design view away. While it is empty no extension counts as code
    // and design stays true.
    design = !(opensAsCode && opensAsCode(extension));
  }
  args.rval().setBoolean(design);
  return true;
}

// Ends in one of three ways: the close is put off because the frame owns a running dialog, the
// frame refuses the command and the native fails, or the command runs and the frame is closed.
bool CloseDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject object(cx);
  bool parsed = false;
  CorvelDoc* page = ObjectPage(cx, argc, args, "closeDocument", &object, parsed);
  if (!parsed) return false;
  CFrameWnd* frame = object ? GetDocumentParentFrame(object) : nullptr;
  const auto owner = GetDocumentStateNeighbours().runningDialogOwner;
  // Without form dialogs no frame can be a running dialog's.
  if (!owner) NoteEmptySlot("DocumentStateNeighbours.runningDialogOwner");
  // The dialog's own frame closes once the dialog's script has ended.
  if (frame && owner && owner() == frame) {
    // Returning here leaves the page's script objects in place, since the dialog's script is still
    // running and may use them. The caller gets undefined, as after an immediate close.
    RequestFrameCloseAfterScripts(frame);
    return true;
  }
  // Asked while the running scripts still name the page.
  const bool scriptUsesPage = JSScriptUsesDocument(page);
  if (page) ReleaseDocumentJSObjects(page);
  // Without its script objects the page's object no longer leads to the frame.
  const bool closed = RunDocumentFrameCommand(cx, frame, "closeDocument", kIdCloseFrame);
  if (closed) CloseFrameForScript(frame, page, scriptUsesPage);
  // Runs whether or not the frame closed, so selection changes held back so far are reported on
  // both paths.
  ReportPendingSelectionChanges();
  return closed;
}

// Common end of the list natives. A null array means the script array could not be made, and the
// caller then returns false to the engine.
bool SetListResult(JSContext* cx, const CStringArray& items, JS::MutableHandleValue rval) {
  JSArrayProxy array(cx, items);
  if (!array.Array()) return false;
  rval.setObject(*array.Array());
  return true;
}

bool GetTranslatorList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CStringArray names;
  GetTranslatorNames(names);
  return SetListResult(cx, names, args.rval());
}

// A program without a recent-file list leaves the result undefined.
bool GetRecentFileList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CWinApp* app = AfxGetApp();
  // Undefined lets a script tell a program that keeps no list from one whose list is empty.
  if (!app || !app->m_pRecentFileList) return true;
  CStringArray urls;
  GetRecentFileURLs(urls);
  return SetListResult(cx, urls, args.rval());
}

// The names of the outside browsers pages are previewed in, in list order.
bool GetBrowserNames(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The program's own list accessor already has the name GetBrowserList, so the native is called
  // differently here; scripts reach it as getBrowserList.
  const BrowserList& list = GetBrowserList();
  CStringArray names;
  for (int i = 0; i < list.Count(); ++i) names.Add(list.At(i).name);
  return SetListResult(cx, names, args.rval());
}

// The tag libraries' tags that have a script model, in library order.
bool GetThirdPartyNonEmptyScriptModelTags(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CStringList listed;
  GetTagLibraryRegistry().ListTagsDefinedTagLibraries(listed);
  CStringArray names;
  // GetNext returns the entry and moves the position on, which becomes null after the last one; an
  // empty list starts at null and the loop never runs.
  for (POSITION at = listed.GetHeadPosition(); at;) names.Add(listed.GetNext(at));
  return SetListResult(cx, names, args.rval());
}

// "Undo" or "Redo", followed by the label of the running page's next step
// when the command would go to a document frame or the main window.
template <bool Undo>
bool GetStepText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text = FormatScriptMessage(Undo ? kMsgUndoText : kMsgRedoText);
  CWnd* main = AfxGetMainWnd();
  CWnd* target = ApplicationCommandTarget();
  // Any other target, or none, gets the bare word, because the page's history would not describe
  // what the command does there.
  const bool labelled = target && (dynamic_cast<CorvelFrame*>(target) || target == main);
  // The step is read from the page whose script runs, not from a page belonging to the target
  // frame.
  CorvelDoc* page = GetJSCurrentDocument();
  EditDescriptor step;
  if (labelled && page) {
    const EditHistory& history = page->GetHistory();
    const int found = Undo ? history.GetUndoDescriptor(&step) : history.GetRedoDescriptor(&step);
    // A step labelled "Title" turns "Undo" into "Undo Title". Without a step, or with an empty
    // label, no trailing space is added.
    if (found && !step.GetLabel().IsEmpty()) text += u" " + step.GetLabel();
  }
  // The unrooted string goes straight to the return value, with no engine call between that could
  // collect it.
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

// The undo and redo rows are the same template with its flag set each way, so a change to
// GetStepText affects both.
constexpr JSFunctionSpec kDocumentStateFunctions[] = {
    JS_GUARDED_FN("canFinishDocLater", CanFinishDocLater, 1, 0),
    JS_GUARDED_FN("canShowDesignView", CanShowDesignView, 1, 0),
    JS_GUARDED_FN("closeDocument", CloseDocument, 1, 0),
    JS_GUARDED_FN("getTranslatorList", GetTranslatorList, 0, 0),
    JS_GUARDED_FN("getRecentFileList", GetRecentFileList, 0, 0),
    JS_GUARDED_FN("getBrowserList", GetBrowserNames, 0, 0),
    JS_GUARDED_FN("getThirdPartyNonEmptyScriptModelTags", GetThirdPartyNonEmptyScriptModelTags, 0, 0),
    JS_GUARDED_FN("getUndoText", GetStepText<true>, 0, 0),
    JS_GUARDED_FN("getRedoText", GetStepText<false>, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationDocumentStateFunctions() { return kDocumentStateFunctions; }

// One shared instance for the whole program, made at the first call. Its slot is null until
// someone installs it, and writing through the reference changes it for all callers.
DocumentStateNeighbours& GetDocumentStateNeighbours() {
  static DocumentStateNeighbours neighbours;
  return neighbours;
}
