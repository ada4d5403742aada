/*
 * Turns a refused name or folder into FSMOpCancelException after the user has been told, so that
 * RunFSMOp answers 2 without a second box.
 */
#include "workflow/dialogs/naming_ops.h"

#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/drafts/draft_placement.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/fsm_exception.h"

void ValidateNewNameOp::Run() {
  if (!CheckNewPageName(*newURL, *oldURL, checkExisting, keepExtension, defaultExtension)) throw FSMOpCancelException();
}

void RenameAndPlaceFileOp::Run() {
  try {
    *result = PlaceNewPage(first, second, replace);
  } catch (const FSMException& failure) {
    if (failure.code == kFSMLockRefused) {
      ShowDuplicateNameMessage();
      throw FSMOpCancelException();
    }
    if (failure.code == kFSMNoEditPerms) {
      ShowFolderPermissionWarning();
      throw FSMOpCancelException();
    }
    // Passed on unchanged, so that the runner shows the failure's own text and can offer to run
    // the whole move again.
    throw;
  } catch (const CZSiteManagerException& failure) {
    if (failure.code != 4) throw;
    ShowFolderPermissionWarning();
    throw FSMOpCancelException();
  }
}
