// The program's starter pages and their sub-folders as new-page entries.
// Each folder is read from disk once per run: its entries stay in a
// process-wide cache that every new-page tree shares and none frees.
#pragma once

#include <vector>

#include "dialogs/newpage/new_page_item.h"

// The configuration's "Content\StarterPages\" folder.
CString StarterPagesFolder();
bool IsStarterFolderCached(const CString& folder);
// The folder's pages (editable extensions), then its sub-folders. The
// descriptions tell the user when the role of the site at siteIndex may not
// create pages; that is decided when the folder is first read.
const std::vector<NewPageItem*>& StarterFolderItems(const CString& folder, int depth, int siteIndex,
                                                    const CString& basePage);
