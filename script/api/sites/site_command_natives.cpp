/*
 * Provides the natives with which scripts drive the site files panel and work on single site
 * files. A native either sends a fixed command number to the panel through the bridge or, when
 * given a file's address, finds the local path and its site and calls SiteFileCommands itself. The
 * bodies are mostly templates that carry the script name, used in error reports, and the command
 * number, so one body serves a whole group of functions. A native returns false when the script
 * call is to fail. No state is kept here between calls; the panel, the site list and the disk are
 * asked each time.
 */
#include <cstddef>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "foundation/files/file_names.h"
#include "script/api/application/browser_preview.h"
#include "script/api/sites/site_command_bridge.h"
#include "script/api/sites/site_natives.h"
#include "script/api/sites/site_object_support.h"
#include "script/api/sites/site_window_scripting.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"

namespace {

constexpr UINT kIdOpen = 57608;
// The first of a run of command numbers: the browser's index is added to it.
constexpr UINT kIdPreviewInBrowser = 30200;
constexpr UINT kMsgUnknownBrowser = 9523;

// A script can call a native with a this value that is no object; the result is then null.
JSObject* SiteThisObject(const JS::CallArgs& args) {
  return args.thisv().isObject() ? &args.thisv().toObject() : nullptr;
}

// When the command is disabled the error is already reported on the way, so callers just pass the
// false on.
bool RunPanelCommand(JSContext* cx, const JS::CallArgs& args, const char* name, UINT commandId) {
  return RunSiteCommand(cx, SiteThisObject(args), name, commandId);
}

template <SiteNativeName Name, UINT Id>
bool RunCommandNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The result shares its slot with the called function, so without this line a script would get
  // the function itself back. The script's arguments are not looked at.
  args.rval().setUndefined();
  return RunPanelCommand(cx, args, Name.value, Id);
}

template <SiteNativeName Name, UINT Id>
bool RunChangingCommandNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  // Declared before the call so that it lasts until the command has been handled.
  JSDocChangeScope change;
  return RunCommandNative<Name, Id>(cx, argc, vp);
}

bool SiteOpen(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JSDocChangeScope change;
  // A disabled command counts as success and does nothing, unlike in RunCommandNative, where it is
  // an error.
  return !IsSiteCommandEnabled(kIdOpen) || RunPanelCommand(cx, args, "open", kIdOpen);
}

// New files and folders have no place in the site map.
template <SiteNativeName Name, UINT Id, bool ChangesPage>
bool MakeNewNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // Tested before the command, so with the focus on the site map the call fails even if the panel
  // has the command enabled.
  if (FocusedSitePane() == SiteViewFocus::kSiteMap) return false;
  if (!ChangesPage) return RunPanelCommand(cx, args, Name.value, Id);
  // The scope is opened only in the instances that change a page: makeNewTessalineFile passes
  // true, makeNewFolder false.
  JSDocChangeScope change;
  return RunPanelCommand(cx, args, Name.value, Id);
}

// Cannot fail: without a panel the answer is simply false, and arguments are ignored.
template <UINT Id>
bool EnabledNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(IsSiteCommandEnabled(Id));
  return true;
}

template <UINT Id>
bool CheckedNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(IsSiteCommandChecked(Id));
  return true;
}

// Tests the same two conditions as MakeNewNative, so that a true answer means the matching call
// would be accepted at that moment. Change the two together.
template <UINT Id>
bool CanMakeNewNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(FocusedSitePane() != SiteViewFocus::kSiteMap &&
                                                 IsSiteCommandEnabled(Id));
  return true;
}

template <SiteNativeName Name, UINT Id>
bool ToggleNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool on = false;
  if (!ParseJSArgs(cx, argc, args.array(), Name.value, u"%B", &on)) return false;
  // The command flips the setting, so it is sent only when the check mark differs from the wanted
  // value. With 32377 unchecked, setShowHiddenFiles(true) sends it; a second such call finds it
  // checked, sends nothing and succeeds, even if the command is disabled by then.
  return IsSiteCommandChecked(Id) == on || RunPanelCommand(cx, args, Name.value, Id);
}

