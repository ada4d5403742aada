/*
 * Answers the page workflow calls of scripts by passing them to the active workspace, which is
 * looked up again for each call. Small tests, event choices and operations are wrapped into
 * natives by the templates ActionEnabled, RunAction and OnWorkspace, and kWorkflowRows binds the
 * natives to their script names. An action's event goes through RunWorkspaceEvent, whose outcome
 * becomes the script's answer. Natives differ in how they treat a missing workspace: the action
 * natives fail without reporting an error, while those built on OnWorkspace succeed with
 * undefined. Work that belongs to neighbours goes through callbacks that may be empty, so each is
 * checked before it is called.
 */
#include "script/api/workflow/workflow_natives.h"

#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "script/api/application/application_documents.h"
#include "script/api/commands/command_call.h"
#include "script/api/workflow/page_relative_url.h"
#include "script/api/workflow/script_workspace.h"
#include "script/nodes/js_document_reference.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "shell/app/corvel_app.h"

namespace {

// File states of an address.
constexpr int kNotInSiteFileState = 0;
// EditImage refuses an address in this state just as it refuses one outside the sites.
constexpr int kNewFileState = 2;
// Serves both as a state to compare with and as the argument that asks GetDraftFileURL for the
// draft's address.
constexpr int kDraftFileState = 5;
// A workspace operation that reports its own errors.
constexpr int kReportOwnErrors = 16;

// Decided from State(), not from the workspace's IsInbox(), which here only the isInbox native
// asks.
bool InBox(const IScriptWorkspace& workspace) { return workspace.State() == kWorkspaceInBox; }

// The workflow action natives fail without a workspace; their tests answer
// false first.
template <bool (*Test)(IScriptWorkspace&)>
bool ActionEnabled(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  // The && keeps Test from getting a null workspace. The answer is stored even when the call then
  // fails, so rval holds false in that case.
  args.rval().setBoolean(workspace && Test(*workspace));
  return workspace != nullptr;
}

// Choose names the event to run, and a negative value means there is none. A chooser such as
// EditEvent goes by the state alone, so a script that skips the matching enabled test still
// reaches ProcessEvent.
template <int (*Choose)(IScriptWorkspace&)>
bool RunAction(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  if (!workspace) return false;
  const int event = Choose(*workspace);
  // A negative choice: nothing to run, a silent failure.
  if (event < 0) return false;
  // Returning true only says that the event was run; whether it worked is the boolean put in rval.
  RunWorkspaceEvent(*workspace, event, args.rval());
  return true;
}

// In the inbox only kWorkspaceEventEditWIP counts, so a workspace there that can process just the
// plain Edit answers false. Elsewhere either Edit or OpenDraft is enough.
bool CanEdit(IScriptWorkspace& w) {
  return InBox(w) ? w.CanProcessEvent(kWorkspaceEventEditWIP)
                  : w.CanProcessEvent(kWorkspaceEventEdit) || w.CanProcessEvent(kWorkspaceEventOpenDraft);
}
int EditEvent(IScriptWorkspace& w) { return InBox(w) ? kWorkspaceEventEditWIP : kWorkspaceEventEdit; }

// Makes the same split by state as PublishEvent, so the two must change together for the test to
// speak of the event that would run.
bool CanPublish(IScriptWorkspace& w) {
  return w.CanProcessEvent(InBox(w) ? kWorkspaceEventPublishWIP : kWorkspaceEventPublish);
}
int PublishEvent(IScriptWorkspace& w) { return InBox(w) ? kWorkspaceEventPublishWIP : kWorkspaceEventPublish; }

bool CanSend(IScriptWorkspace& w) { return w.CanProcessEvent(InBox(w) ? kWorkspaceEventSendWIP : kWorkspaceEventSend); }
// By e-mail unless the site runs its pages through the workflow.
int SendEvent(IScriptWorkspace& w) {
  const auto workflow = GetWorkflowNeighbours().siteUsesPageWorkflow;
  // Without page workflow no site runs its pages through it.
  if (!workflow) NoteEmptySlot("WorkflowNeighbours.siteUsesPageWorkflow");
  // Page workflow is checked before the state: with it off, even a page in the inbox goes by
  // kWorkspaceEventEmailReview.
  if (!workflow || !workflow()) return kWorkspaceEventEmailReview;
  return InBox(w) ? kWorkspaceEventSendWIP : kWorkspaceEventSend;
}

// True exactly when CancelEvent finds an event to run.
bool CanCancel(IScriptWorkspace& w) {
  return w.CanProcessEvent(kWorkspaceEventRevert) || w.CanProcessEvent(kWorkspaceEventDelete);
}
// Revert wins when both events are possible. With neither, -1 makes RunAction fail before anything
// is processed.
int CancelEvent(IScriptWorkspace& w) {
  if (w.CanProcessEvent(kWorkspaceEventRevert)) return kWorkspaceEventRevert;
  return w.CanProcessEvent(kWorkspaceEventDelete) ? kWorkspaceEventDelete : -1;
}

bool CanTakeBack(IScriptWorkspace& w) { return w.CanProcessEvent(kWorkspaceEventTakeBackWIP); }
int TakeBackEvent(IScriptWorkspace&) { return kWorkspaceEventTakeBackWIP; }

bool CanPurge(IScriptWorkspace& w) { return w.CanProcessEvent(kWorkspaceEventCancelWIP); }
// The state alone decides: outside the inbox -1 makes the purge fail without running an event.
int PurgeEvent(IScriptWorkspace& w) { return InBox(w) ? kWorkspaceEventCancelWIP : -1; }

bool HasTracking(IScriptWorkspace& w) {
  const auto tracking = GetWorkflowNeighbours().hasDraftTracking;
  // Without draft tracking no page has any.
  if (!tracking) NoteEmptySlot("WorkflowNeighbours.hasDraftTracking");
  // With an empty slot the && stops before the null callback is called, and the answer is false.
  return tracking && tracking(w.CurrentPageURL());
}

// canUserUndoSend fails without a workspace, answering nothing.
bool CanUserUndoSend(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  if (!workspace) return false;
  // Shares CanTakeBack with isTakeBackActionMenuItemEnabled, so both names agree whenever there is
  // a workspace.
  args.rval().setBoolean(CanTakeBack(*workspace));
  return true;
}

bool ShowTracking(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  // Checked before the slot, so without a workspace the call fails silently even if the tracking
  // callback is empty too.
  if (!workspace) return false;
  const auto show = GetWorkflowNeighbours().showDraftTracking;
  if (!show) return ReportEmptySlot(cx, "WorkflowNeighbours.showDraftTracking", "doShowTrackingActionMenuItem");
  show(workspace->CurrentPageURL());
  args.rval().setUndefined();
  return true;
}

bool IsInboxPage(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  if (!workspace) return false;
  args.rval().setBoolean(workspace->IsInbox());
  return true;
}

bool GoToDrafts(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  if (!workspace) return false;
  workspace->GoToDraftsPage();
  // GoToDraftsPage returns no outcome, so the answer is a fixed true.
  args.rval().setBoolean(true);
  return true;
}

// The workspace natives below act only where there is a workspace;
// without one they succeed and do nothing.
template <void (*Operation)(IScriptWorkspace&)>
bool OnWorkspace(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (IScriptWorkspace* workspace = ActiveScriptWorkspace()) Operation(*workspace);
  // Operation returns nothing, so a script cannot tell from the answer whether there was a
  // workspace to act on.
  args.rval().setUndefined();
  return true;
}

void FinishLater(IScriptWorkspace& w) {
  // Opened before the view changes, so that both steps below run inside one change scope.
  JSDocChangeScope change;
  w.ActivateEditorView();
  w.FinishLater();
}

// Makes no save call itself: when the page is editable as saving asks (mode 1), it brings the
// editing view forward, and otherwise it does nothing.
void SaveCurrent(IScriptWorkspace& w) {
  JSDocChangeScope change;
  if (w.IsCurrentPageEditable(1)) w.ActivateEditorView();
}

void EditSource(IScriptWorkspace& w) {
  JSDocChangeScope change;
  // The editing view comes forward before the source is handed to outside editing.
  w.ActivateEditorView();
  w.EditSourceExternal();
}

void PublishLocal(IScriptWorkspace& w) { w.PublishFromLocal(0); }
void SendLocal(IScriptWorkspace& w) { w.PublishFromLocal(1); }
// A failed retry or administration has said so itself; the script goes on.
void Retry(IScriptWorkspace& w) {
  // Catches exceptions of every type, so none leaves through OnWorkspace and the script gets
  // undefined as after a retry that worked.
  try {
    w.RetryConnection();
  } catch (...) {
  }
}

// The draft is printed from the preview view while it is edited, the
// browsed page from the browser otherwise.
template <PageCommand Command>
void PagePrintCommand(IScriptWorkspace& w) {
  JSDocChangeScope change;
  // Every state but editing goes to the browser, the inbox included.
  if (w.State() != kWorkspaceEdit) {
    w.BrowserPageCommand(Command);
    return;
  }
  // Page setup leaves the view in front as it is; only printing and print preview bring the
  // editing view forward.
  if (Command != PageCommand::kPageSetup) w.ActivateEditorView();
  CString draft;
  // For a page in no site the draft address stays empty, and the command is still sent with it.
  GetDraftFileURL(w.CurrentPageURL(), kDraftFileState, draft);
  w.PreviewPageCommand(Command, draft);
}

// Print, Print Preview and Page Setup are offered while the window edits
// its draft (scripts are given the page then) and while its browser shows a
// page; this answers the latter, false without a workspace.
bool CanPrintBrowsedPage(JSContext*, unsigned argc, JS::Value* vp) {
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  // The state is asked before the browser, so while a draft is edited the answer is false even if
  // the browser holds a page.
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(workspace && workspace->State() != kWorkspaceEdit &&
                                                 workspace->BrowserShowsPage());
  return true;
}

bool NewPage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Refused before the workspace is looked up, so the error is raised even where there is none.
  if (!JSMayOpenDocuments()) {
    JSReportErrorFormat(cx, kMsgMayNotOpenDocuments);
    return false;
  }
  // Set first, so that the paths below that yield no document leave the script with undefined.
  args.rval().setUndefined();
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  if (!workspace) return true;
  JSDocChangeScope change;
  // A create event that did not succeed still counts as a successful call and answers undefined.
  // Only after a successful one is the current document fetched, inside the change scope, and a
  // failure to fetch it fails the call.
  return !workspace->ProcessEvent(kWorkspaceEventCreate) || CurrentDocumentValue(cx, args.rval());
}

