// The category rows of the New Document dialog's two tabs and the entries
// each row holds: document types and sample folders on the General tab,
// one row per site with its templates on the Site Templates tab.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "templates/newdocs/new_doc_items.h"

// A row's entries; null for a row that has none (it shows "no items").
struct NewDocumentCategory {
  CString name;
  std::unique_ptr<NDDItemList> items;
};
using NewDocumentCategories = std::vector<NewDocumentCategory>;

// The General tab's four rows of document types (basic, dynamic,
// template, other), then one row per sample folder.
void FillGeneralCategories(NewDocumentCategories& rows);
bool IsBuiltInGeneralCategory(const CString& name);
// A sample folder's row gets its samples the first time it is opened.
void LoadGeneralCategoryItems(NewDocumentCategories& rows, const CString& name);

// One row per site that may hold templates; a lone "no sites" row without
// any. Answers the row of the site whose local root is currentRoot (0 when
// none is).
int FillTemplateCategories(NewDocumentCategories& rows, const CString& currentRoot);