// kOther stands for any text that is none of the three words; each native decides whether that is
// an error or a plain false.
enum class SitePlace { kLocal, kRemote, kAll, kOther };

// Upper and lower case do not matter, so "Local" and "LOCAL" both give kLocal.
SitePlace SitePlaceOf(const CString& text) {
  if (text.CompareNoCase(u"local") == 0) return SitePlace::kLocal;
  if (text.CompareNoCase(u"remote") == 0) return SitePlace::kRemote;
  if (text.CompareNoCase(u"all") == 0) return SitePlace::kAll;
  return SitePlace::kOther;
}

// Fails only when the argument cannot be read. An unknown word still returns true, with kOther in
// place.
bool SiteReadPlace(JSContext* cx, const JS::CallArgs& args, const char* name, SitePlace& place) {
  CString text;
  if (!ParseJSArgs(cx, args.length(), args.array(), name, u"%S", &text)) return false;
  place = SitePlaceOf(text);
  return true;
}

// The panel has a command for each single side but none is used for both: "all" goes straight to
// the site window. An unknown word fails the call.
bool SiteRefresh(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  SitePlace place = SitePlace::kOther;
  if (!SiteReadPlace(cx, args, "refresh", place)) return false;
  switch (place) {
    case SitePlace::kLocal: return RunPanelCommand(cx, args, "refresh", 40028);
    case SitePlace::kRemote: return RunPanelCommand(cx, args, "refresh", 40029);
    case SitePlace::kAll:
      // With no site window there are no lists to refresh, and the call still succeeds.
      if (SiteWindowExists()) GetSiteWindowScripting().RefreshFileLists();
      return true;
    case SitePlace::kOther: break;
  }
  return false;
}

// Answers for one side only, so canSelectNewer("remote") asks about 40030. "all" and unknown words
// give false instead of failing the call.
template <UINT LocalId, UINT RemoteId, SiteNativeName Name>
bool CanForPlace(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  SitePlace place = SitePlace::kOther;
  if (!SiteReadPlace(cx, args, Name.value, place)) return false;
  const bool enabled = (place == SitePlace::kLocal && IsSiteCommandEnabled(LocalId)) ||
                       (place == SitePlace::kRemote && IsSiteCommandEnabled(RemoteId));
  args.rval().setBoolean(enabled);
  return true;
}

// In the docked layout the list the command worked on comes forward.
void SiteShowListOf(SitePlace place) {
  if (!IsSiteWindowCollapsed()) return;
  SiteViews& views = GetSiteViews();
  // Everything but kLocal shows the remote list, so callers let only kLocal and kRemote get this
  // far.
  if (place == SitePlace::kLocal) {
    views.ShowLocalView();
  } else {
    views.ShowRemoteView();
  }
}

bool SiteSelectNewer(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  SitePlace place = SitePlace::kOther;
  if (!SiteReadPlace(cx, args, "selectNewer", place)) return false;
  // Turned away before the command is chosen, since the choice below takes anything that is not
  // local as remote.
  if (place != SitePlace::kLocal && place != SitePlace::kRemote) return false;
  if (!RunPanelCommand(cx, args, "selectNewer", place == SitePlace::kLocal ? 40053 : 40030)) return false;
  // Comes after the command, so a refused command leaves the view as it was.
  SiteShowListOf(place);
  return true;
}

// The site-or-URL argument: the panel's selection, or the local path of a
// file URL and the site holding it.
struct SiteFileTarget {
  // When set, path and site stay empty and must not be used; the panel knows what is selected.
  bool selection = false;
  CString path;
  // Null also when no defined site holds the path, so whoever reads it has to allow for that.
  CSiteInfo* site = nullptr;
};

