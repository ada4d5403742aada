/*
 * Gives script its access to the page-state machine: reading and changing a page's address and
 * state, firing events, listening, and making files. Natives that need a manager go through
 * OnPageStateManager, which takes it from the object the call is made on; others find one
 * themselves or do without. Each parses its arguments by a format, turns names into event or state
 * numbers, calls the machine and converts the result back. Script listeners are kept as glues in
 * the shared registries. A native that returns false has failed, while a refused event is a normal
 * answer given as a value.
 */
#include "workflow/script/page_state_natives.h"

#include <memory>
#include <vector>

#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/fsm_exception.h"
#include "SiteManager/states/page_conditions.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/view.h"
#include "script/nodes/js_array_proxy.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "workflow/script/page_state_glue.h"

namespace {

// A native on the object's own manager: fails on the prototype.
template <bool (*Act)(JSContext*, FileStateManager&, JS::CallArgs&)>
bool OnPageStateManager(JSContext* cx, unsigned argc, JS::Value* vp) {
  // The result is set to undefined before Act runs, so an Act with nothing to answer just returns
  // true.
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  FileStateManager* manager = PageStateManagerOf(cx, args);
  if (manager == nullptr) return false;
  args.rval().setUndefined();
  return Act(cx, *manager, args);
}

bool FsmSetURL(JSContext* cx, FileStateManager& m, JS::CallArgs& args) {
  CString address;
  if (!ParseJSArgs(cx, args.length(), args.array(), "setURL", u"%S", &address)) return false;
  JSDocChangeScope change;
  m.SetURL(address);
  return true;
}

bool FsmGetURL(JSContext* cx, FileStateManager& m, JS::CallArgs& args) {
  // Resolving comes before reading, so that the address answered is the one it leaves in the
  // manager.
  m.ResolveServerURL();
  return SetPageStateText(cx, m.GetURL(false, false), args.rval());
}

bool FsmSetStateName(JSContext* cx, int state, JS::MutableHandleValue out) {
  // A state number without a name fails the native rather than giving script an empty text.
  const char16_t* name = GetStateName(state);
  return name != nullptr && SetPageStateText(cx, CString(name), out);
}

bool FsmGetState(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString address;
  if (!ParseJSArgs(cx, argc, args.array(), "getState", u"%*S", &address)) return false;
  // With an address the state is that of the given page and the object is not looked at, so this
  // form also works on the prototype. An empty text counts as no address.
  if (!address.IsEmpty()) return FsmSetStateName(cx, GetFileState(address, false), args.rval());
  FileStateManager* manager = PageStateManagerOf(cx, args);
  return manager != nullptr && FsmSetStateName(cx, manager->GetState(false), args.rval());
}

bool FsmGetCurrentStateURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  FileStateManager* manager = PageStateManagerOf(cx, args);
  if (manager == nullptr) return false;
  CString draft;
  // The draft's address is worked out from the manager's own address and its present state, so it
  // can change after an event although the page address does not.
  GetDraftFileURL(manager->GetURL(false, false), manager->GetState(false), draft);
  return SetPageStateText(cx, draft, args.rval());
}

// The listener object and the event of a register or remove call; -1 for
// an event name the machine does not know.
bool FsmListenerAndEvent(JSContext* cx, JS::CallArgs& args, const char* native, const char16_t* format,
                         JS::RootedObject& listener, bool* flag, int& event) {
  CString name;
  // The format must agree with flag: with a flag it holds %O%B%S, and with null it holds %O%S. The
  // variables are passed in the order of the format.
  const bool parsed = flag ? ParseJSArgs(cx, args.length(), args.array(), native, format, &listener, flag, &name)
                           : ParseJSArgs(cx, args.length(), args.array(), native, format, &listener, &name);
  if (!parsed) return false;
  // An unknown name is not an error here; event is then outside the range FsmIsPageEvent accepts,
  // and the caller decides what that means.
  event = FindEventByName(name);
  args.rval().setUndefined();
  return true;
}

// Must be asked before an event number is used for registering, prechecking or processing. It
// shuts out -1 as well as numbers from kPageEventCount up.
bool FsmIsPageEvent(int event) { return event >= 0 && event < kPageEventCount; }

