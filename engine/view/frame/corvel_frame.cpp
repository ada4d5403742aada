/*
 * Gives the document frame its command table and the small handlers behind its grid, paste and
 * state entries. Commands enter through OnCmdMsg, which leaves the choice of target to
 * RouteDocumentFrameCommand; entries that match in the map then reach handlers that mostly pass
 * the frame on to the shared command functions. The frame also clears registered pointers to
 * itself when it is destroyed, and reaches the pages of its design pane through the frameset view,
 * which may be null.
 */
#include "engine/view/frame/corvel_frame.h"

#include <algorithm>

#include "engine/view/commands/clipboard_commands.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/command_route.h"
#include "engine/view/commands/command_rules.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/commands/grid_commands.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/win_app.h"

// Lets the framework make the frame from its runtime class, which needs the constructor without
// arguments.
IMPLEMENT_DYNCREATE(CorvelFrame, CMDIChildWnd)

namespace {
// Shared by the whole process and copied into hiddenStart_ by each constructor, so it has to be
// set before the frames it should mark are made.
bool applicationStartedHidden = false;
}  // namespace

// Paste, clear, undo, redo, cut, copy and the window list have only state entries here; carrying
// them out is left to other targets on the route. A range whose two ends are the same id serves to
// reach a handler that takes the id, so that one handler can tell several commands apart. Real
// ranges take in every id between their ends, so the order of the id constants matters.
// ON_COMMAND_EX lets its handler return FALSE to send the command on to the next target.
BEGIN_MESSAGE_MAP(CorvelFrame, CMDIChildWnd)
ON_COMMAND(kCloseDocumentCommand, OnCloseByScript)
ON_UPDATE_COMMAND_UI(kCloseDocumentCommand, OnUpdateFrameLive)
ON_COMMAND(kShowGridCommand, OnShowGrid)
ON_COMMAND(kSnapToGridCommand, OnSnapToGrid)
ON_UPDATE_COMMAND_UI(kShowGridCommand, OnUpdateShowGrid)
ON_UPDATE_COMMAND_UI(kSnapToGridCommand, OnUpdateSnapToGrid)
ON_COMMAND(kGridSettingsCommand, OnGridSettings)
ON_UPDATE_COMMAND_UI(kGridSettingsCommand, OnUpdateFrameLive)
ON_UPDATE_COMMAND_UI(kPasteCommand, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(kPasteAsTextCommand, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(kClearCommand, OnUpdateFrameLive)
ON_UPDATE_COMMAND_UI(kUndoCommand, OnUpdateFrameLive)
ON_UPDATE_COMMAND_UI(kRedoCommand, OnUpdateFrameLive)
ON_UPDATE_COMMAND_UI(kCutCommand, OnUpdateFrameLive)
ON_UPDATE_COMMAND_UI(kCopyCommand, OnUpdateFrameLive)
ON_COMMAND_RANGE(kBrowserPreferencesCommand, kPreviewSecondaryCommand, OnPreviewCommand)
ON_COMMAND_RANGE(kPreviewEntryFirstCommand, kPreviewEntryLastCommand, OnPreviewCommand)
ON_COMMAND_RANGE(kOpenProductSiteCommand, kOpenProductSiteCommand, OnPreviewCommand)
ON_UPDATE_COMMAND_UI_RANGE(kPreviewPrimaryCommand, kPreviewSecondaryCommand, OnUpdatePreview)
ON_UPDATE_COMMAND_UI_RANGE(kPreviewEntryFirstCommand, kPreviewEntryLastCommand, OnUpdatePreview)
ON_UPDATE_COMMAND_UI(kBrowserPreferencesCommand, OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(kOpenProductSiteCommand, OnUpdateAlwaysEnabled)
ON_COMMAND(kToggleRulersCommand, OnToggleRulers)
ON_UPDATE_COMMAND_UI(kToggleRulersCommand, OnUpdateToggleRulers)
ON_COMMAND_RANGE(kRulerPixelsCommand, kRulerCentimetresCommand, OnRulerUnits)
ON_UPDATE_COMMAND_UI_RANGE(kRulerPixelsCommand, kRulerCentimetresCommand, OnUpdateRulerUnits)
ON_COMMAND(kResetRulerOriginCommand, OnResetRulerOrigin)
ON_UPDATE_COMMAND_UI(kResetRulerOriginCommand, OnUpdateFrameLive)
ON_COMMAND(kToggleNoFramesCommand, OnToggleNoFrames)
ON_UPDATE_COMMAND_UI(kToggleNoFramesCommand, OnUpdateToggleNoFrames)
ON_COMMAND(kSaveFramesetCommand, OnSaveFrameset)
ON_COMMAND(kSaveFramesetAsCommand, OnSaveFramesetAs)
ON_UPDATE_COMMAND_UI(kSaveFramesetCommand, OnUpdateSaveFrameset)
ON_UPDATE_COMMAND_UI(kSaveFramesetAsCommand, OnUpdateSaveFrameset)
ON_COMMAND_RANGE(kSplitFrameRightCommand, kSplitFrameUpCommand, OnSplitFrame)
ON_UPDATE_COMMAND_UI_RANGE(kSplitFrameRightCommand, kSplitFrameUpCommand, OnUpdateSplitFrame)
ON_UPDATE_COMMAND_UI_RANGE(kWindowListFirstCommand, kWindowListLastCommand, OnUpdateWindowListEntry)
ON_COMMAND(kExternalEditorCommand, OnEditInExternalEditor)
ON_UPDATE_COMMAND_UI(kExternalEditorCommand, OnUpdateUnlessHiddenStart)
ON_COMMAND(kOpenInCodeEditorCommand, OnOpenInCodeEditor)
ON_COMMAND(kFindCommand, OnFind)
ON_COMMAND(kReplaceCommand, OnReplace)
ON_COMMAND(kFindNextCommand, OnFindNext)
ON_COMMAND(kEditFontListsCommand, OnEditFontLists)
ON_COMMAND_RANGE(kOpenFromAppFolderCommand, kOpenFromAppFolderOtherCommand, OnOpenFromAppFolder)
ON_COMMAND(kEditCommandsMenuCommand, OnEditCommandsMenu)
ON_COMMAND(kMenusHelpCommand, OnMenusHelp)
ON_COMMAND_RANGE(kSiteFilesPanelCommand, kSiteFilesPanelCommand, OnSiteFilesPanel)
ON_COMMAND_RANGE(kSiteBarFilesPanelCommand, kSiteBarFilesPanelCommand, OnSiteFilesPanel)
ON_UPDATE_COMMAND_UI(kSiteFilesPanelCommand, OnUpdateSiteFilesPanel)
ON_UPDATE_COMMAND_UI(kSiteBarFilesPanelCommand, OnUpdateSiteFilesPanel)
ON_COMMAND(kMakePageWritableCommand, OnMakePageWritable)
ON_UPDATE_COMMAND_UI(kMakePageWritableCommand, OnUpdateMakePageWritable)
ON_COMMAND_RANGE(kPreferencesCommand, kPreferencesCommand, OnPreferencesPage)
ON_COMMAND_RANGE(kExternalEditorPreferencesCommand, kExternalEditorPreferencesCommand, OnPreferencesPage)
ON_COMMAND_RANGE(kGetPageCommand, kGetPageCommand, OnPageSiteCommand)
ON_UPDATE_COMMAND_UI(kGetPageCommand, OnUpdatePageSiteCommand)
ON_COMMAND_RANGE(kPutPageCommand, kPutPageCommand, OnPageSiteCommand)
ON_UPDATE_COMMAND_UI(kPutPageCommand, OnUpdatePageSiteCommand)
ON_COMMAND_RANGE(kCheckOutPageCommand, kCheckOutPageCommand, OnPageSiteCommand)
ON_UPDATE_COMMAND_UI(kCheckOutPageCommand, OnUpdatePageSiteCommand)
ON_COMMAND_RANGE(kCheckInPageCommand, kCheckInPageCommand, OnPageSiteCommand)
ON_UPDATE_COMMAND_UI(kCheckInPageCommand, OnUpdatePageSiteCommand)
ON_COMMAND_RANGE(kUndoCheckOutPageCommand, kUndoCheckOutPageCommand, OnPageSiteCommand)
ON_UPDATE_COMMAND_UI(kUndoCheckOutPageCommand, OnUpdatePageSiteCommand)
ON_COMMAND_RANGE(kLocatePageInLocalFilesCommand, kLocatePageInLocalFilesCommand, OnPageSiteCommand)
ON_UPDATE_COMMAND_UI(kLocatePageInLocalFilesCommand, OnUpdatePageSiteCommand)
ON_COMMAND_RANGE(kLocatePageInRemoteFilesCommand, kLocatePageInRemoteFilesCommand, OnPageSiteCommand)
ON_UPDATE_COMMAND_UI(kLocatePageInRemoteFilesCommand, OnUpdatePageSiteCommand)
ON_COMMAND_RANGE(kToggleInsertPanelCommand, kToggleInsertPanelCommand, OnTogglePanel)
ON_COMMAND_RANGE(kToggleHtmlStylesPanelCommand, kToggleHtmlStylesPanelCommand, OnTogglePanel)
ON_COMMAND(kToggleHideAllPanelsCommand, OnToggleHideAllPanels)
ON_UPDATE_COMMAND_UI(kToggleHideAllPanelsCommand, OnUpdateToggleHideAllPanels)
ON_COMMAND(kArrangePanelsCommand, OnArrangePanels)
ON_COMMAND_RANGE(kInsertPanelFirstCommand, kInsertPanelLastCommand, OnInsertPanelCommand)
ON_UPDATE_COMMAND_UI_RANGE(kInsertPanelFirstCommand, kInsertPanelLastCommand, OnUpdateInsertPanelCommand)
ON_COMMAND_RANGE(kHistoryBackCommand, kEditBookmarksCommand, OnFramePlaceholder)
ON_COMMAND_RANGE(kNextPaneCommand, kPreviousPaneCommand, OnFramePlaceholder)
ON_COMMAND_EX(kOpenCommand, OnOpenCommand)
END_MESSAGE_MAP()

// A launch that only administers a site edits nothing: its frames register
// no views with the program.
CorvelFrame::CorvelFrame() : hiddenStart_(applicationStartedHidden) { noEditing_ = ViewAdministerOnly(); }

// Frames that already exist keep the value they copied when they were made.
void CorvelFrame::SetApplicationStartedHidden(bool hidden) { applicationStartedHidden = hidden; }

BOOL CorvelFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  // Without a given parent the application's main window is tried. A null window or one of another
  // class gives null from the cast and leads to the frame that stands alone.
  auto* mdiFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
  // The main window may be an MDI frame whose client window does not exist yet; a child frame
  // cannot be made in it, so the client handle is tested as well.
  if (mdiFrame && mdiFrame->m_hWndMDIClient) {
    return CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
  }
  // Naming CFrameWnd passes over the CMDIChildWnd version, which expects an MDI parent.
  return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

// Writes through every address still registered, so a holder must unregister before its own
// pointer variable goes away.
CorvelFrame::~CorvelFrame() {
  for (CorvelFrame** pointer : nullingPointers_) *pointer = nullptr;
}

// Stores the address of the holder's variable, not the frame it points to. The same address
// registered twice is kept twice.
void CorvelFrame::RegisterNullingPointer(CorvelFrame** pointer) { nullingPointers_.push_back(pointer); }

// Removes every entry equal to the address, so one call undoes repeated registrations; an address
// that was never registered changes nothing.
void CorvelFrame::UnregisterNullingPointer(CorvelFrame** pointer) {
  nullingPointers_.erase(std::remove(nullingPointers_.begin(), nullingPointers_.end(), pointer),
                         nullingPointers_.end());
}

// In mode 0 any view passes, even null. In the browser mode null, a view of another class and an
// editing view that does not only browse are all refused.
bool CorvelFrame::ViewTakesInput(const CView* view) const {
  if (viewMode_ == 0) return true;
  const auto* editing = dynamic_cast<const CorvelView*>(view);
  return editing && editing->BrowsesOnly();
}

BOOL CorvelFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The base class's OnCmdMsg is not called from here, so the routing function alone decides the
  // order of targets and whether the command counts as handled.
  return RouteDocumentFrameCommand(this, nID, nCode, pExtra, pHandlerInfo);
}

bool CorvelFrame::ShowsNoFramesContent() const { return framesetView_ && framesetView_->GetNoFramesState(); }

bool CorvelFrame::QuerySaveDocuments() {
  // IsHidden is virtual, so a derived frame that defines it differently also changes when the user
  // is asked. True means that the caller may go on.
  if (IsHidden() || !framesetView_) return true;
  return framesetView_->PrepareToCloseFrames(framesetView_->GetRootNode(), -2, -2);
}

void CorvelFrame::ApplyStyleDefaults(const GridSettings& settings) { ApplyGridToFrame(this, settings); }

// Reads from one view while ApplyStyleDefaults sets the whole frame. When the active view is not
// an editing one, such as the frameset view, the program's stored settings are given instead.
GridSettings CorvelFrame::GetStyleDefaults() const {
  if (CorvelView* view = CorvelView::CastToCorvelView(GetActiveView())) return view->GetGrid().settings;
  return ReadProgramGridSettings();
}

CorvelFrame* CastToCorvelFrame(CObject* object) { return dynamic_cast<CorvelFrame*>(object); }

void CorvelFrame::StopPlugins() {
  if (!framesetView_) return;
  // The collected windows may be of other kinds than CorvelView; those are passed over.
  for (CWnd* view : framesetView_->CollectFrameViews()) {
    if (CorvelView* editing = CorvelView::CastToCorvelView(view)) editing->StopPlugins(true);
  }
}

// Only records the request and closes nothing itself. In a frame whose window is not visible the
// flag stays as it was.
void CorvelFrame::OnCloseByScript() {
  if (IsWindowVisible()) closedByScript_ = true;
}

// Shared by the close, grid settings, clear, undo, redo, cut, copy and ruler origin commands, so a
// change to the FrameLive rule touches all of them. The facts are gathered anew at each query,
// because the active view may have changed since the last one.
void CorvelFrame::OnUpdateFrameLive(CCmdUI* ui) {
  ApplyStateRule(StateRule::FrameLive, ui, StateRuleFactsFor(this, GetActiveView()));
}

// Serves both Paste and Paste as Text; the command at hand is known only from the ui object.
void CorvelFrame::OnUpdatePaste(CCmdUI* ui) { UpdateFramePaste(this, ui); }

// The grid switches pass the frame and not a view, which leaves it to the grid functions to find
// the views concerned. Each toggle is paired with an update handler that must name the same
// GridSwitch value, or the menu would show the state of the other switch.
void CorvelFrame::OnShowGrid() { ToggleFrameGrid(this, GridSwitch::kVisible); }

void CorvelFrame::OnSnapToGrid() { ToggleFrameGrid(this, GridSwitch::kSnap); }

void CorvelFrame::OnUpdateShowGrid(CCmdUI* ui) { UpdateFrameGridSwitch(this, GridSwitch::kVisible, ui); }

void CorvelFrame::OnUpdateSnapToGrid(CCmdUI* ui) { UpdateFrameGridSwitch(this, GridSwitch::kSnap, ui); }

// Enabled by the FrameLive rule through OnUpdateFrameLive, unlike the two grid switches, which
// have update handlers of their own.
void CorvelFrame::OnGridSettings() { RunFrameGridSettings(this); }
