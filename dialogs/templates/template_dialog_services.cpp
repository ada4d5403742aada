/*
 * Connects the template operations to the dialogs through the function pointers in the shared
 * TemplateDialogServices. Each picker preselects the site of the page, runs its dialog modally and
 * writes its output arguments only on IDOK, so a cancel leaves the caller's values alone.
 * InstallTemplateDialogs has to run before the operations can reach these functions.
 */
#include "dialogs/templates/template_dialog_services.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "dialogs/templates/new_from_template_dialog.h"
#include "dialogs/templates/orphaned_content.h"
#include "dialogs/templates/save_as_template_dialog.h"
#include "dialogs/templates/template_sites.h"
#include "engine/document/core/corvel_doc.h"
#include "templates/apply/region_reconcile.h"

namespace {

// Without a matching site the root is empty, and SetSiteRoot then replaces the dialog's own
// default with that empty root.
CString TemplateDialogRootFor(CorvelDoc* page) {
  const CSiteInfo* site = TemplateSiteForPath(page ? CString(page->GetPathName()) : CString());
  return site ? TemplateSiteRoot(*site) : CString();
}

}  // namespace

bool PickTemplateForPage(CorvelDoc* page, CString& templatePath, bool& keepAttached) {
  DialogNewFromTemplate dialog(nullptr, false);
  dialog.SetSiteRoot(TemplateDialogRootFor(page));
  if (dialog.DoModal() != IDOK) return false;
  templatePath = dialog.TemplatePath();
  keepAttached = dialog.KeepAttached() != 0;
  return true;
}

bool PickSaveAsTemplatePath(CorvelDoc* page, CString& templatePath) {
  if (!page) return false;
  const CString path(page->GetPathName());
  // ReverseFind gives -1 for a missing separator, so the larger index works for either kind: in
  // "C:\site\about.html" the last one is at 7 and the name starts at 8. With neither, -1 + 1 takes
  // the whole path.
  CString name = path.Mid(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1);
  // A page without a path falls back on its title.
  if (name.IsEmpty()) name = page->GetTitle();
  DialogSaveAsTemplate dialog(nullptr, name, page->GetDocTypeInfo());
  dialog.SetSiteRoot(TemplateDialogRootFor(page));
  if (dialog.DoModal() != IDOK) return false;
  templatePath = dialog.TemplatePath();
  return true;
}

void InstallTemplateDialogs() {
  TemplateDialogServices& services = GetTemplateDialogServices();
  services.chooseTemplate = PickTemplateForPage;
  services.chooseSaveAsTemplatePath = PickSaveAsTemplatePath;
  services.resolveRegionNameMismatches = ResolveOrphanedContent;
}

// Assigning a default-constructed value resets all the services at once, not just the three set
// above.
void RemoveTemplateDialogs() { GetTemplateDialogServices() = TemplateDialogServices(); }
