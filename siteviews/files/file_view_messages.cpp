// What the file browser answers beyond what both site file trees share: the
// check of its watched folders, opening the selection, Refresh and Select
// All with the enabling rules of its commands, rename in place, new folders
// and pages, the
// server configurations it makes and edits, delete, undo check-out, newer
// files, the link button pointing at and scrolling its rows, Cut, Copy and
// Paste, cloaking, find, and the request to define a site.
#include "engine/view/view/corvel_view.h"
#include "platform/afx/cmd_target.h"
#include "platform/dlg/afx_dialog.h"
#include "shell/controls/buttons/link_target.h"
#include "siteviews/files/file_view.h"

namespace {

// These numbers are matched against the command ids that reach the view, so changing one here
// alone detaches its command from the handler. Each id that has an enabling rule needs two entries
// in the map below, one to run it and one to update it.
constexpr UINT kFileViewRenameCommand = 32378;
constexpr UINT kFileViewNewFolderCommand = 32783;
constexpr UINT kFileViewNewFileCommand = 32017;
constexpr UINT kFileViewEditServerCommand = 40027;
constexpr UINT kFileViewNewServerCommand = 40033;
constexpr UINT kFileViewMakeWritableCommand = 32379;
constexpr UINT kFileViewDeleteCommand = 32792;
// Shares both its handler and its enabling rule with the delete command above, so the two ids
// behave alike in this view.
constexpr UINT kFileViewClearCommand = 57632;
constexpr UINT kFileViewUndoCheckOutCommand = 40036;
constexpr UINT kFileViewSelectNewerCommand = 40053;
constexpr UINT kFileViewCutCommand = 57635;
// Cut, Copy and Paste each have a second id bound to the same handlers. Both ids need their own
// run and update entries, or one of them would be enabled by a different rule than the other.
constexpr UINT kFileViewCutCommandAlt = 57639;
constexpr UINT kFileViewCopyCommand = 57634;
constexpr UINT kFileViewCopyCommandAlt = 57638;
constexpr UINT kFileViewOpenCommand = 57608;
constexpr UINT kFileViewRefreshCommand = 40028;
// This one goes to OnEditUndo; undoing a check-out is a separate command with its own id and
// handler.
constexpr UINT kFileViewUndoCommand = 57643;
constexpr UINT kFileViewSelectAllCommand = 30009;
constexpr UINT kFileViewSelectAllCommandAlt = 40050;
// The map gives these two only an enabling rule, OnUpdateHasSelection, and no handler that runs
// them. The entries name the elements by index, so a third id added here has no effect until it
// gets its own entry.
constexpr UINT kFileViewSelectionCommands[] = {31448, 31450};
// Runs the same SelectSiteOfRow as the id below, but only this one has an enabling rule in the
// map.
constexpr UINT kFileViewSelectSiteOfPageCommand = 32391;
constexpr UINT kFileViewSelectSiteOfRowCommand = 32390;
// Only the enabling rule for this id is in the map; no entry here runs it.
constexpr UINT kFileViewSearchSelectionCommand = 32053;
constexpr UINT kFileViewPasteCommand = 57637;
constexpr UINT kFileViewPasteCommandAlt = 57645;
constexpr UINT kFileViewFindCommand = 57636;
// A notification code, not a command id: it is matched together with the sending child's id, which
// must lie in the range below.
constexpr UINT kFileViewActivateNotice = 7;
constexpr UINT kFileViewFirstActivatingChild = 101;
// The range includes both ends, so children 101, 102 and 103 all reach OnChildActivates.
constexpr UINT kFileViewLastActivatingChild = 103;
constexpr UINT kFileViewReplaceCommand = 57641;

// The number is obtained from a call at run time, so it cannot be a constexpr like the command ids
// and needs ON_REGISTERED_MESSAGE in the map, which takes a variable.
const UINT kFileViewLinkButtonQuery = LinkButtonGetUrlMessage();
// RegisterWindowMessageW returns the same number to everyone who registers the same string. The
// link button and this view therefore agree on a message through the shared name alone, provided
// both use the same one.
const UINT kFileViewLinkButtonLeave = RegisterWindowMessageW(kLinkButtonLeaveWindowMessage);
const UINT kFileViewLinkButtonCheckScroll = RegisterWindowMessageW(kLinkButtonCheckAutoScrollMessage);
const UINT kFileViewLinkButtonDoScroll = RegisterWindowMessageW(kLinkButtonDoAutoScrollMessage);

}  // namespace

