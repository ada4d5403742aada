// What the file browser answers itself: the check of its watched folders,
// renaming the selected row in place, a new folder and a new page.
#include "siteviews/files/file_view.h"

namespace {

constexpr UINT kFileViewRenameCommand = 32378;
constexpr UINT kFileViewNewFolderCommand = 32783;
constexpr UINT kFileViewNewFileCommand = 32017;

}  // namespace

BEGIN_MESSAGE_MAP(CFileView, CSiteFileView)
ON_MESSAGE(kCheckWatchedFoldersMessage, OnCheckWatchedFolders)
ON_COMMAND(kFileViewRenameCommand, StartRename)
ON_COMMAND(kFileViewNewFolderCommand, NewFolder)
ON_COMMAND(kFileViewNewFileCommand, NewFile)
END_MESSAGE_MAP()
