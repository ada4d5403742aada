// The update of a page on the site's server, through a draft of its own.
#include <memory>

#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/fsm_exception.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/page_notes.h"
#include "foundation/files/temp_folder.h"
#include "foundation/strings/string_tables.h"
#include "templates/apply/apply_template.h"
#include "templates/update/page_update_file.h"
#include "templates/update/update_context.h"

namespace {

// The page as the server holds it, read through a scratch copy.
int ReadServerPage(const CString& address, CString& text) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  std::unique_ptr<CZLocationBase> live = CZLocationBase::MakeLocation(site, kLocationLive);
  if (!live) return kApplyFileNotFound;
  const TempFolder scratch;
  live->SetTempFolder(scratch.PathWithSeparator());
  CZFile file;
  try {
    if (!live->Fetch(address, file, false)) return kApplyFileNotFound;
  } catch (const CZSiteManagerException&) {
    return kApplyFileError;
  }
  int codePage = 65001;
  bool hasBOM = false;
  return ReadPageForUpdate(file.localFile, text, codePage, hasBOM);
}

bool NamesAnyOf(CString text, const std::vector<CString>& usedFiles) {
  if (usedFiles.empty()) return true;
  text.MakeLower();
  for (CString file : usedFiles) {
    file.MakeLower();
    if (text.Find(file.GetString()) >= 0) return true;
  }
  return false;
}

bool IsInUsersDraft(const CString& address) {
  CString state;
  return GetFileDesignNote(address, CString(note_keys::kCurrentState), state) && state == u"draft";
}

// One workflow step of the page; false, with the reason, when it did not run.
bool RunPageEvent(int event, const CString& address, CString& reason) {
  try {
    if (FileStateManager::ProcessEventForURL(event, address, nullptr)) return true;
    GetLocalizedString(reason, u"templates/update/server page refused");
  } catch (const FSMException& failure) {
    reason = failure.message;
  } catch (const CZSiteManagerException& failure) {
    reason = failure.message;
  }
  if (reason.IsEmpty()) GetLocalizedString(reason, u"templates/update/server page refused");
  return false;
}

}  // namespace

int UpdateContext::UpdateServerPage(const CString& address, const std::vector<CString>& usedFiles) {
  if (IsInUsersDraft(address)) return kApplyNothing;
  CString text;
  if (ReadServerPage(address, text) != kApplyNothing || !NamesAnyOf(text, usedFiles)) return kApplyNothing;
  const CString local = CZSiteManager::GetInstance().GetLocalPath(address, kLocationLocal);
  if (local.IsEmpty()) return kApplyNothing;
  BeginFile(local);
  ++visited_;
  int result = UpdatePageText(local, text);
  if (result == kApplyChanged) {
    CString reason;
    if (!RunPageEvent(kEventEdit, address, reason)) {
      result = kApplyAccessDeniedSaving;
    } else {
      // The draft holds the server's page as it is now.
      int codePage = 65001;
      bool hasBOM = false;
      result = ReadPageForUpdate(local, text, codePage, hasBOM);
      if (result == kApplyNothing) result = UpdatePageText(local, text);
      if (result == kApplyChanged) result = WriteUpdatedPage(local, text, codePage, hasBOM);
      if (result == kApplyChanged && !RunPageEvent(kEventPublish, address, reason)) result = kApplyAccessDeniedSaving;
      // Nothing to publish, or a publish that failed: the draft is given
      // up, its locks with it.
      if (result != kApplyChanged) {
        CString ignored;
        RunPageEvent(kEventRevert, address, ignored);
      }
    }
    if (!reason.IsEmpty()) ReportProblem(local, reason);
  }
  if (result == kApplyChanged) ++updated_;
  if (result >= kApplyAccessDeniedSaving && result != kApplyCancelled) ++failed_;
  EndFile(local, result);
  return result;
}