// The format has to fit the call: one "%S" without place, two with it. The place is then the first
// script argument and the file the second, as in findInSiteFiles("local", file). It fails only
// when the arguments cannot be read; a file outside all sites is no error here.
bool SiteReadFileTarget(JSContext* cx, const JS::CallArgs& args, const char* name, const char16_t* format,
                        SiteFileTarget& target, CString* place = nullptr) {
  CString text;
  const bool parsed = place ? ParseJSArgs(cx, args.length(), args.array(), name, format, place, &text)
                            : ParseJSArgs(cx, args.length(), args.array(), name, format, &text);
  if (!parsed) return false;
  target.selection = text == kSiteSelectionArgument;
  if (!target.selection) {
    target.path = LocalPathOfFileURL(text);
    target.site = CSites::Get().FindSiteByLocalPath(target.path);
  }
  return true;
}

bool SiteUsesCheckInOut(const CSiteInfo* site) {
  // The usable test has to come first, because the site can be null and its setting is read only
  // once that test has passed.
  return IsSiteUsableForURL(site) && site->m_RemoteAccess.m_EnableCheckInOut;
}

// The lock the site manager keeps beside a checked-out file.
bool SiteHasLocalLock(const CString& path) {
  CString lock;
  CZSiteManager::GetLockFilePath(path, lock);
  return FileExists(lock.GetString());
}

// Either reason is enough, a cloaked folder or a cloaked file extension. A file that belongs to no
// site is not cloaked.
bool SiteIsCloakedInItsSite(const SiteFileTarget& target) {
  if (!target.site) return false;
  const SiteFileCommands& commands = SiteFileCommands::Get();
  return commands.IsCloakedByFolder(target.path, target.site) ||
         commands.IsCloakedByExtension(target.path, target.site);
}

using URLQuery = bool (*)(const SiteFileTarget&);

// Shared by the functions that answer yes or no about a file. For the selection the answer is
// whether the panel's command is enabled; for an address it comes from Answer. So isCloaked on the
// selection asks whether the uncloak command, 40058, is enabled.
template <SiteNativeName Name, UINT Id, URLQuery Answer>
bool FileQueryNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  SiteFileTarget target;
  if (!SiteReadFileTarget(cx, args, Name.value, u"%S", target)) return false;
  args.rval().setBoolean(target.selection ? IsSiteCommandEnabled(Id) : Answer(target));
  return true;
}

bool SiteUsable(const SiteFileTarget& t) { return IsSiteUsableForURL(t.site); }
bool SiteCheckInUsable(const SiteFileTarget& t) { return SiteUsesCheckInOut(t.site); }
// The lock file decides between this and SiteUndoCheckOutUsable: in a usable site with check-in
// and check-out turned on, exactly one of the two holds for a file. SiteCheckInUsable does not
// look at the lock.
bool SiteCheckOutUsable(const SiteFileTarget& t) { return SiteUsesCheckInOut(t.site) && !SiteHasLocalLock(t.path); }
bool SiteUndoCheckOutUsable(const SiteFileTarget& t) { return SiteUsesCheckInOut(t.site) && SiteHasLocalLock(t.path); }

// Cloaking needs a current site, which the program never has.
template <SiteNativeName Name, UINT Id>
bool CanCloakNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  SiteFileTarget target;
  if (!SiteReadFileTarget(cx, args, Name.value, u"%S", target)) return false;
  // A file given by its address gets false whatever its site; only the selection can get true, and
  // only while one of the panes has the focus.
  args.rval().setBoolean(target.selection && FocusedSitePane() != SiteViewFocus::kNone && IsSiteCommandEnabled(Id));
  return true;
}

// Whether the operation's number is handed to the script or the result stays undefined.
enum class SiteResult { kInteger, kNone };

using PathOperation = int (*)(const CString& path);

