/*
 * Connects the workspace to the rest of the program by filling tables of function slots that other
 * parts call. WireWorkspace stores the pointers, and UnwireWorkspace sets those slots back to
 * null. The functions in between are thin adapters that fit a slot's signature to the
 * WorkspaceManager. Some are handed the workspace to act on, while others look up the active
 * window's at the moment of the call and do nothing without one. The slots of
 * GetWorkspaceEventServices filled here are the ones the script adapter in workspace_script.cpp
 * calls.
 */
#include "shell/program/wiring/workspace_wiring.h"

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_neighbours.h"
#include "SiteManager/drafts/page_title_reader.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/op_args.h"
#include "SiteManager/states/page_state_tables.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_names.h"
#include "images/outside/editor_launch.h"
#include "media/browser/tl_browser.h"
#include "platform/fs/file_url.h"
#include "script/api/application/tl_browser_class.h"
#include "script/api/templates/template_natives.h"
#include "script/api/workflow/script_workspace.h"
#include "shell/app/frames/document/frame_info_bar.h"
#include "shell/app/frames/document/frame_managers.h"
#include "shell/app/frames/document/welcome_page.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/program/wiring/direct_edit_workspace_wiring.h"
#include "shell/program/wiring/workspace_script.h"
#include "shell/program/wiring/workspace_window_services.h"
#include "workflow/dialogs/revert_dialog_install.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/script/page_state_script_class.h"
#include "workflow/script/revert_script_class.h"
#include "workflow/script/workspace_script_class.h"
#include "workflow/workspace/actionbar/info_bar.h"
#include "workflow/workspace/events/fsm_ops.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// A window the workspace cannot serve (no page-state machine, no editor
// frame, a workspace already) is left without one.
std::unique_ptr<FrameWorkspace> MakeWorkspace(CWnd* frame) {
  // Thrown string pointers mean that the window gets no workspace. Wide and narrow strings need a
  // handler each, because neither pointer type converts to the other. Any other exception, such as
  // std::bad_alloc, passes on to the caller.
  try {
    return std::make_unique<WorkspaceManager>(frame);
  } catch (const char16_t*) {
    return nullptr;
  } catch (const char*) {
    return nullptr;
  }
}

// Null when there is no active frame, or when its window has no manager of this type; callers must
// test for it.
WorkspaceManager* ActiveWorkspace() {
  CorvelFrame* frame = GetActiveCorvelFrame();
  return frame ? dynamic_cast<WorkspaceManager*>(FindWorkspaceManager(frame->m_hWnd)) : nullptr;
}

// A script's navigation is the browser's own again.
void ClearWorkspaceNavigation() {
  if (WorkspaceManager* workspace = ActiveWorkspace()) workspace->ClearExternalOpenPending();
}

bool CanProcessWorkspaceEvent(WorkspaceManager& workspace, int event) { return workspace.CanProcessEvent(event); }
// The slot answers bool, so any nonzero result of ProcessEvent counts as done.
bool ProcessWorkspaceEvent(WorkspaceManager& workspace, int event) { return workspace.ProcessEvent(event) != 0; }

// An event on a page the window does not show; an edit may take any file
// type, an image among them.
bool ProcessWorkspaceEventForURL(WorkspaceManager&, int event, const CString& address, int flags) {
  // Declared before the operation that receives its address, so it is still alive when RunFSMOp
  // runs below.
  EditOpArgs anyFile;
  // The caller's event number belongs to the workspace. It is translated first, and both the
  // operation and the test for an edit use the translated number.
  const int fileStateEvent = WorkspaceManager::ToFileStateEvent(event);
  ProcessEventURLOp op(fileStateEvent, address, fileStateEvent == kEventEdit ? &anyFile : nullptr);
  // Only kFSMOpSucceeded gives true; every other outcome is reported to the script as false. The
  // workspace argument is unnamed because the address alone selects the page.
  return RunFSMOp(op, static_cast<UINT>(flags)) == kFSMOpSucceeded;
}

// False also when no window has a workspace, so callers need no check of their own.
bool WorkspaceEditing() {
  const WorkspaceManager* workspace = ActiveWorkspace();
  return workspace && workspace->CurrentState() == kWorkspaceEdit;
}