// Messages without an entry here are passed on to the map of CSiteFileView. An entry for an id
// that the base also handles takes its place for this view, so the base map should be looked at
// before one is added or removed.
BEGIN_MESSAGE_MAP(CFileView, CSiteFileView)
ON_MESSAGE(kCheckWatchedFoldersMessage, OnCheckWatchedFolders)
ON_MESSAGE(kFileViewDefineSiteMessage, OnDefineSite)
ON_WM_CTLCOLOR()
ON_NOTIFY_RANGE(kFileViewActivateNotice, kFileViewFirstActivatingChild, kFileViewLastActivatingChild, OnChildActivates)
ON_COMMAND(kFileViewFindCommand, OnFindInSiteFiles)
ON_COMMAND(kFileViewReplaceCommand, OnReplaceInSiteFiles)
ON_COMMAND(kFileViewOpenCommand, OpenSelection)
ON_UPDATE_COMMAND_UI(kFileViewOpenCommand, OnUpdateOpen)
ON_COMMAND(kFileViewRenameCommand, StartRename)
ON_UPDATE_COMMAND_UI(kFileViewRenameCommand, OnUpdateRename)
ON_COMMAND(kFileViewNewFolderCommand, NewFolder)
ON_UPDATE_COMMAND_UI(kFileViewNewFolderCommand, OnUpdateNewFolder)
ON_COMMAND(kFileViewNewFileCommand, NewFile)
ON_UPDATE_COMMAND_UI(kFileViewNewFileCommand, OnUpdateNewFile)
ON_COMMAND(kFileViewUndoCommand, OnEditUndo)
ON_UPDATE_COMMAND_UI(kFileViewUndoCommand, OnUpdateUndo)
ON_COMMAND(kFileViewRefreshCommand, OnRefresh)
ON_UPDATE_COMMAND_UI(kFileViewRefreshCommand, OnUpdateRefresh)
ON_COMMAND(kFileViewSelectAllCommand, SelectAll)
ON_COMMAND(kFileViewSelectAllCommandAlt, SelectAll)
ON_UPDATE_COMMAND_UI(kFileViewSelectionCommands[0], OnUpdateHasSelection)
ON_UPDATE_COMMAND_UI(kFileViewSelectionCommands[1], OnUpdateHasSelection)
ON_COMMAND(kFileViewSelectSiteOfPageCommand, SelectSiteOfRow)
ON_COMMAND(kFileViewSelectSiteOfRowCommand, SelectSiteOfRow)
ON_UPDATE_COMMAND_UI(kFileViewSelectSiteOfPageCommand, OnUpdateSelectSiteOfPage)
ON_UPDATE_COMMAND_UI(kFileViewSearchSelectionCommand, OnUpdateSearchSelection)
ON_COMMAND(kFileViewNewServerCommand, OnNewServer)
ON_COMMAND(kFileViewEditServerCommand, EditServerDefinition)
ON_COMMAND(kFileViewMakeWritableCommand, OnMakeWritableRows)
ON_UPDATE_COMMAND_UI(kFileViewMakeWritableCommand, OnUpdateMakeWritable)
ON_COMMAND(kFileViewDeleteCommand, OnEditDelete)
ON_COMMAND(kFileViewClearCommand, OnEditDelete)
ON_UPDATE_COMMAND_UI(kFileViewDeleteCommand, OnUpdateDeleteRows)
ON_UPDATE_COMMAND_UI(kFileViewClearCommand, OnUpdateDeleteRows)
ON_COMMAND(kFileViewUndoCheckOutCommand, UndoCheckOut)
ON_UPDATE_COMMAND_UI(kFileViewUndoCheckOutCommand, OnUpdateUndoCheckOut)
ON_COMMAND(kFileViewSelectNewerCommand, OnSelectNewerLocal)
ON_COMMAND(kFileViewCutCommand, OnCutRows)
ON_COMMAND(kFileViewCutCommandAlt, OnCutRows)
ON_COMMAND(kFileViewCopyCommand, OnCopyRows)
ON_COMMAND(kFileViewCopyCommandAlt, OnCopyRows)
ON_COMMAND(kFileViewPasteCommand, OnEditPaste)
ON_COMMAND(kFileViewPasteCommandAlt, OnEditPaste)
ON_UPDATE_COMMAND_UI(kFileViewCutCommand, OnUpdateCutRows)
ON_UPDATE_COMMAND_UI(kFileViewCutCommandAlt, OnUpdateCutRows)
ON_UPDATE_COMMAND_UI(kFileViewCopyCommand, OnUpdateCopyRows)
ON_UPDATE_COMMAND_UI(kFileViewCopyCommandAlt, OnUpdateCopyRows)
ON_UPDATE_COMMAND_UI(kFileViewPasteCommand, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(kFileViewPasteCommandAlt, OnUpdatePaste)
ON_REGISTERED_MESSAGE(kFileViewLinkButtonQuery, OnLinkButtonQuery)
ON_REGISTERED_MESSAGE(kFileViewLinkButtonLeave, OnLinkButtonLeave)
ON_REGISTERED_MESSAGE(kFileViewLinkButtonCheckScroll, CheckNeedsAutoScroll)
ON_REGISTERED_MESSAGE(kFileViewLinkButtonDoScroll, DoAutoScroll)
END_MESSAGE_MAP()