int SiteGetOperation(const CString& p) { return SiteFileCommands::Get().GetFile(p); }
int SitePutOperation(const CString& p) { return SiteFileCommands::Get().TransferDocument(p); }
int SiteCheckOutOperation(const CString& p) { return SiteFileCommands::Get().CheckOutFile(p); }
int SiteCheckInOperation(const CString& p) { return SiteFileCommands::Get().CheckInFile(p); }
int SiteUndoCheckOutOperation(const CString& p) { return SiteFileCommands::Get().UndoCheckOutFile(p); }
// Cloaking answers with a truth value, turned into 1 or 0 so that it fits PathOperation like the
// others.
int SiteCloakOperation(const CString& p) { return SiteFileCommands::Get().Cloak(p) ? 1 : 0; }
int SiteUncloakOperation(const CString& p) { return SiteFileCommands::Get().Uncloak(p) ? 1 : 0; }

// Shared by the functions that act on a file. For the selection the panel's command does the work
// and the script gets undefined; for an address the operation runs on the local path. An operation
// that goes wrong does not fail the script call: put returns its number for the script to judge,
// while checkOut and checkIn drop theirs.
template <SiteNativeName Name, UINT Id, PathOperation Operation, SiteResult Kind, bool ChangesPage>
bool FileOperationNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  SiteFileTarget target;
  if (!SiteReadFileTarget(cx, args, Name.value, u"%S", target)) return false;
  if (target.selection) return RunPanelCommand(cx, args, Name.value, Id);
  int result = 0;
  // Written as two branches because the scope must enclose the operation, and only get and
  // undoCheckOut ask for it.
  if (ChangesPage) {
    JSDocChangeScope change;
    result = Operation(target.path);
  } else {
    result = Operation(target.path);
  }
  if (Kind == SiteResult::kInteger) args.rval().setInt32(result);
  return true;
}

bool SiteCanFindInSiteFiles(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  SiteFileTarget target;
  CString placeText;
  if (!SiteReadFileTarget(cx, args, "canFindInSiteFiles", u"%S %S", target, &placeText)) return false;
  const SitePlace place = SitePlaceOf(placeText);
  bool answer = false;
  if (place == SitePlace::kLocal) {
    // For an address, the local side needs only a site without a server configuration; the remote
    // side below needs a usable one. A place that is neither leaves the answer false.
    answer = target.selection ? IsSiteCommandEnabled(40062) : target.site && !target.site->m_ServerConfiguration;
  } else if (place == SitePlace::kRemote) {
    answer = target.selection ? IsSiteCommandEnabled(40063) : IsSiteUsableForURL(target.site);
  }
  args.rval().setBoolean(answer);
  return true;
}

bool SiteFindInSiteFiles(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  SiteFileTarget target;
  CString placeText;
  if (!SiteReadFileTarget(cx, args, "findInSiteFiles", u"%S %S", target, &placeText)) return false;
  const SitePlace place = SitePlaceOf(placeText);
  // An unknown place fails the call here, whereas SiteCanFindInSiteFiles just answers false.
  if (place != SitePlace::kLocal && place != SitePlace::kRemote) return false;
  const bool local = place == SitePlace::kLocal;
  if (target.selection) {
    if (!RunPanelCommand(cx, args, "findInSiteFiles", local ? 40062 : 40063)) return false;
  } else {
    SiteFileCommands& commands = SiteFileCommands::Get();
    // Only an address gives the script a number; with the selection the result stays undefined.
    args.rval().setInt32(local ? commands.LocateInLocalFiles(target.path) : commands.LocateInRemoteFiles(target.path));
  }
  // Reached on both paths, and for an address whatever number came back.
  SiteShowListOf(place);
  return true;
}

bool SiteSaveAsImage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString format;
  if (!ParseJSArgs(cx, argc, args.array(), "saveAsImage", u"%S", &format)) return false;
  // Only "png", in any case, picks 32386; every other text is taken as the second format without
  // an error.
  return RunPanelCommand(cx, args, "saveAsImage", format.CompareNoCase(u"png") == 0 ? 32386 : 32354);
}

