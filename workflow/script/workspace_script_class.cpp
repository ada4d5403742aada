/*
 * Gives scripts the workspace of a window: its state, address, history, panes and events. A script
 * gets its first object from getManager on the global prototype; the natives wrapped by OnManager
 * then take the WorkspaceManager out of that object and pass it on. Each new global gets its own
 * prototype, and the newest is kept rooted as the model for further objects. A workspace asks for
 * its script object through WorkspaceObjects, which roots it in a heap slot that has to be given
 * back to Unroot.
 */
#include "workflow/script/workspace_script_class.h"

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/support/listener.h"
#include "platform/afx/view.h"
#include "script/nodes/js_array_proxy.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/js_strings.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/recent_page_list.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_names.h"

namespace {

// The prototype is of this class too, but a manager is set only on objects made by
// NewWorkspaceManagerJSObject.
constexpr JSClass kWorkspaceManagerClass = {
    "CZWorkspaceManager", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

// The prototype of the newest global; objects are made in its realm.
JS::Heap<JSObject*>& KeptPrototype() {
  // A JS::Heap does not keep its object alive by itself, so the class initializer registers this
  // address as a root. It must stay the same address for good, which the static ensures.
  static JS::Heap<JSObject*> prototype;
  return prototype;
}

// Null when the call has no usable this object or when the object carries no manager, as with the
// prototype.
WorkspaceManager* ManagerOf(JSContext* cx, const JS::CallArgs& args) {
  JS::RootedObject self(cx);
  if (!args.computeThis(cx, &self) || !self) return nullptr;
  return static_cast<WorkspaceManager*>(JSGetPrivate(self));
}

// False when the string cannot be made; the natives pass that on as their own failure.
bool SetText(JSContext* cx, const CString& text, JS::MutableHandleValue out) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  out.setString(string);
  return true;
}

bool SetTexts(JSContext* cx, const std::vector<CString>& texts, JS::MutableHandleValue out) {
  // The array is built from a view of the vector, so the vector must stay alive and unchanged
  // during this call.
  JSArrayProxy array(cx, std::span<const CString>(texts));
  if (!array.Array()) return false;
  out.setObject(*array.Array());
  return true;
}

// A native on the object's own workspace: fails without one.
template <bool (*Act)(JSContext*, WorkspaceManager&, JS::CallArgs&)>
bool OnManager(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  WorkspaceManager* manager = ManagerOf(cx, args);
  if (manager == nullptr) return false;
  // Set before the call, so a native that has nothing to tell answers undefined without a line of
  // its own.
  args.rval().setUndefined();
  return Act(cx, *manager, args);
}

// An element selected whole in the active window's editing view is
// selected again and drawn afresh, so that the panels showing it follow a
// page a script changed under it.
void RefreshCurrentElement() {
  const auto* frame = dynamic_cast<CZCorvelFrame*>(GetActiveCorvelFrame());
  // Each step may come up empty, for instance when the active frame is of another kind; the
  // refresh is then skipped quietly.
  CorvelView* view = frame ? CorvelView::CastToCorvelView(frame->GetDocumentView()) : nullptr;
  ViewSelectionController* selection = view ? view->GetViewSelection() : nullptr;
  if (selection == nullptr || selection->GetSelectedObjectItem() == nullptr) return;
  // The range is copied, because selecting changes the very selection the pointer leads to.
  const RunRange element = *view->GetSelectionRange();
  // If the range can no longer be selected, the panels are not told of a move that did not happen.
  if (!view->SelectRunRange(element)) return;
  view->NotifySelectionMoved();
  view->Invalidate(FALSE);
}

bool RefreshPanes(JSContext*, WorkspaceManager& w, JS::CallArgs&) {
  // The cache goes first, so that the scheduled refresh cannot be served from the old page list.
  ClearPageListCache();
  w.ScheduleRefresh(true, true, true, false);
  RefreshCurrentElement();
  return true;
}

bool GetState(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  return SetText(cx, CString(GetWorkspaceStateName(w.CurrentState())), args.rval());
}

bool SetState(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  CString name;
  if (!ParseJSArgs(cx, args.length(), args.array(), "setState", u"%S", &name)) return false;
  const int state = GetWorkspaceStateByName(name);
  // An unknown state name fails the native before anything is requested.
  if (state == kInvalidWorkspaceState) return false;
  // Lives to the end of the function and so spans the request.
  JSDocChangeScope change;
  w.RequestState(state, true);
  return true;
}

bool GetURL(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) { return SetText(cx, w.CurrentURL(), args.rval()); }

// Chooses between browsing and direct editing. An address of a defined site, or one that is of no
// site and not a file address, goes through GoToURL. A page of a temporary site and a file address
// of no site are opened for direct editing instead; the state name must still be a known one, but
// is not used there.
bool SetURLAndState(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  CString address;
  CString name;
  if (!ParseJSArgs(cx, args.length(), args.array(), "setURLAndState", u"%S%S", &address, &name)) return false;
  const int state = GetWorkspaceStateByName(name);
  if (state == kInvalidWorkspaceState) return false;
  JSDocChangeScope change;
  CString query;
  CString fragment;
  const CSiteInfo* site =
      CZSiteManager::GetInstance().GetSiteForURL(CZSiteManager::StripQueryAndFragment(address, query, fragment));
  // The comparison ignores case, so "FILE:" counts as well; Left(5) takes in the colon, so a name
  // that merely starts with "file" does not.
  const bool fileAddress = address.Left(5).CompareNoCase(u"file:") == 0;
  if ((site && !site->m_IsTemporary) || (!site && !fileAddress)) {
    w.GoToURL(address, state, 1, 0);
    return true;
  }
  CString path;
  FileURLToPath(address, path);
  if (CorvelApp* app = GetCorvelApp()) app->OpenFileForDirectEdit(path);
  return true;
}

// The event's name: fails for one the table does not know.
bool EventOf(JSContext* cx, JS::CallArgs& args, const char* native, int& event) {
  // The caller passes its own script name for the argument parser. On failure the event may hold
  // the invalid value, so callers must leave at once.
  CString name;
  if (!ParseJSArgs(cx, args.length(), args.array(), native, u"%S", &name)) return false;
  event = GetWorkspaceEventByName(name);
  return event != kInvalidWorkspaceEvent;
}

bool CanProcessEvent(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  int event = 0;
  if (!EventOf(cx, args, "canProcessEvent", event)) return false;
  args.rval().setBoolean(w.CanProcessEvent(event));
  return true;
}

// Runs the event inside a modal state and answers whether it was carried out: a result of 0
// becomes false, anything else true.
bool ProcessEvent(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  int event = 0;
  if (!EventOf(cx, args, "processEvent", event)) return false;
  ModalWindowState modal;
  modal.Enter(nullptr);
  // The inner block ends the document change scope before the modal state is left, so the two
  // close in the reverse order of their opening.
  bool done = false;
  {
    JSDocChangeScope change;
    done = w.ProcessEvent(event) != 0;
  }
  modal.Leave(true);
  args.rval().setBoolean(done);
  return true;
}

bool GoBack(JSContext*, WorkspaceManager&, JS::CallArgs&) {
  if (WorkspaceManager* active = WorkspaceManager::OfActiveFrame())
    if (!active->History().IsAtStart()) active->History().Back();
  return true;
}

bool GoForward(JSContext*, WorkspaceManager& w, JS::CallArgs&) {
  // At the newest entry the call does nothing and still succeeds, so a script need not ask
  // canGoForwardInHistory first.
  if (!w.History().IsAtEnd()) w.History().Forward();
  return true;
}

bool CanGoBack(JSContext*, WorkspaceManager& w, JS::CallArgs& args) {
  args.rval().setBoolean(!w.History().IsAtStart());
  return true;
}

bool CanGoForward(JSContext*, WorkspaceManager& w, JS::CallArgs& args) {
  args.rval().setBoolean(!w.History().IsAtEnd());
  return true;
}

bool GetPaneVisibility(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  CString pane;
  if (!ParseJSArgs(cx, args.length(), args.array(), "getPaneVisibility", u"%S", &pane)) return false;
  args.rval().setBoolean(w.GetPaneVisibility(pane));
  return true;
}

bool SetPaneVisibility(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  CString pane;
  bool visible = false;
  // Both arguments are parsed before the pane is touched, so a bad second one changes nothing.
  if (!ParseJSArgs(cx, args.length(), args.array(), "setPaneVisibility", u"%S%B", &pane, &visible)) return false;
  w.SetPaneVisibility(pane, visible);
  return true;
}

bool GetSiteHomePages(JSContext* cx, WorkspaceManager&, JS::CallArgs& args) {
  std::vector<CString> pages;
  // A static call: the answer does not depend on which workspace object the script used.
  WorkspaceManager::GetSiteHomePages(pages);
  return SetTexts(cx, pages, args.rval());
}

bool GetRecentlyPublishedPages(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  // The recent pages are loaded anew at each call and then narrowed to the published ones.
  return SetTexts(cx, RecentlyPublishedPageList(w.LoadRecentPages()), args.rval());
}

bool UpdateUI(JSContext*, WorkspaceManager& w, JS::CallArgs& args) {
  args.rval().setBoolean(w.UpdateUI(false, false) != 0);
  return true;
}

bool ShouldUseDefaultEditor(JSContext*, WorkspaceManager& w, JS::CallArgs& args) {
  args.rval().setBoolean(w.ShouldUseDefaultEditor(true));
  return true;
}

bool ShouldEditExternal(JSContext*, WorkspaceManager& w, JS::CallArgs& args) {
  // The question is about the page the workspace shows now; the script cannot name another.
  args.rval().setBoolean(w.ShouldEditExternal(w.CurrentURL()));
  return true;
}

bool DoWelcomePageStart(JSContext*, WorkspaceManager& w, JS::CallArgs&) {
  w.DoWelcomePageStart();
  return true;
}

bool DoTutorialStart(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  CString page;
  CString task;
  if (!ParseJSArgs(cx, args.length(), args.array(), "doTutorialStart", u"%S%S", &page, &task)) return false;
  w.DoTutorialStart(page, task);
  return true;
}

bool SetFocusToBrowser(JSContext*, WorkspaceManager& w, JS::CallArgs&) {
  w.FocusBrowser();
  // Focus alone is not enough while the workspace is in its box state, so it then goes back to the
  // last browsed page. In other states the page stays.
  if (w.CurrentState() == kWorkspaceInBox) w.GoToLastBrowsedPage(kWorkspaceBrowse);
  return true;
}

bool RefreshDraftsForAllSites(JSContext*, WorkspaceManager& w, JS::CallArgs&) {
  // The drafts and the inbox are brought up to date before the refresh is scheduled, so the panes
  // have the new contents to show.
  w.RefreshDraftsAndInbox(true);
  w.ScheduleRefresh(true, true, false, false);
  return true;
}

bool RefreshDraftsForCurrentSite(JSContext*, WorkspaceManager& w, JS::CallArgs&) {
  w.CheckInbox(nullptr, true);
  return true;
}

bool GoToWelcomePage(JSContext*, WorkspaceManager& w, JS::CallArgs&) {
  w.GoToURL(GetWelcomeFileURL(false), kWorkspaceBrowse, 1, 0);
  return true;
}

bool GoToCreditsPage(JSContext*, WorkspaceManager& w, JS::CallArgs&) {
  w.GoToURL(GetCreditsPageURL(), kWorkspaceBrowse, 1, 0);
  return true;
}

// Makes a native out of a plain test on an address. The test is a template argument, so the table
// below needs no separate function for isWelcomeURL and its like.
template <bool (*Test)(const CString&)>
bool TestsCurrentURL(JSContext*, WorkspaceManager& w, JS::CallArgs& args) {
  args.rval().setBoolean(Test(w.CurrentURL()));
  return true;
}

bool GetFriendlyURLForRealURL(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  CString address;
  if (!ParseJSArgs(cx, args.length(), args.array(), "getFriendlyURLForRealURL", u"%S", &address)) return false;
  return SetText(cx, w.GetFriendlyURLForRealURL(address), args.rval());
}

bool GetRealURLForFriendlyURL(JSContext* cx, WorkspaceManager& w, JS::CallArgs& args) {
  CString address;
  if (!ParseJSArgs(cx, args.length(), args.array(), "getRealURLForFriendlyURL", u"%S", &address)) return false;
  return SetText(cx, w.GetRealURLForFriendlyURL(address), args.rval());
}

// The object of the workspace in the caller's realm.
bool AnswerObject(JSContext* cx, WorkspaceManager& manager, JS::MutableHandleValue out) {
  // GetJSObject gives the address of the rooted slot that MakeObject allocated. Both a missing
  // slot and an empty one count as failure.
  auto* slot = static_cast<JS::Heap<JSObject*>*>(manager.GetJSObject(cx));
  if (slot == nullptr || !*slot) return false;
  out.setObject(**slot);
  // The object was made in the realm of the kept prototype, which may not be the caller's;
  // wrapping lets the caller hold it.
  return JS_WrapValue(cx, out);
}

// Stands in the table without OnManager because it is called on the prototype, where there is no
// manager yet. The argument is optional: a window or a node leads through its document and view to
// the frame that shows it.
bool GetManager(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject given(cx);
  if (!ParseJSArgs(cx, argc, args.array(), "getManager", u"%*O", &given)) return false;
  CWnd* window = nullptr;
  if (given) {
    // A window object and a node find their document in different ways, so the kind has to be
    // tested first.
    CorvelDoc* document = IsJSWindow(given) ? GetJSWindowDocument(given) : GetJSObjectDocument(given);
    CView* view = document ? FindFirstDocOfKind(document, false) : nullptr;
    window = view ? view->GetParentFrame() : nullptr;
  }
  WorkspaceManager* manager = WorkspaceManager::FromWindow(window);
  // Reached without an argument, and also when the given object's document has no view or its
  // frame no workspace: the active window then answers. With no active workspace either, the
  // native fails.
  if (manager == nullptr) manager = WorkspaceManager::OfActiveFrame();
  return manager != nullptr && AnswerObject(cx, *manager, args.rval());
}

// The number after each function is its argument count as scripts see it. These natives sit on the
// prototype, so objects made from it share them; called on the prototype itself, those behind
// OnManager fail.
constexpr JSFunctionSpec kPrototypeNatives[] = {
    JS_GUARDED_FN("refreshPanes", OnManager<RefreshPanes>, 0, 0),
    JS_GUARDED_FN("getPaneVisibility", OnManager<GetPaneVisibility>, 1, 0),
    JS_GUARDED_FN("setPaneVisibility", OnManager<SetPaneVisibility>, 2, 0),
    JS_GUARDED_FN("getState", OnManager<GetState>, 0, 0),
    JS_GUARDED_FN("setState", OnManager<SetState>, 1, 0),
    JS_GUARDED_FN("getURL", OnManager<GetURL>, 0, 0),
    JS_GUARDED_FN("setURLAndState", OnManager<SetURLAndState>, 2, 0),
    JS_GUARDED_FN("canProcessEvent", OnManager<CanProcessEvent>, 1, 0),
    JS_GUARDED_FN("processEvent", OnManager<ProcessEvent>, 1, 0),
    JS_GUARDED_FN("goBackInHistory", OnManager<GoBack>, 0, 0),
    JS_GUARDED_FN("goForwardInHistory", OnManager<GoForward>, 0, 0),
    JS_GUARDED_FN("canGoBackInHistory", OnManager<CanGoBack>, 0, 0),
    JS_GUARDED_FN("canGoForwardInHistory", OnManager<CanGoForward>, 0, 0),
    JS_GUARDED_FN("getRecentlyPublishedPages", OnManager<GetRecentlyPublishedPages>, 0, 0),
    JS_GUARDED_FN("getSiteHomePages", OnManager<GetSiteHomePages>, 0, 0),
    JS_GUARDED_FN("updateUI", OnManager<UpdateUI>, 0, 0),
    JS_GUARDED_FN("shouldUseDefaultEditor", OnManager<ShouldUseDefaultEditor>, 0, 0),
    JS_GUARDED_FN("shouldEditExternal", OnManager<ShouldEditExternal>, 0, 0),
    JS_GUARDED_FN("doWelcomePageStart", OnManager<DoWelcomePageStart>, 0, 0),
    JS_GUARDED_FN("goToWelcomePage", OnManager<GoToWelcomePage>, 0, 0),
    JS_GUARDED_FN("goToCreditsPage", OnManager<GoToCreditsPage>, 0, 0),
    JS_GUARDED_FN("doTutorialStart", OnManager<DoTutorialStart>, 2, 0),
    JS_GUARDED_FN("isInternalMessageURL", OnManager<TestsCurrentURL<IsInternalMessageURL>>, 0, 0),
    JS_GUARDED_FN("isWelcomeURL", OnManager<TestsCurrentURL<IsWelcomeURL>>, 0, 0),
    JS_GUARDED_FN("isInfoPage", OnManager<TestsCurrentURL<IsInfoPage>>, 0, 0),
    JS_GUARDED_FN("setFocusToBrowser", OnManager<SetFocusToBrowser>, 0, 0),
    JS_GUARDED_FN("getFriendlyURLForRealURL", OnManager<GetFriendlyURLForRealURL>, 1, 0),
    JS_GUARDED_FN("getRealURLForFriendlyURL", OnManager<GetRealURLForFriendlyURL>, 1, 0),
    JS_GUARDED_FN("refreshDraftsForAllSites", OnManager<RefreshDraftsForAllSites>, 0, 0),
    JS_GUARDED_FN("refreshDraftsForCurrentSite", OnManager<RefreshDraftsForCurrentSite>, 0, 0),
    JS_GUARDED_FN("getManager", GetManager, 1, 0),
    JS_FS_END,
};

// Defines the class on every new global: the global name is its prototype.
class WorkspaceClassInit final : public JSClassInitializerListener {
 public:
  WorkspaceClassInit() { ListenTo(&GetJSClassInitializerList()); }
  int ListenToMessage(void*, const JSClassInitArgs& init) override {
    JSContext* cx = init.cx;
    JS::RootedObject global(cx, init.global);
    JSAutoRealm realm(cx, global);
    JS::RootedObject prototype(cx, JS_NewObject(cx, &kWorkspaceManagerClass));
    // The steps are chained, so the kept prototype is replaced only once the new one is complete
    // and bound to its name. If one fails, the former prototype stays in use.
    if (prototype && JS_DefineFunctions(cx, prototype, kPrototypeNatives) &&
        JS_DefineProperty(cx, global, "CZWorkspaceManager", prototype, 0)) {
      KeptPrototype() = prototype;
      // The root is the address and not the object. Once registered it covers each later prototype
      // stored there, so a second global must not add it again.
      if (!JSIsRegisteredRoot(&KeptPrototype())) JSAddRoot(&KeptPrototype(), "CZWorkspaceManager prototype");
    }
    // An exception from a failed definition would otherwise still be pending when the next script
    // runs.
    JS_ClearPendingException(cx);
    return 0;
  }
};

// Lets the workspace code hold a script object without knowing the engine's types: they cross this
// border as void pointers.
class WorkspaceObjects final : public WorkspaceScripts {
 public:
  void* MakeObject(void* scriptContext, WorkspaceManager& manager) override {
    auto* cx = static_cast<JSContext*>(scriptContext);
    // Without a parent the object is made in the realm of the kept prototype.
    JSObject* object = NewWorkspaceManagerJSObject(cx, nullptr, &manager);
    if (object == nullptr) return nullptr;
    // The slot is allocated on its own because the root is registered by address, which must not
    // move. The caller owns it until it hands it to Unroot.
    auto* slot = new JS::Heap<JSObject*>(object);
    JSAddRoot(slot, "Workspace Manager");
    return slot;
  }
  void Unroot(void* object) override {
    auto* slot = static_cast<JS::Heap<JSObject*>*>(object);
    // The root goes before the memory does; in the other order the collector could follow a freed
    // slot.
    JSRemoveRoot(slot);
    delete slot;
  }
};

// Has static storage because SetWorkspaceScripts is given its address.
WorkspaceObjects objects;

}  // namespace

JSObject* NewWorkspaceManagerJSObject(JSContext* cx, JS::HandleObject parent, WorkspaceManager* manager) {
  // Empty until a first global has been set up with the class, so no object can be made before
  // that.
  if (!KeptPrototype()) return nullptr;
  JS::RootedObject prototype(cx, KeptPrototype());
  // A parent, when given, decides the realm of the new object; otherwise the prototype does.
  JSAutoRealm realm(cx, parent ? parent.get() : prototype.get());
  JSObject* object = JS_NewObjectWithGivenProto(cx, &kWorkspaceManagerClass, prototype);
  // The object holds a bare pointer and does not own the manager, so the manager must outlive any
  // use of it by scripts.
  if (object != nullptr) JSSetPrivate(object, manager);
  return object;
}

void InstallWorkspaceScriptClass() {
  // Listens from the first install for the engine's life.
  static WorkspaceClassInit init;
  // Done at each install, unlike the listener above, so that an install after a removal connects
  // the objects again.
  SetWorkspaceScripts(&objects);
}

// Takes away only the maker of objects. The class listener stays, and new globals still get the
// prototype and its natives.
void RemoveWorkspaceScriptClass() { SetWorkspaceScripts(nullptr); }