// The user's drafts: the new pages and drafts the page states know of.
void OwnDrafts(std::vector<OwnDraft>& drafts) {
  std::vector<LocalDraftItem> held;
  CollectLocalDrafts(held);
  for (const LocalDraftItem& page : held) {
    // Entries are appended to what the caller's vector already holds. The reference stays valid
    // through this pass, since the vector grows again only in the next one.
    OwnDraft& draft = drafts.emplace_back();
    draft.address = page.address;
    draft.isNew = page.isNew;
    // The title comes from the page's local file, so the address is first turned into its local
    // path.
    draft.title = ReadTitleOfPageFile(CZSiteManager::GetInstance().GetLocalPath(page.address, kLocationLocal));
    // Without a title the file name stands in. For "site/two.htm" the last slash is at 4, so
    // Mid(5) gives "two.htm". With no slash ReverseFind gives -1, and Mid(0) keeps the whole
    // address.
    if (draft.title.IsEmpty()) draft.title = page.address.Mid(page.address.ReverseFind(u'/') + 1);
  }
}

// The page the window browses is printed, previewed and set up by its
// browser.
void RunBrowserPageCommand(WorkspaceManager& workspace, PageCommand command) {
  TLBrowser* browser = workspace.Browser();
  // A workspace without a browser ignores the command, and the caller is not told, as the slot
  // returns nothing.
  if (!browser) return;
  switch (command) {
    case PageCommand::kPageSetup: browser->PageSetup(); break;
    case PageCommand::kPrint: browser->Print(); break;
    case PageCommand::kPrintPreview: browser->PrintPreview(); break;
  }
}

// The draft being edited is printed, previewed and set up from its file,
// once the workspace's print view has loaded it.
void RunPreviewPageCommand(WorkspaceManager& workspace, PageCommand command, const CString& draftURL) {
  // Unlike the browser's commands, these need the draft's address, because the print view has to
  // load the file before it can act on it. Without a print view the command is dropped.
  ThumbnailBrowserView* view = workspace.GetPrintView();
  if (!view) return;
  switch (command) {
    case PageCommand::kPageSetup: view->ShowAndPageSetup(draftURL); break;
    case PageCommand::kPrint: view->ShowAndPrint(draftURL); break;
    case PageCommand::kPrintPreview: view->ShowAndPrintPreview(draftURL); break;
  }
}

void RetryActiveSiteConnection(WorkspaceManager& workspace) { workspace.RetryConnection(CString()); }
void EditActivePageSourceOutside(WorkspaceManager& workspace) { workspace.EditSourceExternally(); }

// Fits the four-argument launcher to a slot that passes only editor and file; the launcher's
// result goes back unchanged.
int LaunchEditorOnFile(const CString& editor, const CString& file) {
  return LaunchExternalEditor(editor, file, CString(), false);
}

// A site's user list checks the inbox through the active window's
// workspace; without a window nothing is checked.
class ActiveWindowInbox final : public SiteWorkspace {
 public:
  void CheckInbox(CSiteInfo& site) override {
    // The window is looked up at each check, so the object holds no state and follows the user
    // from window to window.
    if (WorkspaceManager* workspace = ActiveWorkspace()) workspace->CheckInbox(&site, true);
  }
};
// Lives at namespace scope because WireWorkspace registers its address, which has to stay valid
// until UnwireWorkspace replaces it with null.
ActiveWindowInbox activeWindowInbox;

// The welcome page made afresh by the window that shows it; none when its
// content is missing and nothing could be written.
CString BuildWelcomePage(WorkspaceManager& workspace) {
  // The build comes first and its success is judged by the file: the URL is converted to a path
  // for the existence test, but the URL is what the caller gets. A page left from an earlier build
  // therefore also counts.
  workspace.BuildWelcomePage();
  const CString page = GetWelcomeFileURL(false);
  return FileExists(CString(pl::FileURLToPath(page.View()))) ? page : CString();
}

void PublishActiveFromLocal(WorkspaceManager& workspace, int forReview) { workspace.PublishFromLocal(forReview); }