bool FsmRegisterConditionNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject listener(cx);
  bool precheck = false;
  int event = -1;
  if (!FsmListenerAndEvent(cx, args, "registerCondition", u"%O%B%S", listener, &precheck, event)) return false;
  // For an unknown event no glue is made, and script still gets undefined without an error.
  if (FsmIsPageEvent(event)) RegisterCondition(PageEventGlues().FindOrMake(cx, listener), precheck, event);
  return true;
}

bool FsmRegisterEffectNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject listener(cx);
  int event = -1;
  if (!FsmListenerAndEvent(cx, args, "registerEffect", u"%O%S", listener, nullptr, event)) return false;
  // Conditions and effects share one registry, so an object registered for both has a single glue.
  // Removing it as a condition therefore ends its effects too.
  if (FsmIsPageEvent(event)) RegisterEffect(PageEventGlues().FindOrMake(cx, listener), event);
  return true;
}

// The flag and the event select nothing: the glue leaves every list.
template <const char* kName>
bool FsmRemoveListenerNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject listener(cx);
  bool ignored = false;
  int event = -1;
  // The flag and the name are parsed although unused, so a call that lacks them fails.
  // removeEffect takes three arguments for this reason, where registerEffect takes two.
  if (!FsmListenerAndEvent(cx, args, kName, u"%O%B%S", listener, &ignored, event)) return false;
  // Whether a glue was found is not told to script: removing an unregistered object also succeeds.
  PageEventGlues().Remove(listener);
  return true;
}

// Template arguments again need named arrays; each name is the one passed on for parsing the
// arguments.
constexpr char kRemoveCondition[] = "removeCondition";
constexpr char kRemoveEffect[] = "removeEffect";

// null when carried out, true when refused (an unknown event too).
void FsmSetRefused(JS::CallArgs& args, bool refused) {
  if (refused)
    args.rval().setBoolean(true);
  else
    args.rval().setNull();
}

bool FsmPrecheckConditions(JSContext* cx, FileStateManager& m, JS::CallArgs& args) {
  CString name;
  if (!ParseJSArgs(cx, args.length(), args.array(), "precheckConditions", u"%S", &name)) return false;
  const int event = FindEventByName(name);
  // Takes the details of a refusal, which are dropped: script learns just true or null.
  FSMException failure(0, CString());
  // The range test comes first and short-circuits, so an unknown event never reaches the machine.
  // A result of 0 from PrecheckConditions is a refusal.
  FsmSetRefused(args, !FsmIsPageEvent(event) || m.PrecheckConditions(event, &failure) == 0);
  return true;
}

bool FsmProcessEvent(JSContext* cx, FileStateManager& m, JS::CallArgs& args) {
  CString name;
  if (!ParseJSArgs(cx, args.length(), args.array(), "processEvent", u"%S", &name)) return false;
  const int event = FindEventByName(name);
  // Stays false for an unknown event, a result of 0 and either exception caught below, so script
  // sees true in each of these cases. For example, an event name that gives -1 skips the block and
  // answers true.
  bool done = false;
  if (FsmIsPageEvent(event)) {
    // Declared outside the try, so the scope is still open while a failed step is handled.
    JSDocChangeScope change;
    try {
      done = m.ProcessEvent(event) != 0;
    } catch (const FSMException&) {
    } catch (const CZSiteManagerException&) {
      // A refusal or a failed step: the event was not carried out.
    }
  }
  FsmSetRefused(args, !done);
  return true;
}

bool FsmQueryPages(JSContext* cx, FileStateManager&, JS::CallArgs& args) {
  CString name;
  if (!ParseJSArgs(cx, args.length(), args.array(), "queryPages", u"%S", &name)) return false;
  // The pages come from a query by state, not from this manager, although the call must be made on
  // an object that has one. A null list fails the native.
  const std::unique_ptr<CStringArray> pages = QueryPagesInState(FindStateByName(name));
  if (!pages) return false;
  JSArrayProxy array(cx, *pages);
  if (!array.Array()) return false;
  args.rval().setObject(*array.Array());
  return true;
}