// The callback runs in every case. Its index stays -1 when there is no workspace or when no site
// serves the page shown.
void AdministerSite(IScriptWorkspace* w, void (*administer)(int siteIndex)) {
  try {
    int index = -1;
    // A failed lookup sets the index back to -1, so whatever it may have written there is not
    // used.
    if (w && !CZSiteManager::GetInstance().GetSiteForURL(w->CurrentPageURL(), &index)) index = -1;
    administer(index);
  } catch (...) {
  }
}

bool AdminSite(JSContext* cx, unsigned argc, JS::Value* vp) {
  const auto administer = GetWorkflowNeighbours().administerSite;
  if (!administer) return ReportEmptySlot(cx, "WorkflowNeighbours.administerSite", "adminCZ");
  // A null workspace may be passed on, as AdministerSite then administers with index -1.
  AdministerSite(ActiveScriptWorkspace(), administer);
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

bool OpenTutorial(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  const WorkflowNeighbours& n = GetWorkflowNeighbours();
  // Both slots are checked before anything runs, so no tutorial site is made when its start page
  // could not be asked for.
  if (!n.ensureTutorialSite) return ReportEmptySlot(cx, "WorkflowNeighbours.ensureTutorialSite", "openCZTutorialSite");
  if (!n.tutorialStartPage) return ReportEmptySlot(cx, "WorkflowNeighbours.tutorialStartPage", "openCZTutorialSite");
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  // With no workspace to show the page, the site is not made either, and the call succeeds with
  // undefined.
  if (!workspace) return true;
  n.ensureTutorialSite();
  // Asked only after ensureTutorialSite, so the site exists, if it could be made, by the time its
  // start page is looked up.
  const CString start = n.tutorialStartPage();
  if (!start.IsEmpty()) workspace->GoToURL(start, 0, 1, 0);
  return true;
}

bool BrowseForImage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  const auto browse = GetWorkflowNeighbours().browseRemoteImage;
  if (!browse) return ReportEmptySlot(cx, "WorkflowNeighbours.browseRemoteImage", "browseForImage");
  CString answer;
  CString picked;
  // The workspace check comes first because the browser starts from the workspace's last image
  // address. If nothing is picked or the pick is empty, answer stays empty and the script gets an
  // empty string, not undefined.
  if (workspace && browse(workspace->LastImageAddress(), picked) && !picked.IsEmpty()) {
    // The full address is remembered, so the next browsing starts from it; only the script's
    // answer is made relative.
    workspace->SetLastImageAddress(picked);
    answer = MakeURLRelativeToPage(picked);
  }
  JSString* text = JSNewStringFromCString(cx, answer);
  if (!text) return false;
  args.rval().setString(text);
  return true;
}