// A reverted page is shown anew once the window is idle.
void ScheduleRevertedPageRefresh() {
  // Only schedules the refresh, so the revert code that calls this does not wait for the page to
  // be redrawn.
  if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame())
    workspace->ScheduleRefresh(true, true, false, false);
}

}  // namespace

// Only pointers are stored here, so no window or workspace has to exist yet. The adapters find
// theirs when they are called.
void WireWorkspace() {
  GetFrameManagerHooks().makeWorkspaceManager = MakeWorkspace;
  GetFrameInfoBarHooks().makeInfoBar = MakeInfoBar;
  GetWelcomePageHooks().welcomePageURL = GetWelcomeFileURL;
  GetWorkflowNeighbours().activeWorkspace = ActiveWindowScriptWorkspace;
  GetWorkspaceNeighbours().ownDrafts = OwnDrafts;
  GetWorkspaceNeighbours().buildWelcomePage = BuildWelcomePage;
  GetTLBrowserNeighbours().clearWorkspaceNavigation = ClearWorkspaceNavigation;
  GetTemplateNeighbours().workspaceEditing = WorkspaceEditing;
  // A reference to the shared table, not a copy; the script adapter reads the same slots.
  WorkspaceEventServices& events = GetWorkspaceEventServices();
  events.canProcessEvent = CanProcessWorkspaceEvent;
  events.processEvent = ProcessWorkspaceEvent;
  events.processEventForURL = ProcessWorkspaceEventForURL;
  events.retryConnection = RetryActiveSiteConnection;
  events.editSourceExternal = EditActivePageSourceOutside;
  events.browserPageCommand = RunBrowserPageCommand;
  events.previewPageCommand = RunPreviewPageCommand;
  events.publishFromLocal = PublishActiveFromLocal;
  GetWorkspaceNeighbours().findEditorForFile = FindEditorForFile;
  GetWorkspaceNeighbours().launchExternalEditor = LaunchEditorOnFile;
  SetActiveSiteWorkspace(&activeWindowInbox);
  WireDirectEditWorkspace();
  // Fills the two slots of the events table not set above, isCurrentPageEditable and
  // openInImageEditor, along with slots of other tables.
  WireWorkspaceWindowServices();
  InstallWorkspaceScriptClass();
  InstallPageStateScriptClass();
  InstallRevertScriptClass();
  // The dialogs receive the refresh as a callback, so they need not know the workspace.
  InstallRevertDialogs(ScheduleRevertedPageRefresh);
}

// A slot added to WireWorkspace needs its null here too, or callers would still reach the
// workspace after this has run.
void UnwireWorkspace() {
  GetFrameManagerHooks().makeWorkspaceManager = nullptr;
  GetFrameInfoBarHooks().makeInfoBar = nullptr;
  GetWelcomePageHooks().welcomePageURL = nullptr;
  GetWorkflowNeighbours().activeWorkspace = nullptr;
  GetWorkspaceNeighbours().ownDrafts = nullptr;
  GetWorkspaceNeighbours().buildWelcomePage = nullptr;
  GetTLBrowserNeighbours().clearWorkspaceNavigation = nullptr;
  GetTemplateNeighbours().workspaceEditing = nullptr;
  WorkspaceEventServices& events = GetWorkspaceEventServices();
  // From here on the script adapter finds these slots empty, so its calls note the slot's name and
  // return false or do nothing.
  events.canProcessEvent = nullptr;
  events.processEvent = nullptr;
  events.processEventForURL = nullptr;
  events.retryConnection = nullptr;
  events.editSourceExternal = nullptr;
  events.browserPageCommand = nullptr;
  events.previewPageCommand = nullptr;
  events.publishFromLocal = nullptr;
  GetWorkspaceNeighbours().findEditorForFile = nullptr;
  GetWorkspaceNeighbours().launchExternalEditor = nullptr;
  SetActiveSiteWorkspace(nullptr);
  UnwireDirectEditWorkspace();
  // Also forgets the page remembered for the return online, besides clearing its slots.
  UnwireWorkspaceWindowServices();
  RemoveWorkspaceScriptClass();
  RemovePageStateScriptClass();
  RemoveRevertDialogs();
}
