/*
 * Implements the site object's script functions for the site window's panes and layout and for the
 * site definitions, and hands them out as one table. A native parses its arguments where it has
 * any, asks the site window scripting object or the site list, and stores the answer as the call's
 * result. Functions that act on the window mostly check that it exists and otherwise answer with
 * an empty, false or undefined value. Returning false from a native fails the script call, which
 * is kept apart from a successful call whose answer is false.
 */
#include <vector>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/win_app.h"
#include "platform/fs/file_ops.h"
#include "script/api/sites/site_natives.h"
#include "script/api/sites/site_object_support.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/sites/site_window_scripting.h"
#include "script/api/workflow/script_workspace.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"

namespace {

// A site floating panel in this mode shows no site.
constexpr int kFloaterWithoutSite = 1;
constexpr int kSiteColumnsPage = 5;

// Fetched anew at each use, so no native holds on to a scripting object between calls.
SiteWindowScripting& SiteScripting() { return GetSiteWindowScripting(); }

// Turns a plain yes-or-no function into a native. The function is a template argument because a
// table row holds a bare function pointer with no room for extra data. Script arguments are
// ignored and the call itself cannot fail.
template <bool (*Answer)()>
bool SiteBooleanNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(Answer());
  return true;
}

// An empty string means there is no site window, while "none" means the window exists but no pane
// has the focus.
bool SiteGetFocus(JSContext* cx, unsigned argc, JS::Value* vp) {
  CString name;
  if (SiteWindowExists()) {
    switch (FocusedSitePane()) {
      case SiteViewFocus::kLocal: name = u"local"; break;
      case SiteViewFocus::kRemote: name = u"remote"; break;
      case SiteViewFocus::kSiteMap: name = u"site map"; break;
      case SiteViewFocus::kNone: name = u"none"; break;
    }
  }
  return SetSiteTextResult(cx, JS::CallArgsFromVp(argc, vp), name);
}

bool SiteSetFocus(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The result slot is separate from the arguments, so setting it before parsing loses nothing and
  // covers each later return.
  args.rval().setUndefined();
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "setFocus", u"%S", &name)) return false;
  // Without a window the call succeeds and does nothing, even for a name that would be refused
  // below.
  if (!SiteWindowExists()) return true;
  SiteViewFocus pane = SiteViewFocus::kNone;
  if (name.CompareNoCase(u"local") == 0) {
    pane = SiteViewFocus::kLocal;
  } else if (name.CompareNoCase(u"remote") == 0) {
    pane = SiteViewFocus::kRemote;
  } else if (name.CompareNoCase(u"site map") == 0) {
    pane = SiteViewFocus::kSiteMap;
  }
  // An unknown name fails the script call, and so does a pane that cannot be activated. The "none"
  // that getFocus can return is not accepted here.
  return pane != SiteViewFocus::kNone && SiteScripting().ActivatePane(pane);
}

// Compares with the thread's main window, not with the desktop's foreground window. The null
// checks matter: without them a missing frame and a missing main window would compare equal and
// answer true.
bool SiteIsFrontmost() {
  CWnd* frame = CSites::Get().GetSiteFrame();
  CWinThread* thread = AfxGetThread();
  return frame && thread && thread->GetMainWnd() == frame;
}

bool SiteGetRemoteRoot(JSContext* cx, unsigned argc, JS::Value* vp) {
  return SetSiteTextResult(cx, JS::CallArgsFromVp(argc, vp),
                           SiteWindowExists() ? SiteScripting().RemoteRoot() : CString());
}

// Serves both isExpanded and canShowExpandedView, so the two answers cannot differ for the same
// window state.
bool SiteIsExpanded() { return SiteWindowExists() && !SiteScripting().IsCollapsed(); }

bool SiteShowExpandedView(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  // The command is a toggle, so it goes out only while the window is collapsed. A second call
  // therefore leaves an expanded window as it is.
  if (IsSiteWindowCollapsed()) SiteScripting().SendSiteBarCommand(kSiteBarExpandToggle);
  return true;
}

