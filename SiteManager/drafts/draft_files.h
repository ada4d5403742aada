// Throwing away one file of a site's draft area: a new page through its
// delete event, a draft through its revert event, anything else from the
// local side. User-interface thread only.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

// A file address is deleted only when its path lies inside baseFolder
// (whole folder names compared, case ignored).
void DiscardDraftFile(const CString& baseFolder, const CString& address);
// Every file below the folder, as escaped file addresses.
void ListFilesUnderFolder(const CString& folderAddress, CStringArray& files);