template <typename Glue>
bool FsmListenOrStop(JSContext* cx, JS::CallArgs& args, const char* native, GlueRegistry<Glue>& glues,
                     Broadcaster<FileStateManager*, typename Glue::Message>& broadcaster) {
  // The second argument means stop: false starts listening, true ends it. Stopping deletes the
  // object's glue of this kind, while glues of the other kinds, such as its conditions and
  // effects, stay.
  JS::RootedObject listener(cx);
  bool stop = false;
  if (!ParseJSArgs(cx, args.length(), args.array(), native, u"%O%B", &listener, &stop)) return false;
  if (stop)
    glues.Remove(listener);
  else
    glues.FindOrMake(cx, listener)->ListenTo(&broadcaster);
  return true;
}

bool FsmListenToFileChanges(JSContext* cx, FileStateManager&, JS::CallArgs& args) {
  // The broadcaster belongs to the class, not to one manager, so the listener hears of changes in
  // other managers too. The first argument of receive tells which manager sent the notice.
  return FsmListenOrStop(cx, args, "listenToFileChanges", FileChangeGlues(), FileStateManager::FileChangeListeners());
}

bool FsmListenToStateChanges(JSContext* cx, FileStateManager&, JS::CallArgs& args) {
  return FsmListenOrStop(cx, args, "listenToStateChanges", StateChangeGlues(),
                         FileStateManager::StateChangeListeners());
}

bool FsmGetPageTitle(JSContext* cx, FileStateManager&, JS::CallArgs& args) {
  CString address;
  if (!ParseJSArgs(cx, args.length(), args.array(), "getPageTitle", u"%S", &address)) return false;
  CString title;
  // The title is read for the address given, which need not be the manager's own page.
  ReadPageTitle(title, address, false);
  return SetPageStateText(cx, title, args.rval());
}

bool FsmAnswerManagerObject(JSContext* cx, FileStateManager& manager, JS::MutableHandleValue out) {
  auto* slot = static_cast<JS::Heap<JSObject*>*>(manager.GetScriptObject(cx));
  if (slot == nullptr || !*slot) return false;
  out.setObject(**slot);
  // The manager's object may belong to another realm than the caller's, so it is wrapped before
  // script gets it.
  return JS_WrapValue(cx, out);
}

bool FsmGetManager(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The object may be left out. A window or another document object leads to its document, then to
  // a view, and from the view's parent frame to the manager. Where a link of that chain is null,
  // the active manager is used instead, so a caller cannot tell from success that its own document
  // had one.
  JS::RootedObject given(cx);
  if (!ParseJSArgs(cx, argc, args.array(), "getManager", u"%*O", &given)) return false;
  FileStateManager* manager = nullptr;
  if (given) {
    CorvelDoc* document = IsJSWindow(given) ? GetJSWindowDocument(given) : GetJSObjectDocument(given);
    CView* view = document ? FindFirstDocOfKind(document, false) : nullptr;
    if (view) manager = FileStateManager::FromFrame(view->GetParentFrame());
  }
  if (manager == nullptr) manager = FileStateManager::GetActive();
  return manager != nullptr && FsmAnswerManagerObject(cx, *manager, args.rval());
}

// Any address will do.
class FsmAnyAddress final : public URLPredicate {};

// Reads leading digits and stops at the first other character: "12a" gives 12, while "" and "-5"
// give 0. The bound is tested before each digit is added, so "1234567" stops at 123456 and no text
// can give more than 1000009, far from overflow.
int FsmNumberOf(const CString& text) {
  int value = 0;
  for (const char16_t c : text.View()) {
    if (c < u'0' || c > u'9' || value > 100000) break;
    value = value * 10 + (c - u'0');
  }
  return value;
}

bool FsmCreateFileNameNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The third argument arrives as text and is turned into a number by FsmNumberOf, so a text that
  // does not start with a digit means 0.
  CString place, name, kind, site;
  if (!ParseJSArgs(cx, argc, args.array(), "createFileName", u"%S%S%S%S", &place, &name, &kind, &site)) return false;
  FsmAnyAddress any;
  CString address;
  // Both kinds of exception become a failed native, as a C++ exception must not run through the
  // script engine's frames.
  try {
    CreateFileName(address, place, name, FsmNumberOf(kind), site, CString(), true, false, &any, nullptr, true, nullptr);
  } catch (const FSMException&) {
    return false;
  } catch (const CZSiteManagerException&) {
    return false;
  }
  return SetPageStateText(cx, address, args.rval());
}