bool SiteExpand() {
  if (!SiteWindowExists()) return false;
  // Sent whatever the state, unlike showExpandedView: an expanded window collapses and the answer
  // is false. The state is read afterwards, so the command has to take effect before this call
  // returns.
  SiteScripting().SendSiteBarCommand(kSiteBarExpandToggle);
  return !SiteScripting().IsCollapsed();
}

bool SiteIsSiteMode() { return SiteWindowExists() && SiteScripting().SiteFloaterDisplayMode() != kFloaterWithoutSite; }

bool SiteIsActionPending() { return SiteWindowExists() && SiteScripting().IsActionPending(); }

// One native is made for each command number, again because the table stores only function
// pointers. Without a site window nothing is sent and the script still succeeds.
template <UINT Command>
bool SiteBarCommandNative(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  if (SiteWindowExists()) SiteScripting().SendSiteBarCommand(Command);
  return true;
}

// Asked of the site map alone: no site window is needed.
bool SiteGetLinkVisibility() { return SiteScripting().GetLinkVisibility(); }

bool SiteSetLinkVisibility(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool visible = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setLinkVisibility", u"%B", &visible)) return false;
  // Links can only be toggled, so the current state is compared first and setting the same value
  // twice changes nothing. Without a window or a site map the request is dropped silently.
  if (SiteWindowExists() && SiteScripting().HasSiteMapView() && SiteScripting().GetLinkVisibility() != visible)
    SiteScripting().ToggleSiteMapLinks();
  return true;
}

bool SiteGetRemoteURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  IScriptWorkspace* workspace = ActiveScriptWorkspace();
  return SetSiteTextResult(cx, JS::CallArgsFromVp(argc, vp), workspace ? workspace->CurrentPageURL() : CString());
}

CString SiteServerDisplayName(const CSiteInfo& site) {
  CString name;
  site.GetServerDisplayName(name);
  return name;
}

// Lives for the rest of the program once a script asked for the sites.
std::vector<CString>& SiteNamesList() {
  static std::vector<CString> names;
  return names;
}

bool SiteGetSites(JSContext* cx, unsigned argc, JS::Value* vp) {
  const CSites& sites = CSites::Get();
  std::vector<CString>& names = SiteNamesList();
  // The list is shared by all calls, so it is emptied and refilled each time. Entry i is the site
  // at list position i.
  names.clear();
  names.resize(static_cast<size_t>(sites.GetCount()));
  for (int i = 0; i < sites.GetCount(); ++i) names[static_cast<size_t>(i)] = SiteServerDisplayName(*sites.GetAt(i));
  return SetSiteArrayResult(cx, JS::CallArgsFromVp(argc, vp), names);
}

// The member pointer selects which index of the site list is read, so the current site and the
// current server site share this code. An index that matches no site, such as 5 in a list of two,
// gives an empty string.
template <int CSites::*Index>
bool SiteSiteNameAtIndex(JSContext* cx, unsigned argc, JS::Value* vp) {
  const CSites& sites = CSites::Get();
  const CSiteInfo* site = sites.GetAt(sites.*Index);
  return SetSiteTextResult(cx, JS::CallArgsFromVp(argc, vp), site ? site->m_SiteName : CString());
}

// The site window's own site selection does nothing in this program: only
// the panel comes up.
bool SiteSetCurrentSite(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString text;
  if (!ParseJSArgs(cx, argc, args.array(), "setCurrentSite", u"%S", &text)) return false;
  const CSites& sites = CSites::Get();
  bool found = false;
  for (int i = 0; i < sites.GetCount() && !found; ++i) found = SiteServerDisplayName(*sites.GetAt(i)) == text;
  if (found && sites.IsSiteWindowHidden()) SiteScripting().ShowSiteFilesPanel(0);
  return true;
}

bool SiteGetSiteForURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString url;
  if (!ParseJSArgs(cx, argc, args.array(), "getSiteForURL", u"%S", &url)) return false;
  // The lookup works on local paths, so the file URL is converted first. The answer is the plain
  // site name, not the display name that getSites returns.
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(LocalPathOfFileURL(url));
  return SetSiteTextResult(cx, args, site ? site->m_SiteName : CString());
}

