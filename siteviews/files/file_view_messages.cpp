// What the file browser answers beyond what both site file trees share: the
// check of its watched folders, rename in place, new folders and pages, the
// server configurations it makes and edits, delete, undo check-out, newer
// files, the link button pointing at its rows, and Cut, Copy and Paste.
#include "engine/view/view/corvel_view.h"
#include "platform/afx/cmd_target.h"
#include "shell/controls/panels/link_target.h"
#include "siteviews/files/file_view.h"

namespace {

constexpr UINT kFileViewRenameCommand = 32378;
constexpr UINT kFileViewNewFolderCommand = 32783;
constexpr UINT kFileViewNewFileCommand = 32017;
constexpr UINT kFileViewEditServerCommand = 40027;
constexpr UINT kFileViewNewServerCommand = 40033;
constexpr UINT kFileViewMakeWritableCommand = 32379;
constexpr UINT kFileViewDeleteCommand = 32792;
constexpr UINT kFileViewClearCommand = 57632;
constexpr UINT kFileViewUndoCheckOutCommand = 40036;
constexpr UINT kFileViewSelectNewerCommand = 40053;
constexpr UINT kFileViewCutCommand = 57635;
constexpr UINT kFileViewCopyCommand = 57634;
constexpr UINT kFileViewPasteCommand = 57637;
constexpr UINT kFileViewPasteCommandAlt = 57645;

const UINT kFileViewLinkButtonQuery = LinkButtonGetUrlMessage();
const UINT kFileViewLinkButtonLeave = RegisterWindowMessageW(kLinkButtonLeaveWindowMessage);

}  // namespace

BEGIN_MESSAGE_MAP(CFileView, CSiteFileView)
ON_MESSAGE(kCheckWatchedFoldersMessage, OnCheckWatchedFolders)
ON_COMMAND(kFileViewRenameCommand, StartRename)
ON_COMMAND(kFileViewNewFolderCommand, NewFolder)
ON_COMMAND(kFileViewNewFileCommand, NewFile)
ON_COMMAND(kFileViewNewServerCommand, OnNewServer)
ON_COMMAND(kFileViewEditServerCommand, EditServerDefinition)
ON_UPDATE_COMMAND_UI(kFileViewMakeWritableCommand, OnUpdateMakeWritable)
ON_COMMAND(kFileViewDeleteCommand, OnEditDelete)
ON_COMMAND(kFileViewClearCommand, OnEditDelete)
ON_COMMAND(kFileViewUndoCheckOutCommand, UndoCheckOut)
ON_UPDATE_COMMAND_UI(kFileViewUndoCheckOutCommand, OnUpdateUndoCheckOut)
ON_COMMAND(kFileViewSelectNewerCommand, OnSelectNewerLocal)
ON_COMMAND(kFileViewCutCommand, OnCutRows)
ON_COMMAND(kFileViewCopyCommand, OnCopyRows)
ON_COMMAND(kFileViewPasteCommand, OnEditPaste)
ON_COMMAND(kFileViewPasteCommandAlt, OnEditPaste)
ON_UPDATE_COMMAND_UI(kFileViewCutCommand, OnUpdateCutCopy)
ON_UPDATE_COMMAND_UI(kFileViewCopyCommand, OnUpdateCutCopy)
ON_UPDATE_COMMAND_UI(kFileViewPasteCommand, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(kFileViewPasteCommandAlt, OnUpdatePaste)
ON_REGISTERED_MESSAGE(kFileViewLinkButtonQuery, OnLinkButtonQuery)
ON_REGISTERED_MESSAGE(kFileViewLinkButtonLeave, OnLinkButtonLeave)
END_MESSAGE_MAP()
