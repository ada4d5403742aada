/*
 * Puts a modal question for alternate text to the user and turns the outcome into -1, 0 or 1. Both
 * prompts first check whether the question applies, so -1 means no dialog appeared, and the
 * caller's strings are written only after OK.
 */
#include "dialogs/images/alt_text_prompts.h"

#include "dialogs/images/alt_text_dialogs.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/neighbour_services.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

CorvelDoc* ActivePageDocument() {
  CorvelView* view = ServiceGetActiveCorvelView();
  return view ? view->GetCorvelDocument() : nullptr;
}

}  // namespace

int PromptAltTextForRole(CString& alt) {
  const CZGroupSettings* role = GetCurrentGroupSettings();
  if (!role || !role->edit_show_accessibility_options) return -1;
  CZSingleImageAccessibilityDialog dialog(nullptr, nullptr, nullptr);
  if (dialog.DoModal() != IDOK) return 0;
  alt = dialog.alt;
  return 1;
}

int AskDroppedImageAccessibility(CString& alt, CString& longDescription) {
  if (!GetPrefsModel().accessibility.imageOptions) return -1;
  // With no active view the dialog is given a null document.
  DragDropImgAccessibleDlg dialog(nullptr, ActivePageDocument());
  if (dialog.DoModal() != IDOK) return 0;
  alt = dialog.alt;
  longDescription = dialog.longDescription;
  return 1;
}