bool SiteGetLocalRootURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name, url;
  // An unknown site name leaves the URL empty and is not a script error.
  if (!ParseJSArgs(cx, argc, args.array(), "getLocalRootURL", u"%S", &name)) return false;
  if (const CSiteInfo* site = CSites::Get().FindSiteByName(name))
    PathToFileURL(site->m_LocalDirectory.GetString(), url);
  return SetSiteTextResult(cx, args, url);
}

// Site roots are kept in full Windows form.
CString FullLocalPath(const CString& path) {
  char16_t buffer[MAX_PATH];
  const DWORD length = path.IsEmpty() ? 0 : GetFullPathNameW(path.GetString(), MAX_PATH, buffer, nullptr);
  // GetFullPathNameW returns 0 on failure and the required size when the buffer is too small. Only
  // a length between the two means the buffer was filled; otherwise the path goes back unchanged.
  return length > 0 && length < MAX_PATH ? CString(buffer) : path;
}

// The site whose local root holds the page whose script runs.
bool SiteGetLocalPathToFiles(JSContext* cx, unsigned argc, JS::Value* vp) {
  CorvelDoc* page = GetJSCurrentDocument();
  // With no current document the answer is empty. The page's path is brought to the full form
  // first, because it is matched against roots kept in that form.
  const CSiteInfo* site = page ? CSites::Get().FindSiteByLocalPath(FullLocalPath(page->GetPathName())) : nullptr;
  return SetSiteTextResult(cx, JS::CallArgsFromVp(argc, vp), site ? site->m_LocalDirectory : CString());
}

bool SiteGetHomePage(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name, homePage;
  // The star makes the argument optional, so a call without one parses successfully and gets an
  // empty string, with no site looked up.
  if (!ParseJSArgs(cx, argc, args.array(), "getHomePage", u"%*S", &name)) return false;
  if (argc > 0) {
    if (const CSiteInfo* site = CSites::Get().FindSiteByName(name)) homePage = site->m_HomePage;
  }
  return SetSiteTextResult(cx, args, homePage);
}

bool SiteGetIsServerSite(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  if (!ParseJSArgs(cx, argc, args.array(), "getIsServerSite", u"%S", &text)) return false;
  // Keeps what follows the last slash. In "folder/Srv" the slash is at 6, so Mid(7) gives "Srv".
  // Without a slash ReverseFind gives -1 and the whole text is kept, while "Srv/" leaves nothing
  // and answers false.
  const CString name = text.Mid(text.ReverseFind(u'/') + 1);
  const CSiteInfo* site = name.IsEmpty() ? nullptr : CSites::Get().FindSiteByName(name);
  args.rval().setBoolean(site && site->m_ServerConfiguration);
  return true;
}

bool SiteTryDefineOrEdit(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString reason;
  if (!ParseJSArgs(cx, argc, args.array(), "tryDefineOrEditSite", u"%S", &reason)) return false;
  const int kind = SiteOperationKindFromName(reason);
  // A reason that names no known operation fails the script call. For a known one, the result
  // tells how the attempt went.
  if (kind < 0) return false;
  args.rval().setBoolean(TryDefineOrEditSite(kind));
  return true;
}

bool SiteImportSite(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString url;
  if (!ParseJSArgs(cx, argc, args.array(), "importSite", u"%S", &url)) return false;
  // An import that does not succeed is reported as false, not as a script error; exportSite does
  // the same.
  args.rval().setBoolean(CSites::Get().ImportSiteDefinition(LocalPathOfFileURL(url)));
  return true;
}

bool SiteExportSite(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString name;
  if (!ParseJSArgs(cx, argc, args.array(), "exportSite", u"%S", &name)) return false;
  args.rval().setBoolean(CSites::Get().ExportSiteDefinitionByName(name));
  return true;
}

bool SiteConfigureServerNew(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  // This default stays when the optional argument is missing. Below, only "rds" in any case
  // selects the other kind, so an unrecognised word also counts as FTP.
  CString kind(u"ftp");
  if (!ParseJSArgs(cx, argc, args.array(), "configureServerNew", u"%*S", &kind)) return false;
  const bool ftpFirst = kind.CompareNoCase(u"rds") != 0;
  if (SiteWindowExists()) {
    SiteScripting().ConfigureNewServer(ftpFirst ? 1 : 0);
  } else if (const auto edit = GetSiteScriptNeighbours().editNewServer) {
    edit(ftpFirst);
  }
  return true;
}