// The selected image of the draft opens in the outside image editor.
void EditImage(IScriptWorkspace& w) {
  // Fetched before the editing view comes forward, so the selection read below is that of the view
  // active when the script made the call.
  CorvelView* view = ServiceGetActiveCorvelView();
  {
    // The inner block closes the change scope as soon as the view is forward, before the message
    // box or the navigation below.
    JSDocChangeScope change;
    w.ActivateEditorView();
  }
  Run* image = view ? GetSelectedElement(*view->GetSelectionRange()) : nullptr;
  const char16_t* src = image ? image->GetAttribute(ATTR_SRC, nullptr, false) : nullptr;
  // No view, no selected element, no src attribute and an empty one all end here, with only the
  // editing view brought forward.
  if (!src || !*src) return;
  // The src may be written relative to the page, so it is resolved against the page's address
  // before its file state is looked up.
  const CString address = ResolveScriptURL(w.CurrentPageURL(), CString(src));
  const int state = GetFileState(address, false);
  if (state == kDraftFileState) {
    // An image that is already a draft is only shown; no event runs and the outside editor is not
    // opened.
    w.GoToURL(address, 1, 1, 0);
  } else if (state == kNotInSiteFileState || state == kNewFileState) {
    LocalizedMessageBox(u"workspace/error/edit image not in site", MB_ICONEXCLAMATION);
  } else if (w.ProcessEventForURL(kWorkspaceEventEdit, address, kReportOwnErrors)) {
    // Reached only when the edit event succeeded. After a refusal nothing more is said here, since
    // kReportOwnErrors leaves the message to the workspace.
    w.GoToURL(address, 1, 1, 0);
    CString draft;
    // Asked once the image has been taken into editing, because the outside editor is given the
    // draft and not the published address.
    GetDraftFileURL(address, kDraftFileState, draft);
    w.OpenInImageEditor(draft);
  }
}

