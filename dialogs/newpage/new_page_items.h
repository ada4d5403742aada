// The entries of the new-page tree in tree order: for every site of the site
// list, then for the files outside every site, what the user's role there
// lets a page be made from.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/newpage/new_page_item.h"

struct NewPageItemList {
  // Entries of the starter-pages cache are listed, never owned.
  std::vector<std::unique_ptr<NewPageItem>> owned;
  std::vector<NewPageItem*> items;

  NewPageItem* Add(std::unique_ptr<NewPageItem> item);
};

void BuildItemList(NewPageItemList& list, const CString& basePage, bool workspaceBrowsing);
// The folder's entries, each sub-folder already read followed by its own.
void AppendFolderItems(const CString& folder, std::vector<NewPageItem*>& items, int depth);
// The picture of an entry's row.
int PictureOf(const NewPageItem& item, bool usable, bool ofBaseSite, bool open);
// The row's nesting level below the site headings.
int LevelOf(const NewPageItem& item);
