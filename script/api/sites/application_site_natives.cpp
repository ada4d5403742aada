/*
 * Gives the application object its script functions for sites: querying and administering them,
 * switching between online and offline work, choosing files on the server, and reading workflow
 * and role settings. The natives share a few helpers that read a site index, find the active
 * page's site and store a text result. Dialogs and other program parts are reached through the
 * slots of one SiteScriptNeighbours struct, which others fill. An empty slot is handled in one of
 * three ways: the call reports it, it is noted and a fallback is used, or the answer is simply
 * false. The table at the end binds script names to natives and leaves through
 * ApplicationSiteFunctions.
 */
#include "script/api/sites/application_site_natives.h"

#include <cstdlib>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/startup_password.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/document.h"
#include "platform/afx/mdi.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"
#include "script/api/commands/command_call.h"
#include "script/api/roles/role_settings.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/workflow/page_relative_url.h"
#include "script/api/workflow/script_workspace.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "shell/dialogs/progress/progress.h"

namespace {

// A connection state that AdminCZSiteByIndex treats apart: with it a site may be administered even
// if validation fails or cannot run.
constexpr int kPublishingServerDown = 18;
// This and the next two are the modes handed to the chooseRemoteFile slot; the latter two also
// serve as template arguments that tell the two media functions apart.
constexpr int kAnyFileMode = 1;
constexpr int kMovieMode = 2;
constexpr int kVideoMode = 3;
// The two places an item can be in, as ItemExists and CopyItem take them: a copy from kLiveItem to
// kLocalItem brings a server file into the local folder.
constexpr int kLiveItem = 1;
constexpr int kLocalItem = 2;

// Looks the struct up on each use, so a slot that is filled or emptied between two script calls
// takes effect at once.
SiteScriptNeighbours& N() { return GetSiteScriptNeighbours(); }

// Callers return this result directly: false when the string could not be made, which makes the
// native itself fail.
bool SetText(JSContext* cx, const JS::CallArgs& args, const CString& text) {
  JSString* string = JSNewStringFromCString(cx, text);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

// Scripts pass site indexes as decimal text; anything else reads as 0.
bool ReadSiteIndex(JSContext* cx, const JS::CallArgs& args, const char* name, int& index) {
  CString text;
  if (!ParseJSArgs(cx, args.length(), args.array(), name, u"%S", &text)) return false;
  // strtol reads leading digits and stops at the first other character: "7" and "7x" give 7, "x7"
  // gives 0. A minus sign is accepted, so "-1" gives -1 and callers can receive a negative index.
  index = static_cast<int>(std::strtol(pl::ToUtf8(text.View()).c_str(), nullptr, 10));
  return true;
}

bool IsEnabledSite(const CSiteInfo& site) { return site.GetConnectionState() == kSiteEnabled; }

// The page of the active document window and the site serving it.
CSiteInfo* ActivePageSite(CString* pageURL = nullptr) {
  // With no active page the function returns before it writes pageURL, so the caller's string
  // keeps its old value.
  FileStateManager* page = FileStateManager::GetActive();
  if (!page) return nullptr;
  const CString url = page->GetURL(false, false);
  // Written even when the URL is empty or no site serves it, so a null result does not mean that
  // pageURL is unset.
  if (pageURL) *pageURL = url;
  return url.IsEmpty() ? nullptr : CZSiteManager::GetInstance().GetSiteForURL(url);
}

// The current role's settings, when the active page has a site.
const RoleSettings* ActiveRoleSettings() { return ActivePageSite() ? CurrentRoleSettings() : nullptr; }

// Temporary sites do not count: a list that holds nothing else answers false. The loop ends at the
// first site that is not temporary.
bool HasAnySites(JSContext*, unsigned argc, JS::Value* vp) {
  const CSites& sites = CSites::Get();
  bool any = false;
  for (int i = 0; i < sites.GetCount() && !any; ++i) any = !sites.GetAt(i)->m_IsTemporary;
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(any);
  return true;
}

bool IsCZSiteEnabled(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int index = 0;
  if (!ReadSiteIndex(cx, args, "isCZSiteEnabled", index)) return false;
  const CSiteInfo* site = CSites::Get().GetAt(index);
  // True needs all three: the site exists, the program works online and the site's connection is
  // enabled. The null test comes first because the last one dereferences site.
  args.rval().setBoolean(site && IsWorkingOnline() && IsEnabledSite(*site));
  return true;
}

bool CanAdminCZSite(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int index = 0;
  if (!ReadSiteIndex(cx, args, "canAdminCZSite", index)) return false;
  const CSiteInfo* site = CSites::Get().GetAt(index);
  // An empty canAdminister slot answers false without a report, so scripts just see a site they
  // cannot administer.
  args.rval().setBoolean(site && N().canAdminister && N().canAdminister(*site));
  return true;
}

// Scripts count sites without the direct-edit ones.
int ListPositionOf(int index) {
  // Turns a script's index into a position in the full list by adding one for each temporary site
  // met on the way. With the list A, temporary, B, temporary, C, index 1 starts at position 1,
  // moves to 2 at the first temporary site and stops there, on B; index 2 ends at 4, on C.
  const CSites& sites = CSites::Get();
  int position = index;
  // The bound is position and not index: it moves along with the sites skipped, so a temporary
  // site directly at the new position is skipped too. A negative index never enters the loop and
  // comes back unchanged.
  for (int i = 0; i < sites.GetCount() && i <= position; ++i) {
    if (sites.GetAt(i)->m_IsTemporary) ++position;
  }
  return position;
}

bool AdminCZSiteByIndex(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  int index = 0;
  if (!ReadSiteIndex(cx, args, "adminCZSiteByIndex", index)) return false;
  const int position = ListPositionOf(index);
  // A negative index is turned away here, before GetAt sees it.
  CSiteInfo* site = index < 0 ? nullptr : CSites::Get().GetAt(position);
  if (!site) return false;
  if (!N().administerSiteByIndex) {
    return ReportEmptySlot(cx, "SiteScriptNeighbours.administerSiteByIndex", "adminCZSiteByIndex");
  }
  // A site that is enabled while the program is online needs no validation and is opened directly.
  const bool validate = !IsWorkingOnline() || !IsEnabledSite(*site);
  const bool serverDown = site->GetConnectionState() == kPublishingServerDown;
  // With the publishing server down the validation's answer does not matter.
  if (validate && !N().validateSite) {
    if (!serverDown) return ReportEmptySlot(cx, "SiteScriptNeighbours.validateSite", "adminCZSiteByIndex");
    NoteEmptySlot("SiteScriptNeighbours.validateSite");
  }
  // validateSite is called only when validation is needed and the slot is filled. When the slot is
  // empty and the server is down, reachable is false and serverDown alone lets the call through.
  const bool reachable = !validate || (N().validateSite && N().validateSite(site->GetRootURL()));
  if (reachable || serverDown) {
    // Gets the position in the full list, temporary sites included, not the index the script
    // passed.
    N().administerSiteByIndex(position);
  } else {
    // Reached only when validation was needed and failed with the publishing server not down. The
    // user sees the message, while the script's call still succeeds with undefined.
    LocalizedMessageBox(u"launchandadmin/cant connect", MB_OK | MB_ICONEXCLAMATION);
  }
  return true;
}

// The native's name is read before the result is set: the two share a slot.
bool ReportEmptyDialogSlot(JSContext* cx, const JS::CallArgs& args, const char* slotName) {
  const std::string name = CalledNativeName(cx, args);
  args.rval().setUndefined();
  return ReportEmptySlot(cx, slotName, name.c_str());
}

// Errors the wizard and the import raise end there.
template <void (*SiteScriptNeighbours::*Slot)(), const char* SlotName>
bool RunGuarded(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The slot is a template parameter, so creating a site and importing one share this body and
  // differ only in the member they read.
  const auto run = N().*Slot;
  if (!run) return ReportEmptyDialogSlot(cx, args, SlotName);
  args.rval().setUndefined();
  // Any exception is swallowed, so the script gets undefined whether the dialog finished or
  // failed.
  try {
    run();
  } catch (...) {
  }
  return true;
}

// The first two names are template arguments of RunGuarded. A string literal is not allowed there,
// so they have to be named arrays with static storage.
constexpr char kCreateSiteSlot[] = "SiteScriptNeighbours.createSite";
constexpr char kImportConnectionKeySlot[] = "SiteScriptNeighbours.importConnectionKey";
constexpr char kManageSitesSlot[] = "SiteScriptNeighbours.manageSites";

// The site list dialog answers true to its script however it ended.
bool ManageCZSites(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const auto run = N().manageSites;
  if (!run) return ReportEmptyDialogSlot(cx, args, kManageSitesSlot);
  run();
  args.rval().setBoolean(true);
  return true;
}

// The chosen file is shown in the browser current for scripts.
bool OpenRemoteFileBrowser(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const auto run = N().openRemoteFileBrowser;
  if (!run) return ReportEmptyDialogSlot(cx, args, "SiteScriptNeighbours.openRemoteFileBrowser");
  args.rval().setUndefined();
  run(GetJSCurrentBrowser());
  return true;
}

bool CreateCZSite(JSContext* cx, unsigned argc, JS::Value* vp) {
  // Offline the call does nothing and still succeeds; the slot is not looked at, so an empty one
  // goes unreported.
  if (IsWorkingOnline()) return RunGuarded<&SiteScriptNeighbours::createSite, kCreateSiteSlot>(cx, argc, vp);
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

bool GetTutorialRootURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  if (!N().tutorialRootURL) return ReportEmptySlot(cx, "SiteScriptNeighbours.tutorialRootURL", "getCZTutorialRootURL");
  return SetText(cx, JS::CallArgsFromVp(argc, vp), N().tutorialRootURL());
}

bool SaveSitesToPrefs(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  CSites::Get().SaveToRegistry(0, false);
  return true;
}

// Replaces the site list in memory with the stored one; changes not saved before are lost. The
// workspaces are refreshed only after the new list is in place.
bool LoadSitesFromPrefs(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  CSites& sites = CSites::Get();
  // Temporary sites and cache managers go as at exit, before the list is
  // read anew.
  sites.ReleaseAll();
  sites.LoadFromRegistry();
  // Without workspaces none shows the sites to be refreshed.
  if (N().refreshWorkspaces) {
    N().refreshWorkspaces();
  } else {
    NoteEmptySlot("SiteScriptNeighbours.refreshWorkspaces");
  }
  return true;
}

bool IsCZOnline(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(IsWorkingOnline());
  return true;
}

bool ToggleCZOnline(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  // Without the sites' own switch the flag alone is toggled.
  if (N().toggleWorkOnline) {
    N().toggleWorkOnline();
  } else {
    NoteEmptySlot("SiteScriptNeighbours.toggleWorkOnline");
    SetWorkingOnline(!IsWorkingOnline());
  }
  return true;
}

bool IsPageEnabled(JSContext*, unsigned argc, JS::Value* vp) {
  // Offline answers false without a site lookup. Online, a page without a site counts as enabled,
  // and only a site whose connection is not enabled turns the answer to false.
  const CSiteInfo* site = IsWorkingOnline() ? ActivePageSite() : nullptr;
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(IsWorkingOnline() && (!site || IsEnabledSite(*site)));
  return true;
}

bool GetCZSiteStateForCurrentURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  // The answer for a page without a site, or when no page is active; otherwise the site's own
  // state name replaces it.
  CString name = u"enabled";
  if (const CSiteInfo* site = ActivePageSite()) site->GetConnectionStateName(name);
  return SetText(cx, JS::CallArgsFromVp(argc, vp), name);
}

bool IsPageWorkflowEnabled(JSContext*, unsigned argc, JS::Value* vp) {
  const auto uses = GetWorkflowNeighbours().siteUsesPageWorkflow;
  // Without page workflow no site uses it.
  if (!uses) NoteEmptySlot("WorkflowNeighbours.siteUsesPageWorkflow");
  // The slot is called only when the active page has a site and the slot is filled; the order of
  // the tests ensures both.
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(ActivePageSite() && uses && uses());
  return true;
}

// Reads one flag of the current role, chosen by a pointer to member. Default is the answer when
// there are no settings, for instance because no page is active: publishing is then allowed, while
// the accessibility and third-party flags read false.
template <bool RoleSettings::*Setting, bool Default>
bool RoleSetting(JSContext*, unsigned argc, JS::Value* vp) {
  const RoleSettings* settings = ActiveRoleSettings();
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(settings ? settings->*Setting : Default);
  return true;
}

bool IsSiteLoginPasswordOK(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(AcceptedStartUpPassword() != nullptr);
  return true;
}

bool IsGlobalWorkflowTrackingEnabled(JSContext*, unsigned argc, JS::Value* vp) {
  JSDocChangeScope scope;
  const CSites& sites = CSites::Get();
  bool enabled = false;
  for (int i = 0; i < sites.GetCount() && !enabled; ++i) {
    const CSiteInfo& site = *sites.GetAt(i);
    // One site has to meet both conditions; an enabled site and another that can be administered
    // do not add up. The cheap state test comes first and spares the slot call for sites that are
    // not enabled.
    enabled = IsEnabledSite(site) && N().canAdminister && N().canAdminister(site);
  }
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(enabled);
  return true;
}

bool GlobalWorkflowTracking(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  if (!N().openWorkflowConsole) {
    return ReportEmptySlot(cx, "SiteScriptNeighbours.openWorkflowConsole", "globalWorkflowTracking");
  }
  JSDocChangeScope scope;
  N().openWorkflowConsole();
  return true;
}

bool NotInProgress(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(!IsProgressActive());
  return true;
}

bool PopupRemoteFileBrowser(JSContext* cx, unsigned argc, JS::Value* vp) {
  if (!N().chooseRemoteFile) {
    return ReportEmptySlot(cx, "SiteScriptNeighbours.chooseRemoteFile", "popupRemoteFileBrowser");
  }
  CString chosen;
  // Whatever the chooser wrote before it answered false is dropped, so a cancelled choice always
  // gives the script an empty string.
  if (!N().chooseRemoteFile(kAnyFileMode, chosen)) chosen.Empty();
  return SetText(cx, JS::CallArgsFromVp(argc, vp), chosen);
}

// A movie or video chosen on the server is linked relative to the page and
// copied into the site's local folder when it is not there yet.
template <int Mode>
bool BrowseForMediaOnWebsite(JSContext* cx, unsigned argc, JS::Value* vp) {
  // Both media functions share this body, so the name in the report is picked by Mode to match the
  // one the script called.
  if (!N().chooseRemoteFile) {
    return ReportEmptySlot(cx, "SiteScriptNeighbours.chooseRemoteFile",
                           Mode == kMovieMode ? "browseForVyrelOnWebsite" : "browseForVideoOnWebsite");
  }
  CString chosen;
  if (!N().chooseRemoteFile(Mode, chosen) || chosen.IsEmpty()) {
    return SetText(cx, JS::CallArgsFromVp(argc, vp), CString());
  }
  // The link is worked out before the copy, and nothing below changes it; a page without a site
  // gets the link but no copy.
  const CString relative = MakeURLRelativeToPage(chosen);
  if (ActivePageSite()) {
    CZSiteManager& manager = CZSiteManager::GetInstance();
    try {
      // Copies only when the answer is exactly 0; any other value leaves the local folder as it
      // is. A failed check or copy is swallowed, so the script still receives its link.
      if (manager.ItemExists(chosen, kLocalItem) == 0)
        manager.CopyItem(chosen, chosen, kLiveItem, kLocalItem, true, false, false);
    } catch (...) {
    }
  }
  return SetText(cx, JS::CallArgsFromVp(argc, vp), relative);
}

// Walks from the main window to the active document and gives an empty title when a step yields
// null, including a main window that is not an MDI frame.
CString ActiveDocumentTitle() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* frame = main ? main->MDIGetActive() : nullptr;
  CDocument* document = frame ? frame->GetActiveDocument() : nullptr;
  return document ? document->GetTitle() : CString();
}