bool ShowPageInfo(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  if (workspace) {
    args.rval().setBoolean(workspace->ShowPageInfo());
  } else {
    // Undefined sets a missing workspace apart from false, which means that showing the page
    // information raised an error.
    args.rval().setUndefined();
  }
  return true;
}

bool CanSaveDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject object(cx);
  if (!ParseJSArgs(cx, argc, args.array(), "canSaveDocument", u"%O", &object)) return false;
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  // A null object, or one whose document is not a CZCorvelDoc, leaves page null and makes the
  // answer false without failing the call.
  auto* page = dynamic_cast<CZCorvelDoc*>(object ? GetJSObjectDocument(object) : nullptr);
  CorvelApp* app = GetCorvelApp();
  // Joins two questions: the workspace's about the page it shows and the application's about the
  // document passed in. Each null check stands before the call it guards.
  args.rval().setBoolean(workspace && workspace->IsCurrentPageEditable(1) && page && app && app->CanSaveDocument(page));
  return true;
}

bool CanEditSourceExternal(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const auto allowed = GetWorkflowNeighbours().roleAllowsOutsideSourceEditing;
  if (!allowed) {
    return ReportEmptySlot(cx, "WorkflowNeighbours.roleAllowsOutsideSourceEditing", "canEditSourceExternal");
  }
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  bool answer = false;
  // The role is asked only when there is a workspace, and a refusal settles the answer as false
  // whatever the page allows.
  if (workspace && allowed()) {
    // A page being edited is asked with mode 0, as for outside editing. In other states it is
    // enough that the page could be taken into editing, which CanEdit tells.
    answer = workspace->State() == kWorkspaceEdit ? workspace->IsCurrentPageEditable(0) : CanEdit(*workspace);
  }
  args.rval().setBoolean(answer);
  return true;
}