bool SiteEditColumns(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  const CSites& sites = CSites::Get();
  // Without a valid current site the script call fails, so EditSites is reached only with an index
  // that refers to a site.
  if (!sites.GetAt(sites.m_CurrentSite)) return false;
  SiteScripting().EditSites(false, false, -1, kSiteColumnsPage, sites.m_CurrentSite, true);
  return true;
}

// The first number in a row is what scripts read as the function's length. It does not check
// arguments: getHomePage says 0 yet accepts a name. Checking is left to ParseJSArgs in each
// native.
constexpr JSFunctionSpec kPaneFunctions[] = {
    JS_GUARDED_FN("getFocus", SiteGetFocus, 0, 0),
    JS_GUARDED_FN("setFocus", SiteSetFocus, 1, 0),
    JS_GUARDED_FN("windowIsFrontmost", SiteBooleanNative<SiteIsFrontmost>, 0, 0),
    JS_GUARDED_FN("getRemoteRoot", SiteGetRemoteRoot, 0, 0),
    JS_GUARDED_FN("isExpanded", SiteBooleanNative<SiteIsExpanded>, 0, 0),
    JS_GUARDED_FN("canShowExpandedView", SiteBooleanNative<SiteIsExpanded>, 0, 0),
    JS_GUARDED_FN("showExpandedView", SiteShowExpandedView, 0, 0),
    JS_GUARDED_FN("expand", SiteBooleanNative<SiteExpand>, 0, 0),
    JS_GUARDED_FN("isSiteMode", SiteBooleanNative<SiteIsSiteMode>, 0, 0),
    JS_GUARDED_FN("isActionPending", SiteBooleanNative<SiteIsActionPending>, 0, 0),
    JS_GUARDED_FN("showMapOnly", SiteBarCommandNative<kSiteBarMapOnly>, 0, 0),
    JS_GUARDED_FN("showMapAndFiles", SiteBarCommandNative<kSiteBarMapAndFiles>, 0, 0),
    JS_GUARDED_FN("getLinkVisibility", SiteBooleanNative<SiteGetLinkVisibility>, 0, 0),
    JS_GUARDED_FN("setLinkVisibility", SiteSetLinkVisibility, 0, 0),
    JS_GUARDED_FN("getRemoteURL", SiteGetRemoteURL, 0, 0),
    JS_GUARDED_FN("getSites", SiteGetSites, 0, 0),
    JS_GUARDED_FN("getCurrentSite", SiteSiteNameAtIndex<&CSites::m_CurrentSite>, 0, 0),
    JS_GUARDED_FN("getCurrentServerSite", SiteSiteNameAtIndex<&CSites::m_CurrentServerConfiguration>, 0, 0),
    JS_GUARDED_FN("setCurrentSite", SiteSetCurrentSite, 1, 0),
    JS_GUARDED_FN("getSiteForURL", SiteGetSiteForURL, 1, 0),
    JS_GUARDED_FN("getLocalRootURL", SiteGetLocalRootURL, 1, 0),
    JS_GUARDED_FN("getLocalPathToFiles", SiteGetLocalPathToFiles, 0, 0),
    JS_GUARDED_FN("getHomePage", SiteGetHomePage, 0, 0),
    JS_GUARDED_FN("getIsServerSite", SiteGetIsServerSite, 1, 0),
    JS_GUARDED_FN("tryDefineOrEditSite", SiteTryDefineOrEdit, 1, 0),
    JS_GUARDED_FN("importSite", SiteImportSite, 1, 0),
    JS_GUARDED_FN("exportSite", SiteExportSite, 1, 0),
    JS_GUARDED_FN("configureServerNew", SiteConfigureServerNew, 0, 0),
    JS_GUARDED_FN("editColumns", SiteEditColumns, 0, 0),
};

}  // namespace

// The span carries the row count, so the table needs no terminating row. The array has static
// storage, so the span stays valid.
std::span<const JSFunctionSpec> SitePaneFunctions() { return kPaneFunctions; }