bool AddToFavorites(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  const auto add = N().addToFavorites;
  if (!add) return ReportEmptySlot(cx, "SiteScriptNeighbours.addToFavorites", "addToFavorites");
  CString pageURL;
  // With no active page the URL stays empty, and the slot is called all the same.
  if (FileStateManager* page = FileStateManager::GetActive()) pageURL = page->GetURL(false, false);
  add(ActiveDocumentTitle(), pageURL);
  return true;
}

// The name in quotes is what scripts call, and the number after the native is its declared
// argument count. Template natives with commas stand in parentheses, because the macro would
// otherwise split them into several arguments. The array has no end marker, since it leaves as a
// span that carries its length.
constexpr JSFunctionSpec kSiteFunctions[] = {
    JS_GUARDED_FN("hasAnySites", HasAnySites, 0, 0),
    JS_GUARDED_FN("isCZSiteEnabled", IsCZSiteEnabled, 1, 0),
    JS_GUARDED_FN("canAdminCZSite", CanAdminCZSite, 1, 0),
    JS_GUARDED_FN("adminCZSiteByIndex", AdminCZSiteByIndex, 1, 0),
    JS_GUARDED_FN("manageCZSites", ManageCZSites, 0, 0),
    JS_GUARDED_FN("createCZSite", CreateCZSite, 0, 0),
    JS_GUARDED_FN("importCZSite", (RunGuarded<&SiteScriptNeighbours::importConnectionKey, kImportConnectionKeySlot>), 0,
                  0),
    JS_GUARDED_FN("getCZTutorialRootURL", GetTutorialRootURL, 0, 0),
    JS_GUARDED_FN("saveSitesToPrefs", SaveSitesToPrefs, 0, 0),
    JS_GUARDED_FN("loadSitesFromPrefs", LoadSitesFromPrefs, 0, 0),
    JS_GUARDED_FN("isCZOnline", IsCZOnline, 0, 0),
    JS_GUARDED_FN("toggleCZOnline", ToggleCZOnline, 0, 0),
    JS_GUARDED_FN("isPageEnabled", IsPageEnabled, 0, 0),
    JS_GUARDED_FN("getCZSiteStateForCurrentURL", GetCZSiteStateForCurrentURL, 0, 0),
    JS_GUARDED_FN("isPageWorkflowEnabled", IsPageWorkflowEnabled, 0, 0),
    JS_GUARDED_FN("doesWorkflowAllowPublish", (RoleSetting<&RoleSettings::groupCanPublish, true>), 0, 0),
    JS_GUARDED_FN("getAdminEnforceAccessibilityPref", (RoleSetting<&RoleSettings::editShowAccessibilityOptions, false>),
                  0, 0),
    JS_GUARDED_FN("thirdPartyComponentsEnabled", (RoleSetting<&RoleSettings::thirdPartyComponents, false>), 0, 0),
    JS_GUARDED_FN("isSiteLoginPasswordOK", IsSiteLoginPasswordOK, 0, 0),
    JS_GUARDED_FN("isGlobalWorkflowTrackingEnabled", IsGlobalWorkflowTrackingEnabled, 0, 0),
    JS_GUARDED_FN("globalWorkflowTracking", GlobalWorkflowTracking, 0, 0),
    JS_GUARDED_FN("notInProgress", NotInProgress, 0, 0),
    JS_GUARDED_FN("remoteFileBrowser", OpenRemoteFileBrowser, 0, 0),
    JS_GUARDED_FN("popupRemoteFileBrowser", PopupRemoteFileBrowser, 0, 0),
    JS_GUARDED_FN("browseForVyrelOnWebsite", BrowseForMediaOnWebsite<kMovieMode>, 0, 0),
    JS_GUARDED_FN("browseForVideoOnWebsite", BrowseForMediaOnWebsite<kVideoMode>, 0, 0),
    JS_GUARDED_FN("addToFavorites", AddToFavorites, 0, 0),
};

}  // namespace

// The span refers to the constant array above, which has static storage, so callers may keep it.
std::span<const JSFunctionSpec> ApplicationSiteFunctions() { return kSiteFunctions; }

// The single struct is made on first use and stays at one address. RemoveScriptApi empties it by
// assigning a default one over it.
SiteScriptNeighbours& GetSiteScriptNeighbours() {
  static SiteScriptNeighbours neighbours;
  return neighbours;
}