bool FsmNewFileNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString address, templateAddress;
  bool unplaced = false;
  bool updateLinks = false;
  if (!ParseJSArgs(cx, argc, args.array(), "newFile", u"%S%S%B%B", &address, &templateAddress, &unplaced, &updateLinks))
    return false;
  // Opened after the arguments are parsed, so a call with bad arguments opens no change scope.
  JSDocChangeScope change;
  CString made;
  NewFile(made, address, templateAddress, CString(), 0, CString(), unplaced, updateLinks, nullptr);
  // Script gets the address NewFile reports in made, not a copy of its own argument.
  return SetPageStateText(cx, made, args.rval());
}

bool FsmGetLocalAssetsFolder(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString site;
  if (!ParseJSArgs(cx, argc, args.array(), "getLocalAssetsDirURLForSite", u"%S", &site)) return false;
  CString folder;
  // A site whose folder cannot be worked out fails the call instead of answering an empty address.
  try {
    folder = GetSiteLocalAssetsFolderURL(site);
  } catch (const CZSiteManagerException&) {
    return false;
  }
  return SetPageStateText(cx, folder, args.rval());
}

}  // namespace

FileStateManager* PageStateManagerOf(JSContext* cx, const JS::CallArgs& args) {
  JS::RootedObject self(cx);
  // Null also covers a call whose this value cannot be made an object. Objects get their manager
  // in NewFileStateManagerJSObject; the prototype is created without one.
  if (!args.computeThis(cx, &self) || !self) return nullptr;
  return static_cast<FileStateManager*>(JSGetPrivate(self));
}

// Returns false when the string cannot be made and leaves out untouched, so natives can return its
// result directly.
bool SetPageStateText(JSContext* cx, const CString& text, JS::MutableHandleValue out) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  out.setString(string);
  return true;
}

// The entries not wrapped in OnPageStateManager include some that need no manager, such as
// createFileName and getManager; script can call these on the global FileStateManager, which is
// the prototype.
const JSFunctionSpec kPageStateNatives[] = {
    JS_GUARDED_FN("setURL", OnPageStateManager<FsmSetURL>, 1, 0),
    JS_GUARDED_FN("getURL", OnPageStateManager<FsmGetURL>, 0, 0),
    JS_GUARDED_FN("getState", FsmGetState, 1, 0),
    JS_GUARDED_FN("getCurrentStateURL", FsmGetCurrentStateURL, 0, 0),
    JS_GUARDED_FN("registerCondition", FsmRegisterConditionNative, 3, 0),
    JS_GUARDED_FN("removeCondition", FsmRemoveListenerNative<kRemoveCondition>, 3, 0),
    JS_GUARDED_FN("precheckConditions", OnPageStateManager<FsmPrecheckConditions>, 1, 0),
    JS_GUARDED_FN("registerEffect", FsmRegisterEffectNative, 2, 0),
    JS_GUARDED_FN("removeEffect", FsmRemoveListenerNative<kRemoveEffect>, 3, 0),
    JS_GUARDED_FN("processEvent", OnPageStateManager<FsmProcessEvent>, 1, 0),
    JS_GUARDED_FN("queryPages", OnPageStateManager<FsmQueryPages>, 1, 0),
    JS_GUARDED_FN("listenToFileChanges", OnPageStateManager<FsmListenToFileChanges>, 2, 0),
    JS_GUARDED_FN("listenToStateChanges", OnPageStateManager<FsmListenToStateChanges>, 2, 0),
    JS_GUARDED_FN("getPageTitle", OnPageStateManager<FsmGetPageTitle>, 1, 0),
    JS_GUARDED_FN("getManager", FsmGetManager, 1, 0),
    JS_GUARDED_FN("createFileName", FsmCreateFileNameNative, 4, 0),
    JS_GUARDED_FN("newFile", FsmNewFileNative, 4, 0),
    JS_GUARDED_FN("getLocalAssetsDirURLForSite", FsmGetLocalAssetsFolder, 1, 0),
    JS_FS_END,
};
