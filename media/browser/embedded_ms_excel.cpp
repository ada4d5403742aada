/*
 * Carries out the workspace's and browse pane's commands on an Excel workbook. Plain saves go
 * through the document's file interface, while temporary copies, copying, protection and the name
 * go through the automation object. Either can be missing, and each method checks the one it needs
 * first. The temporary copy counter and the copied flag sit in the process-wide state, so a later
 * wrapper carries on from them.
 */
#include "media/browser/embedded_app_wrapper.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "media/office/automation.h"
#include "media/office/excel_members.h"
#include "platform/base/system/winerror.h"

namespace {

constexpr const char16_t* kExcelTempExtension = u".xls";
constexpr int32_t kExcelExclusiveAccess = 3;
constexpr const char16_t* kExcelCopyMember = u"copy";

}  // namespace

int EmbeddedMSExcel::Save(const CString* path) {
  OfficeDocumentFile* file = DocumentFile();
  if (!file) return 0;
  const CString target = path ? *path : view_->GetLocation();
  const HRESULT result = file->Save(target, true);
  // SaveCompleted follows only a successful save and names the same target.
  if (SUCCEEDED(result)) file->SaveCompleted(target);
  return result;
}

int EmbeddedMSExcel::SaveAndCopy() {
  const int saved = Save(nullptr);
  // Any result but 0 stops here and is returned, so no copy is made after a failed save.
  return saved == 0 ? SaveTempCopy() : saved;
}

int EmbeddedMSExcel::SaveTempCopy() {
  AutomationObject* workbook = DocumentDriver();
  if (!workbook) return -1;
  OfficeWrapperState& state = GetOfficeWrapperState();
  if (state.excelCounter < 0) state.excelCounter = 0;
  const CString fresh = TempCopyPath(state.excelCounter, kExcelTempExtension);
  // With the counter at 4, temp4.xls is written and temp3.xls removed. At 0 the old name is
  // temp-1.xls, which DeleteIfThere passes over when it does not exist.
  const CString old = TempCopyPath(state.excelCounter - 1, kExcelTempExtension);
  DeleteIfThere(fresh);
  const AutomationMissing missing;
  ExcelSaveAs(*workbook, fresh, missing, missing, missing, missing, int16_t{0}, kExcelExclusiveAccess, missing,
              int16_t{0}, missing, missing);
  // Must come after the save: SaveAs makes the new file the workbook's own, and until then the
  // workbook may still be using the previous copy.
  DeleteIfThere(old);
  ++state.excelCounter;
  return 0;
}

int EmbeddedMSExcel::Copy() {
  AutomationObject* workbook = DocumentDriver();
  if (!workbook) return -1;
  applicationDriver_ = ExcelApplication(*workbook);
  std::unique_ptr<AutomationObject> selection = ExcelSelection(*applicationDriver_);
  // CanPaste reads this flag, also from wrappers made for later commands.
  GetOfficeWrapperState().excelCopied = true;
  const int copy = selection->DispatchIdOfName(kExcelCopyMember, kAutomationUserDefaultLocale);
  selection->Invoke(copy, AutomationCall::kMethod, {});
  return 0;
}

int EmbeddedMSExcel::SaveCopyTo(const CString& path) {
  OfficeDocumentFile* file = DocumentFile();
  if (!file) return 0;
  const HRESULT copied = file->Save(path, true);
  if (FAILED(copied)) return copied;
  file->SaveCompleted(path);
  // The save above made the copy the document's current file. Saving once more to the view's
  // location turns the document back to its own file; the result of that second save does not
  // change the answer.
  const CString own = view_->GetLocation();
  Save(&own);
  return 0;
}

int EmbeddedMSExcel::Protect() {
  AutomationObject* workbook = DocumentDriver();
  if (!workbook) return -1;
  // Protection covers the sheet that is active at the time, not the whole workbook.
  std::unique_ptr<AutomationObject> sheet = ExcelActiveSheet(*workbook);
  const AutomationMissing missing;
  ExcelProtect(*sheet, missing, int16_t{1}, int16_t{1}, int16_t{1}, missing);
  return 0;
}

// Without a workbook the text is left as the caller passed it, and the answer is still 0.
int EmbeddedMSExcel::GetName(CString& text) {
  AutomationObject* workbook = DocumentDriver();
  if (workbook) text = ExcelName(*workbook);
  return 0;
}