bool SiteBrowseDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString browser;
  if (!ParseJSArgs(cx, argc, args.array(), "browseDocument", u"%S", &browser)) return false;
  const int index = FindBrowserIndex(browser);
  // A negative index means the name matches no browser. It has to stop here, as adding it would
  // give a number below the browser commands.
  if (index < 0) {
    JSReportErrorFormat(cx, static_cast<ScriptMessageId>(kMsgUnknownBrowser));
    return false;
  }
  // Index 0 gives 30200, the command canBrowseDocument asks about, and index 2 gives 30202.
  return RunPanelCommand(cx, args, "browseDocument", kIdPreviewInBrowser + index);
}

// Anything but "put" and "get" gives 2, unknown words included.
int SiteSyncDirection(const CString& text) {
  if (text.CompareNoCase(u"put") == 0) return 0;
  if (text.CompareNoCase(u"get") == 0) return 1;
  return 2;
}

bool SiteSynchronize(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // Only exactly four arguments describe a synchronization; with any other number they are ignored
  // and the panel's own command runs.
  if (argc != 4) return RunPanelCommand(cx, args, "synchronize", 40069);
  CString scope, direction;
  bool first = false, second = false;
  if (!ParseJSArgs(cx, argc, args.array(), "synchronize", u"%S %S %B %B", &scope, &direction, &first, &second))
    return false;
  if (SiteWindowExists()) {
    // Any scope other than "site" gives false. For example ("site", "get", true, false) becomes
    // Synchronize(true, 1, true, false). Without a site window nothing happens and the call still
    // succeeds.
    GetSiteWindowScripting().Synchronize(scope.CompareNoCase(u"site") == 0, SiteSyncDirection(direction), first,
                                         second);
  }
  return true;
}

// The connection state belongs to a current site, which the program never
// has.
bool SiteSetConnectionState(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool on = false;
  // The value is read but not used; a wrong argument still fails the call.
  return ParseJSArgs(cx, argc, args.array(), "setConnectionState", u"%B", &on);
}

