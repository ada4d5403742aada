// What the file browser answers itself: the check of its watched folders,
// renaming the selected row in place, a new folder and a new page, and the
// server configurations it makes and edits.
#include "siteviews/files/file_view.h"

namespace {

constexpr UINT kFileViewRenameCommand = 32378;
constexpr UINT kFileViewNewFolderCommand = 32783;
constexpr UINT kFileViewNewFileCommand = 32017;
constexpr UINT kFileViewEditServerCommand = 40027;
constexpr UINT kFileViewNewServerCommand = 40033;
constexpr UINT kFileViewMakeWritableCommand = 32379;

}  // namespace

BEGIN_MESSAGE_MAP(CFileView, CSiteFileView)
ON_MESSAGE(kCheckWatchedFoldersMessage, OnCheckWatchedFolders)
ON_COMMAND(kFileViewRenameCommand, StartRename)
ON_COMMAND(kFileViewNewFolderCommand, NewFolder)
ON_COMMAND(kFileViewNewFileCommand, NewFile)
ON_COMMAND(kFileViewNewServerCommand, OnNewServer)
ON_COMMAND(kFileViewEditServerCommand, EditServerDefinition)
ON_UPDATE_COMMAND_UI(kFileViewMakeWritableCommand, OnUpdateMakeWritable)
END_MESSAGE_MAP()
