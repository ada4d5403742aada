// The program's starter pages and their sub-folders as new-page entries.
// Each folder is read from disk once per run: its entries stay in a
// process-wide cache that every new-page tree shares and none frees.
#pragma once

#include <vector>

#include "dialogs/newpage/new_page_item.h"

// The configuration's "Content\StarterPages\" folder.
CString StarterPagesFolder();
bool IsStarterFolderCached(const CString& folder);
// The folder's pages (editable extensions), then its sub-folders, read once
// and shared by every site that lists the folder.
const std::vector<NewPageItem*>& StarterFolderItems(const CString& folder, int depth);