// A row reaches scripts only if its name is also listed in kTableOrder in site_class.cpp, which
// sets the order too. Functions that belong together share a command number: changeLink and
// canChangeLink use 32368, and getShowHiddenFiles and setShowHiddenFiles use 32377. The extra
// parentheses around template instances keep the commas between their arguments from splitting the
// macro's own.
constexpr JSFunctionSpec kCommandFunctions[] = {
    JS_GUARDED_FN("setAsHomePage", (RunCommandNative<"setAsHomePage", 32390>), 0, 0),
    JS_GUARDED_FN("deleteSelection", (RunCommandNative<"deleteSelection", 32792>), 0, 0),
    JS_GUARDED_FN("invertSelection", (RunCommandNative<"invertSelection", 32349>), 0, 0),
    JS_GUARDED_FN("selectAll", (RunCommandNative<"selectAll", 40050>), 0, 0),
    JS_GUARDED_FN("makeEditable", (RunCommandNative<"makeEditable", 32379>), 0, 0),
    JS_GUARDED_FN("renameSelection", (RunCommandNative<"renameSelection", 32378>), 0, 0),
    JS_GUARDED_FN("viewAsRoot", (RunCommandNative<"viewAsRoot", 32348>), 0, 0),
    JS_GUARDED_FN("changeLink", (RunCommandNative<"changeLink", 32368>), 0, 0),
    JS_GUARDED_FN("changeLinkSitewide", (RunCommandNative<"changeLinkSitewide", 32371>), 0, 0),
    JS_GUARDED_FN("addLinkToNewFile", (RunCommandNative<"addLinkToNewFile", 32388>), 0, 0),
    JS_GUARDED_FN("newHomePage", (RunCommandNative<"newHomePage", 32383>), 0, 0),
    JS_GUARDED_FN("addLinkToExistingFile", (RunCommandNative<"addLinkToExistingFile", 32370>), 0, 0),
    JS_GUARDED_FN("removeLink", (RunCommandNative<"removeLink", 32372>), 0, 0),
    JS_GUARDED_FN("selectHomePage", (RunCommandNative<"selectHomePage", 32384>), 0, 0),
    JS_GUARDED_FN("recreateCache", (RunCommandNative<"recreateCache", 32367>), 0, 0),
    JS_GUARDED_FN("defineSites", (RunCommandNative<"defineSites", 32369>), 0, 0),
    JS_GUARDED_FN("newSite", (RunCommandNative<"newSite", 40026>), 0, 0),
    JS_GUARDED_FN("configureServer", (RunCommandNative<"configureServer", 40027>), 0, 0),
    JS_GUARDED_FN("configureServerDelete", (RunCommandNative<"configureServerDelete", 40032>), 0, 0),
    JS_GUARDED_FN("setLayout", (RunCommandNative<"setLayout", 32350>), 0, 0),
    JS_GUARDED_FN("synchronize", SiteSynchronize, 0, 0),
    JS_GUARDED_FN("cancelFTPCommand", (RunCommandNative<"cancelFTPCommand", 20089>), 0, 0),
    JS_GUARDED_FN("canShowPageTitles", EnabledNative<32375>, 0, 0),
    JS_GUARDED_FN("canOpen", EnabledNative<kIdOpen>, 0, 0),
    JS_GUARDED_FN("canAddLink", EnabledNative<32370>, 0, 0),
    JS_GUARDED_FN("canChangeLink", EnabledNative<32368>, 0, 0),
    JS_GUARDED_FN("canRemoveLink", EnabledNative<32372>, 0, 0),
    JS_GUARDED_FN("canFindLinkSource", EnabledNative<32374>, 0, 0),
    JS_GUARDED_FN("canRecreateCache", EnabledNative<32367>, 0, 0),
    JS_GUARDED_FN("canSynchronize", EnabledNative<40069>, 0, 0),
    JS_GUARDED_FN("canMakeEditable", EnabledNative<32379>, 0, 0),
    JS_GUARDED_FN("canSetLayout", EnabledNative<32350>, 0, 0),
    JS_GUARDED_FN("canConnect", EnabledNative<40052>, 0, 0),
    JS_GUARDED_FN("canViewAsRoot", EnabledNative<32348>, 0, 0),
    JS_GUARDED_FN("canRename", EnabledNative<32378>, 0, 0),
    JS_GUARDED_FN("canBrowseDocument", EnabledNative<kIdPreviewInBrowser>, 0, 0),
    JS_GUARDED_FN("browseDocument", SiteBrowseDocument, 1, 0),
    JS_GUARDED_FN("findLinkSource", (RunChangingCommandNative<"findLinkSource", 32374>), 0, 0),
    JS_GUARDED_FN("open", SiteOpen, 0, 0),
    JS_GUARDED_FN("getShowToolTips", CheckedNative<32381>, 0, 0),
    JS_GUARDED_FN("getShowDependents", CheckedNative<32376>, 0, 0),
    JS_GUARDED_FN("getShowHiddenFiles", CheckedNative<32377>, 0, 0),
    JS_GUARDED_FN("getShowPageTitles", CheckedNative<32375>, 0, 0),
    JS_GUARDED_FN("refresh", SiteRefresh, 1, 0),
    JS_GUARDED_FN("selectNewer", SiteSelectNewer, 1, 0),
    JS_GUARDED_FN("setConnectionState", SiteSetConnectionState, 1, 0),
    JS_GUARDED_FN("setShowToolTips", (ToggleNative<"setShowToolTips", 32381>), 1, 0),
    JS_GUARDED_FN("setShowDependents", (ToggleNative<"setShowDependents", 32376>), 1, 0),
    JS_GUARDED_FN("setShowHiddenFiles", (ToggleNative<"setShowHiddenFiles", 32377>), 1, 0),
    JS_GUARDED_FN("setShowPageTitles", (ToggleNative<"setShowPageTitles", 32375>), 1, 0),
    JS_GUARDED_FN("canRefresh", (CanForPlace<40028, 40029, "canRefresh">), 1, 0),
    JS_GUARDED_FN("canSelectNewer", (CanForPlace<40053, 40030, "canSelectNewer">), 1, 0),
    JS_GUARDED_FN("findInSiteFiles", SiteFindInSiteFiles, 0, 0),
    JS_GUARDED_FN("canFindInSiteFiles", SiteCanFindInSiteFiles, 0, 0),
    JS_GUARDED_FN("locateInSite", SiteFindInSiteFiles, 0, 0),
    JS_GUARDED_FN("canLocateInSite", SiteCanFindInSiteFiles, 0, 0),
    JS_GUARDED_FN("get", (FileOperationNative<"get", 32778, SiteGetOperation, SiteResult::kInteger, true>), 0, 0),
    JS_GUARDED_FN("checkOut", (FileOperationNative<"checkOut", 40048, SiteCheckOutOperation, SiteResult::kNone, false>),
                  0, 0),
    JS_GUARDED_FN("undoCheckOut",
                  (FileOperationNative<"undoCheckOut", 40036, SiteUndoCheckOutOperation, SiteResult::kInteger, true>),
                  0, 0),
    JS_GUARDED_FN("put", (FileOperationNative<"put", 32779, SitePutOperation, SiteResult::kInteger, false>), 0, 0),
    JS_GUARDED_FN("checkIn", (FileOperationNative<"checkIn", 40070, SiteCheckInOperation, SiteResult::kNone, false>), 0,
                  0),
    JS_GUARDED_FN("canGet", (FileQueryNative<"canGet", 32778, SiteUsable>), 0, 0),
    JS_GUARDED_FN("canCheckOut", (FileQueryNative<"canCheckOut", 40048, SiteCheckOutUsable>), 1, 0),
    JS_GUARDED_FN("canPut", (FileQueryNative<"canPut", 32779, SiteUsable>), 0, 0),
    JS_GUARDED_FN("canCheckIn", (FileQueryNative<"canCheckIn", 40070, SiteCheckInUsable>), 0, 0),
    JS_GUARDED_FN("canUndoCheckOut", (FileQueryNative<"canUndoCheckOut", 40036, SiteUndoCheckOutUsable>), 0, 0),
    JS_GUARDED_FN("makeNewTessalineFile", (MakeNewNative<"makeNewTessalineFile", 32017, true>), 0, 0),
    JS_GUARDED_FN("makeNewFolder", (MakeNewNative<"makeNewFolder", 32783, false>), 0, 0),
    JS_GUARDED_FN("canMakeNewFile", CanMakeNewNative<32017>, 0, 0),
    JS_GUARDED_FN("canMakeNewFolder", CanMakeNewNative<32783>, 0, 0),
    JS_GUARDED_FN("saveAsImage", SiteSaveAsImage, 0, 0),
    JS_GUARDED_FN("cloak", (FileOperationNative<"cloak", 40056, SiteCloakOperation, SiteResult::kInteger, false>), 0,
                  0),
    JS_GUARDED_FN("uncloak", (FileOperationNative<"uncloak", 40058, SiteUncloakOperation, SiteResult::kInteger, false>),
                  0, 0),
    JS_GUARDED_FN("canCloak", (CanCloakNative<"canCloak", 40056>), 0, 0),
    JS_GUARDED_FN("canUncloak", (CanCloakNative<"canUncloak", 40058>), 0, 0),
    JS_GUARDED_FN("isCloaked", (FileQueryNative<"isCloaked", 40058, SiteIsCloakedInItsSite>), 0, 0),
};

}  // namespace

// The rows are constants that live as long as the program, so the span can be kept.
std::span<const JSFunctionSpec> SiteCommandFunctions() { return kCommandFunctions; }
