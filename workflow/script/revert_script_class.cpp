/*
 * Lets scripts ask whether the active window's page can go back to an earlier version, learn when
 * its site keeps none, and start the revert. The natives hold no state: each call finds the active
 * workspace anew and takes the page from its page-state machine. The two questions rest on the
 * same rollback count, one needing it above zero and the other not, so they cannot both be true of
 * one page. The revert checks the file's state, runs the dialog and then reloads what the browser
 * shows.
 */
#include "workflow/script/revert_script_class.h"

#include <cstdlib>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "foundation/strings/string_tables.h"
#include "media/browser/frame_content.h"
#include "media/browser/tl_browser.h"
#include "platform/base/strings/utf.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "shell/app/frames/status/workspace_state.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr JSClass kRevertSiteManagerClass = {"CZSiteManager", 0, nullptr, nullptr, nullptr, nullptr};

// The page of the active window's page-state machine, without query and
// fragment; empty without one.
CString RevertPageOf(const WorkspaceManager& workspace) {
  FileStateManager* machine = workspace.PageStateMachine();
  if (machine == nullptr) return CString();
  CString query;
  CString fragment;
  // The cut-off query and fragment are dropped; the site manager is asked about the bare page
  // address.
  return CZSiteManager::StripQueryAndFragment(machine->GetURL(false, true), query, fragment);
}

bool ShowsFrameset(const WorkspaceManager& workspace) {
  TLBrowser* browser = workspace.Browser();
  return browser != nullptr && browser->IsFrameset() && browser->SourceHasFrameset();
}

// The answer starts as false, so each early return is a plain no. The native's own return value
// true just says that the script may go on.
bool AllowRevert(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(false);
  const WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  if (workspace == nullptr || workspace->CurrentState() == kWorkspaceInBox) return true;
  const CString page = RevertPageOf(*workspace);
  if (page.IsEmpty()) return true;
  CZSiteManager& sites = CZSiteManager::GetInstance();
  if (sites.GetRollbackCount(page) <= 0) return true;
  // Without edit rights to the page itself a frameset still passes, because the revert will apply
  // to a frame picked later. With a count of 2 and no rights, a plain page answers false and a
  // frameset true.
  args.rval().setBoolean(sites.GetSiteWithEditRights(page) != nullptr || ShowsFrameset(*workspace));
  return true;
}

// Whether the active window's page is of a defined site that keeps no
// earlier versions of its pages: the revert entry then tells why it is
// greyed.
bool KeepsNoEarlierVersions(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  const CString page = workspace ? RevertPageOf(*workspace) : CString();
  CZSiteManager& sites = CZSiteManager::GetInstance();
  const CSiteInfo* site = page.IsEmpty() ? nullptr : sites.GetSiteForURL(page);
  // No page, no site or a temporary site all give false, so the explanation is kept for defined
  // sites.
  args.rval().setBoolean(site != nullptr && !site->m_IsTemporary && sites.GetRollbackCount(page) <= 0);
  return true;
}

// The picked frame shows its restored version.
void ReloadRevertedFrame(TLBrowser& browser, const CString& number, const CString& page) {
  CPtrList frames;
  browser.GetFrames(&frames, CString());
  // An empty number is passed as -1, while "2" becomes 2.
  browser.NavigateFrame(&frames, number.IsEmpty() ? -1 : std::atoi(pl::ToUtf8(number.View()).c_str()), page);
  // The frame entries are released after NavigateFrame has used the list.
  DeleteFrameContents(frames);
}

// Leaving early is not an error to the script: the result is undefined whether the revert was
// done, cancelled or impossible.
bool DoRevertDialog(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  if (workspace == nullptr || workspace->Browser() == nullptr) return true;
  CString page = RevertPageOf(*workspace);
  if (workspace->PageStateMachine() == nullptr) return true;
  bool framePicked = false;
  CString frameNumber;
  if (ShowsFrameset(*workspace)) {
    // A revert applies to one frame, which the user picks.
    CString frameURL;
    CString framesetURL;
    const short picked = workspace->PickFrame(frameURL, framesetURL, frameNumber);
    // 0 ends the revert before anything is touched.
    if (picked == 0) return true;
    page = picked == 1 ? frameURL : CString();
    framePicked = true;
  }
  // This check comes after the frame is picked, so it looks at the page that would be reverted and
  // not at the frameset around it.
  if (GetFileState(page, false) != kStateUnmodified) {
    LocalizedMessageBox(u"sitemanager/revert dialog/error/cannot revert while editing", MB_OK);
    return true;
  }
  // The browser is asked for again because the workspace may have lost it while the dialog was
  // open. An answer other than 1 leaves the view alone.
  if (CZSiteManager::GetInstance().DoRevertDialog(page) != 1 || workspace->Browser() == nullptr) return true;
  if (framePicked)
    ReloadRevertedFrame(*workspace->Browser(), frameNumber, page);
  else
    workspace->Browser()->Refresh();
  return true;
}

constexpr JSFunctionSpec kRevertNatives[] = {
    JS_GUARDED_FN("allowRevert", AllowRevert, 0, 0),
    JS_GUARDED_FN("keepsNoEarlierVersions", KeepsNoEarlierVersions, 0, 0),
    JS_GUARDED_FN("doRevertDialog", DoRevertDialog, 0, 0),
    JS_FS_END,
};

// Hears of each new global and defines the class there, so a global made before the first install
// does not get it.
class RevertClassInit final : public JSClassInitializerListener {
 public:
  RevertClassInit() { ListenTo(&GetJSClassInitializerList()); }
  int ListenToMessage(void*, const JSClassInitArgs& init) override {
    JSContext* cx = init.cx;
    JS::RootedObject global(cx, init.global);
    JSAutoRealm realm(cx, global);
    JS::RootedObject prototype(cx, JS_NewObject(cx, &kRevertSiteManagerClass));
    if (prototype && JS_DefineFunctions(cx, prototype, kRevertNatives))
      JS_DefineProperty(cx, global, "CZSiteManager", prototype, 0);
    // A failed definition must not leave its exception pending for the next script to trip over.
    JS_ClearPendingException(cx);
    return 0;
  }
};

}  // namespace

void InstallRevertScriptClass() {
  // Listens from the first install for the engine's life.
  static RevertClassInit init;
}