// Some names share a native: doTakeBackActionMenuItem and doUndoSend run the same event.
// canSaveDocument is the only row declared with an argument.
constexpr JSFunctionSpec kWorkflowRows[] = {
    JS_GUARDED_FN("isEditActionMenuItemEnabled", ActionEnabled<CanEdit>, 0, 0),
    JS_GUARDED_FN("doEditActionMenuItem", RunAction<EditEvent>, 0, 0),
    JS_GUARDED_FN("isPublishActionMenuItemEnabled", ActionEnabled<CanPublish>, 0, 0),
    JS_GUARDED_FN("doPublishActionMenuItem", RunAction<PublishEvent>, 0, 0),
    JS_GUARDED_FN("isSendActionMenuItemEnabled", ActionEnabled<CanSend>, 0, 0),
    JS_GUARDED_FN("doSendActionMenuItem", RunAction<SendEvent>, 0, 0),
    JS_GUARDED_FN("isCancelActionMenuItemEnabled", ActionEnabled<CanCancel>, 0, 0),
    JS_GUARDED_FN("doCancelActionMenuItem", RunAction<CancelEvent>, 0, 0),
    JS_GUARDED_FN("isShowTrackingActionMenuItemEnabled", ActionEnabled<HasTracking>, 0, 0),
    JS_GUARDED_FN("doShowTrackingActionMenuItem", ShowTracking, 0, 0),
    JS_GUARDED_FN("isTakeBackActionMenuItemEnabled", ActionEnabled<CanTakeBack>, 0, 0),
    JS_GUARDED_FN("canUserUndoSend", CanUserUndoSend, 0, 0),
    JS_GUARDED_FN("doTakeBackActionMenuItem", RunAction<TakeBackEvent>, 0, 0),
    JS_GUARDED_FN("doUndoSend", RunAction<TakeBackEvent>, 0, 0),
    JS_GUARDED_FN("isPurgeActionMenuItemEnabled", ActionEnabled<CanPurge>, 0, 0),
    JS_GUARDED_FN("doPurgeActionMenuItem", RunAction<PurgeEvent>, 0, 0),
    JS_GUARDED_FN("isInbox", IsInboxPage, 0, 0),
    JS_GUARDED_FN("gotoDraftsPage", GoToDrafts, 0, 0),
    JS_GUARDED_FN("finishCurrentDocLater", OnWorkspace<FinishLater>, 0, 0),
    JS_GUARDED_FN("saveCurrentDocument", OnWorkspace<SaveCurrent>, 0, 0),
    JS_GUARDED_FN("canSaveDocument", CanSaveDocument, 1, 0),
    JS_GUARDED_FN("editSourceExternal", OnWorkspace<EditSource>, 0, 0),
    JS_GUARDED_FN("canEditSourceExternal", CanEditSourceExternal, 0, 0),
    JS_GUARDED_FN("publishFileFromMyLocalComputer", OnWorkspace<PublishLocal>, 0, 0),
    JS_GUARDED_FN("sendFileFromMyLocalComputerForReview", OnWorkspace<SendLocal>, 0, 0),
    JS_GUARDED_FN("showCZPageInfo", ShowPageInfo, 0, 0),
    JS_GUARDED_FN("retryConnection", OnWorkspace<Retry>, 0, 0),
    JS_GUARDED_FN("pageSetup", OnWorkspace<PagePrintCommand<PageCommand::kPageSetup>>, 0, 0),
    JS_GUARDED_FN("printCurrentDocument", OnWorkspace<PagePrintCommand<PageCommand::kPrint>>, 0, 0),
    JS_GUARDED_FN("printPreviewCurrentDocument", OnWorkspace<PagePrintCommand<PageCommand::kPrintPreview>>, 0, 0),
    JS_GUARDED_FN("canPrintBrowsedPage", CanPrintBrowsedPage, 0, 0),
    JS_GUARDED_FN("newCZDocument", NewPage, 0, 0),
    JS_GUARDED_FN("adminCZ", AdminSite, 0, 0),
    JS_GUARDED_FN("openCZTutorialSite", OpenTutorial, 0, 0),
    JS_GUARDED_FN("browseForImage", BrowseForImage, 0, 0),
    JS_GUARDED_FN("editImage", OnWorkspace<EditImage>, 0, 0),
};

}  // namespace

// The span views the constexpr table, which lives as long as the program, so it stays valid after
// the call.
std::span<const JSFunctionSpec> WorkflowApplicationFunctions() { return kWorkflowRows; }

void RunWorkspaceEvent(IScriptWorkspace& workspace, int event, JS::MutableHandleValue rval) {
  ModalWindowState modal;
  // Comes before the change scope opens, so the whole event runs with the other windows disabled.
  modal.Enter(nullptr);
  JSDocChangeScope change;
  rval.setBoolean(workspace.ProcessEvent(event));
  // The other windows come back here, after the outcome is stored and while the change scope is
  // still open; the scope closes when the function ends.
  modal.Leave(true);
}
